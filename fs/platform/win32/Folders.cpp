// Folders and file removal on Windows: the host's own wide calls, the path
// turned from UTF-8 into UTF-16 and otherwise unchanged (one that is not
// UTF-8 is refused, or is nothing there), and their error codes told in the
// layer's words.
#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

FolderMade MakeHostFolder(const char* path) {
    std::wstring wide;
    if (!WideOfUtf8(path, wide)) return FolderMade::Refused;
    if (CreateDirectoryW(wide.c_str(), nullptr)) return FolderMade::Made;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS: return FolderMade::AlreadyThere;
    case ERROR_PATH_NOT_FOUND: return FolderMade::NoParent;
    default: return FolderMade::Refused;
    }
}

FileRemoval RemoveHostFile(const char* path) {
    std::wstring wide;
    if (!WideOfUtf8(path, wide)) return FileRemoval::Refused;
    if (DeleteFileW(wide.c_str())) return FileRemoval::Removed;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: return FileRemoval::NotThere;
    case ERROR_PATH_NOT_FOUND: return FileRemoval::FolderNotThere;
    default: return FileRemoval::Refused;
    }
}

bool RemoveEmptyHostFolder(const char* path) {
    std::wstring wide;
    return WideOfUtf8(path, wide) && RemoveDirectoryW(wide.c_str()) != 0;
}

bool IsHostLink(const char* path) {
    std::wstring wide;
    if (!WideOfUtf8(path, wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
