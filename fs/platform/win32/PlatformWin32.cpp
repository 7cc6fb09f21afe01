// The platform layer on Windows: the host's own calls, unchanged. Windows
// takes "\" between folders and matches names without regard to case, which
// is what the file layer expects.
#include "Platform.h"

#include <io.h>

#include <new>

#include "WinApi.h"

std::FILE* OpenHostFile(const char* path, const char* mode) { return std::fopen(path, mode); }

// Windows keeps its own counsel on large pages for ordinary allocations.
void AdviseLargeBlock(void*, std::size_t) {}

bool SyncHostStream(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

// Write-through: the call returns once the new name is on the disk.
bool ReplaceHostFile(const char* tempPath, const char* path) {
    return MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The lock is a file in the folder that only one process may have open at a
// time (no sharing) and that the system deletes when its one handle closes,
// also when the process is killed: no lock file outlives its holder.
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
