// Folders and file removal on Windows: the host's own calls, the path handed
// over unchanged, and their error codes told in the layer's words.
#include "Platform.h"
#include "WinApi.h"

FolderMade MakeHostFolder(const char* path) {
    if (path == nullptr) return FolderMade::Refused;
    if (CreateDirectoryA(path, nullptr)) return FolderMade::Made;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS: return FolderMade::AlreadyThere;
    case ERROR_PATH_NOT_FOUND: return FolderMade::NoParent;
    default: return FolderMade::Refused;
    }
}

FileRemoval RemoveHostFile(const char* path) {
    if (path == nullptr) return FileRemoval::Refused;
    if (DeleteFileA(path)) return FileRemoval::Removed;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: return FileRemoval::NotThere;
    case ERROR_PATH_NOT_FOUND: return FileRemoval::FolderNotThere;
    default: return FileRemoval::Refused;
    }
}

bool RemoveEmptyHostFolder(const char* path) { return path != nullptr && RemoveDirectoryA(path) != 0; }

bool IsHostLink(const char* path) {
    if (path == nullptr) return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
