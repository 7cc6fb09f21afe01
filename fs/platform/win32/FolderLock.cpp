// The folder lock on Windows: a file "skinkit.lock" in the folder that only
// one process may have open at a time (no sharing) and that the system
// deletes when its one handle closes, also when the process is killed: no
// lock file outlives its holder. A folder where the file cannot be made
// because the user may not write there is NotWritable; one that is missing
// or no folder is Failed. The folder's path is UTF-8, opened with the wide
// calls.
#include <new>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

struct HostFolderLock {
    HANDLE file;
};

namespace {

// Why the lock file at path could not be opened, from the error of the open.
LockRefusal RefusalOf(DWORD error, const wchar_t* path) {
    if (error == ERROR_SHARING_VIOLATION) return LockRefusal::HeldElsewhere;
    if (error != ERROR_ACCESS_DENIED) return LockRefusal::Failed;
    // The holder's file pending its deletion on close refuses new opens with
    // this error for a moment; with no lock file there at all, the folder
    // itself refuses the user.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return LockRefusal::NotWritable;
    return LockRefusal::HeldElsewhere;
}

}  // namespace

HostFolderLock* TryLockHostFolder(const char* folder, LockRefusal& refusal) {
    refusal = LockRefusal::Failed;
    std::wstring path;
    if (!WideOfUtf8(folder, path)) return nullptr;
    path += L"\\skinkit.lock";
    if (path.size() > MAX_PATH) return nullptr;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        refusal = RefusalOf(GetLastError(), path.c_str());
        return nullptr;
    }
    HostFolderLock* lock = new (std::nothrow) HostFolderLock{h};
    if (lock == nullptr) {
        CloseHandle(h);
        return nullptr;
    }
    refusal = LockRefusal::None;
    return lock;
}

void UnlockHostFolder(HostFolderLock* lock) {
    if (lock == nullptr) return;
    CloseHandle(lock->file);
    delete lock;
}
