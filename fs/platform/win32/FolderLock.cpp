// The folder lock on Windows: a file "skinkit.lock" in the folder that only
// one process may have open at a time (no sharing) and that the system
// deletes when its one handle closes, also when the process is killed: no
// lock file outlives its holder.
#include <cstdio>
#include <new>

#include "Platform.h"
#include "WinApi.h"

struct HostFolderLock {
    HANDLE file;
};

HostFolderLock* TryLockHostFolder(const char* folder, bool& heldElsewhere) {
    heldElsewhere = false;
    char path[MAX_PATH + 1];
    int n = std::snprintf(path, sizeof path, "%s\\skinkit.lock", folder);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) return nullptr;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The holder's handle admits no other; a file pending its deletion
        // on close refuses new opens the same way for a moment.
        const DWORD error = GetLastError();
        heldElsewhere = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        return nullptr;
    }
    HostFolderLock* lock = new (std::nothrow) HostFolderLock{h};
    if (lock == nullptr) CloseHandle(h);
    return lock;
}

void UnlockHostFolder(HostFolderLock* lock) {
    if (lock == nullptr) return;
    CloseHandle(lock->file);
    delete lock;
}
