// Folders and file removal on hosts other than Windows. Paths resolve as
// every path of the file layer does (HostFiles.cpp), so a folder made as
// "Single" is found again as "single".
//  - MakeHostFolder: a name that exists in any case, as whatever kind of
//    entry (a symbolic link included), is AlreadyThere and stays as it is.
//  - RemoveHostFile: a folder, or a link to one, is Refused, and so is a
//    read-only file, as Windows has it (HostFiles.h). A symbolic link is
//    removed itself, never what it points at.
//  - RemoveEmptyHostFolder never removes a file, and never a folder through
//    a symbolic link (the link is no folder).
//  - IsHostLink looks at the last name itself (lstat).
// None of them opens what it names, so none waits on a FIFO or a device.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "HostFiles.h"
#include "Platform.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

FolderMade MakeHostFolder(const char* path) {
    if (path == nullptr) return FolderMade::Refused;
    const std::string host = ResolveHostPath(path);
    // The resolved name exists when an entry of that name exists in any case.
    if (Exists(host)) return FolderMade::AlreadyThere;
    if (::mkdir(host.c_str(), 0777) == 0) return FolderMade::Made;
    if (errno == ENOENT || errno == ENOTDIR) return FolderMade::NoParent;
    return errno == EEXIST ? FolderMade::AlreadyThere : FolderMade::Refused;
}

FileRemoval RemoveHostFile(const char* path) {
    if (path == nullptr) return FileRemoval::Refused;
    const std::string host = ResolveHostPath(path);
    // Folders are not files; a read-only file stays.
    if (IsFolder(host) || IsReadOnlyFile(host)) return FileRemoval::Refused;
    if (::unlink(host.c_str()) == 0) return FileRemoval::Removed;
    if (errno == ENOTDIR) return FileRemoval::FolderNotThere;
    if (errno != ENOENT) return FileRemoval::Refused;
    return IsFolder(ParentOf(host)) ? FileRemoval::NotThere : FileRemoval::FolderNotThere;
}

bool RemoveEmptyHostFolder(const char* path) {
    if (path == nullptr) return false;
    const std::string host = ResolveHostPath(path);
    return ::rmdir(host.empty() ? "." : host.c_str()) == 0;
}

bool IsHostLink(const char* path) {
    if (path == nullptr) return false;
    const std::string host = ResolveHostPath(path);
    struct stat st;
    return ::lstat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
