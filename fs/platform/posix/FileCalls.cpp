// Stand-ins for the Windows file calls of the host helpers: CreateDirectoryA,
// DeleteFileA, RemoveDirectoryA, GetFileAttributesA and GetLastError. Paths resolve as every path of the file layer
// does (HostFiles.cpp), so a folder made as "Single" is found again as
// "single".
//  - CreateDirectoryA makes one folder whose parent exists. A name that
//    exists in any case, as whatever kind of entry (a symbolic link
//    included), is ERROR_ALREADY_EXISTS and stays as it is.
//  - DeleteFileA removes one entry that is not a folder (a folder, or a link
//    to one, is ERROR_ACCESS_DENIED, and so is a read-only file, as Windows
//    has it; see HostFiles.h). A symbolic link is removed itself, never what
//    it points at. Neither call opens what it names, so neither waits
//    on a FIFO or a device.
//  - RemoveDirectoryA removes an empty folder and nothing else: never a
//    file, and never a folder through a symbolic link (the link is no
//    folder). Like Windows, GetFileAttributesA looks at the last name
//    itself: a symbolic link is a reparse point, marked as a folder when it
//    leads to one. Neither opens what it names either.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ErrorCodes.h"
#include "HostFiles.h"
#include "WinApi.h"

namespace {

DWORD lastError = ERROR_SUCCESS;  // the code of the last failed file call

BOOL FailWith(DWORD code) {
    lastError = code;
    return 0;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    std::string host = ResolveHostPath(path);
    // The resolved name exists when an entry of that name exists in any case.
    if (Exists(host)) return FailWith(ERROR_ALREADY_EXISTS);
    if (::mkdir(host.c_str(), 0777) != 0) return FailWith(ErrorCodeOf(errno, ERROR_PATH_NOT_FOUND));
    return 1;
}

BOOL DeleteFileA(LPCSTR path) {
    if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    std::string host = ResolveHostPath(path);
    // Folders are not files; a read-only file stays.
    if (IsFolder(host) || IsReadOnlyFile(host)) return FailWith(ERROR_ACCESS_DENIED);
    if (::unlink(host.c_str()) != 0) {
        int err = errno;
        if (err == ENOENT) {
            std::size_t slash = host.find_last_of('/');
            std::string parent = slash == std::string::npos ? "" : host.substr(0, slash == 0 ? 1 : slash);
            if (!IsFolder(parent)) return FailWith(ERROR_PATH_NOT_FOUND);
        }
        return FailWith(ErrorCodeOf(err, ERROR_FILE_NOT_FOUND));
    }
    return 1;
}

DWORD GetLastError() { return lastError; }

// --- Folder removal and what stands at a path (the skin remover) ---------------

BOOL RemoveDirectoryA(LPCSTR path) {
    if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    const std::string host = ResolveHostPath(path);
    if (::rmdir(host.empty() ? "." : host.c_str()) == 0) return 1;
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) return FailWith(ERROR_DIR_NOT_EMPTY);
    if (err == ENOTDIR && Exists(host)) return FailWith(ERROR_DIRECTORY);  // a file or a link
    return FailWith(ErrorCodeOf(err, ERROR_FILE_NOT_FOUND));
}

DWORD GetFileAttributesA(LPCSTR path) {
    if (path == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string host = ResolveHostPath(path);
    struct stat st;
    if (::lstat(host.empty() ? "." : host.c_str(), &st) != 0) {
        FailWith(ErrorCodeOf(errno, ERROR_FILE_NOT_FOUND));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISLNK(st.st_mode))
        return FILE_ATTRIBUTE_REPARSE_POINT | (IsFolder(host) ? FILE_ATTRIBUTE_DIRECTORY : 0);
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
