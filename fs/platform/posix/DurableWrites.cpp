// Durable writes on hosts other than Windows: a stream's bytes put on the
// disk itself (fsync), and a file replaced by another in one rename, the
// folder's list of names put on the disk after it. rename replaces what
// stands at the target's name, a symbolic link itself rather than its target;
// a read-only target (HostFiles.h) is refused, as Windows refuses it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "HostFiles.h"
#include "Platform.h"

bool SyncHostStream(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return false;
    return ::fsync(::fileno(stream)) == 0;
}

void SyncFolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool ReplaceHostFile(const char* tempPath, const char* path) {
    const std::string from = ResolveHostPath(tempPath);
    const std::string to = ResolveHostPath(path);
    if (IsReadOnlyFile(to)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolderOf(to);
    return true;
}
