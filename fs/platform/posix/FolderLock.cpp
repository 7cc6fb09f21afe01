// The folder lock on hosts other than Windows: an flock on the folder itself.
// Nothing is left on disk, and the kernel drops the lock with the last
// descriptor when the process ends in any way, also when it is killed.
// A folder the user may not write is refused as NotWritable, whether or not
// it opens, as it is on Windows (no lock file can be made there). A folder
// that cannot be opened though the user may write it (mode -wx) cannot be
// locked: Failed, never a run without the lock.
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

HostFolderLock* TryLockHostFolder(const char* folder, LockRefusal& refusal) {
    refusal = LockRefusal::Failed;
    if (folder == nullptr) return nullptr;
    const std::string host = ResolveHostPath(folder);
    const char* name = host.empty() ? "." : host.c_str();
    // O_DIRECTORY: anything but a folder is refused before it is opened.
    int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES && ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) refusal = LockRefusal::NotWritable;
        return nullptr;
    }
    if (::faccessat(fd, ".", W_OK, AT_EACCESS) != 0) {
        refusal = errno == EACCES || errno == EROFS ? LockRefusal::NotWritable : LockRefusal::Failed;
        ::close(fd);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        refusal = errno == EWOULDBLOCK ? LockRefusal::HeldElsewhere : LockRefusal::Failed;
        ::close(fd);
        return nullptr;
    }
    HostFolderLock* lock = new (std::nothrow) HostFolderLock{fd};
    if (lock == nullptr) {
        ::close(fd);
        return nullptr;
    }
    refusal = LockRefusal::None;
    return lock;
}

void UnlockHostFolder(HostFolderLock* lock) {
    if (lock == nullptr) return;
    ::close(lock->fd);  // closing the last descriptor drops the flock
    delete lock;
}
