// The folder lock on hosts other than Windows: an flock on the folder itself.
// Nothing is left on disk, and the kernel drops the lock with the last
// descriptor when the process ends in any way, also when it is killed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "HostFiles.h"
#include "Platform.h"

struct HostFolderLock {
    int fd;
};

HostFolderLock* TryLockHostFolder(const char* folder, bool& heldElsewhere) {
    heldElsewhere = false;
    const std::string host = ResolveHostPath(folder);
    // O_DIRECTORY: anything but a folder is refused before it is opened.
    int fd = ::open(host.empty() ? "." : host.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return nullptr;
    }
    HostFolderLock* lock = new (std::nothrow) HostFolderLock{fd};
    if (lock == nullptr) ::close(fd);
    return lock;
}

void UnlockHostFolder(HostFolderLock* lock) {
    if (lock == nullptr) return;
    ::close(lock->fd);  // closing the last descriptor drops the flock
    delete lock;
}
