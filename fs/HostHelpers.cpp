// Host helpers over the platform layer, the same on every host. See
// HostHelpers.h for the rules each helper keeps.
#include "HostHelpers.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "FileCore.h"
#include "Platform.h"

namespace {

// A file or folder name as the host calls take it: at most 255 characters,
// "/" turned into "\". False for none, an empty name or a longer one, which
// is refused rather than cut (cut, it could name another file).
bool HostName(const char* name, char (&path)[PATH_TEXT_BYTES]) {
    if (name == nullptr || name[0] == '\0' || !FitsFileLayer(name)) return false;
    std::strcpy(path, name);
    ToBackSlashes(path);
    return true;
}

}  // namespace

void MakeDirectory(const char* path) {
    // Nothing below a folder of 255 characters or more could be opened.
    if (path == nullptr || !FitsFileLayer(path)) return;
    MakeHostFolder(path);  // an existing folder or any failure passes in silence
}

void RemoveFile(const char* name) {
    char path[PATH_TEXT_BYTES] = {};
    if (!HostName(name, path)) {
        if (name == nullptr || name[0] == '\0') DebugLog("---\tFILE_SYSTEM: DELETEFILE NO FILENAME\n");
        else DebugLog("---\tDELETE_FILE: NAME TOO LONG: %s\n", name);
        return;
    }
    const FileRemoval removal = RemoveHostFile(path);
    if (removal != FileRemoval::Removed) {
        DebugLog("---\tDELETE_FILE: %s error code: %d\n", name, static_cast<int>(removal));
    }
}

bool RemoveFileIfThere(const char* name) {
    char path[PATH_TEXT_BYTES] = {};
    if (!HostName(name, path)) return false;
    // Nothing at the name, or not even its folder: nothing left to delete.
    return RemoveHostFile(path) != FileRemoval::Refused;
}

bool IsLink(const char* path) {
    char host[PATH_TEXT_BYTES] = {};
    if (!HostName(path, host)) return false;
    return IsHostLink(host);
}

void RemoveEmptyFolder(const char* path) {
    char host[PATH_TEXT_BYTES] = {};
    if (HostName(path, host)) RemoveEmptyHostFolder(host);  // one holding anything stays, in silence
}

FolderLock* LockFolder(const char* folder, unsigned waitMs, LockRefusal& refusal) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (FolderLock* lock = TryLockHostFolder(folder, refusal)) return lock;
        if (refusal != LockRefusal::HeldElsewhere || Clock::now() >= until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void UnlockFolder(FolderLock* lock) { UnlockHostFolder(lock); }
