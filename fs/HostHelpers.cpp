// Host helpers over the Windows calls; the platform layer provides those calls
// (the real ones on Windows, a stand-in elsewhere). See HostHelpers.h for the
// rules each helper keeps.
#include "HostHelpers.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "FileCore.h"
#include "Platform.h"

bool ReadRegistryString(HKEY root, const char* subKey, const char* valueName, char* buffer) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return false;

    // The value is read into a buffer of our own first: the registry does not
    // promise a terminating zero, and leaves its buffer undefined when the
    // value does not fit. Only a value that fits with its zero reaches the
    // caller; anything else leaves the caller's buffer as it was.
    // A value of another type (a number, raw bytes) is no text: it leaves
    // the caller's buffer as a missing value does.
    BYTE data[REGISTRY_READ_SIZE];
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type, data, &size);
    RegCloseKey(key);

    if (status == ERROR_SUCCESS && type == REG_SZ && size <= sizeof data) {
        bool terminated = size > 0 && data[size - 1] == 0;
        if (terminated || size < sizeof data) {
            std::memcpy(buffer, data, size);
            if (!terminated) buffer[size] = '\0';
        }
    }
    return true;
}

bool HasRegistryValue(HKEY root, const char* subKey, const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return status != ERROR_FILE_NOT_FOUND;
}

void WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The stored size counts the terminating zero.
    DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    RegCloseKey(key);
}

void MakeDirectory(const char* path) {
    if (path == nullptr) return;
    CreateDirectoryA(path, nullptr);  // an existing folder or any failure passes in silence
}

namespace {

// A file or folder name as the host calls take it: at most 255 characters,
// "/" turned into "\". False for none, an empty name or a longer one, which
// is refused rather than cut (cut, it could name another file).
bool HostName(const char* name, char (&path)[FS_NAME_SIZE]) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= FS_NAME_SIZE) return false;
    std::strcpy(path, name);
    ToBackSlashes(path);
    return true;
}

}  // namespace

void RemoveFile(const char* name) {
    char path[FS_NAME_SIZE] = {};
    if (!HostName(name, path)) {
        if (name == nullptr || name[0] == '\0') DebugLog("---\tFILE_SYSTEM: DELETEFILE NO FILENAME\n");
        else DebugLog("---\tDELETE_FILE: NAME TOO LONG: %s\n", name);
        return;
    }
    if (!DeleteFileA(path)) {
        DebugLog("---\tDELETE_FILE: %s error code: %d\n", name, static_cast<int>(GetLastError()));
    }
}

bool RemoveFileIfThere(const char* name) {
    char path[FS_NAME_SIZE] = {};
    if (!HostName(name, path)) return false;
    if (DeleteFileA(path)) return true;
    // Nothing at the name, or not even its folder: nothing left to delete.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsLink(const char* path) {
    char host[FS_NAME_SIZE] = {};
    if (!HostName(path, host)) return false;
    const DWORD attributes = GetFileAttributesA(host);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void RemoveEmptyFolder(const char* path) {
    char host[FS_NAME_SIZE] = {};
    if (HostName(path, host)) RemoveDirectoryA(host);  // one holding anything stays, in silence
}

FolderLock* LockFolder(const char* folder, unsigned waitMs, bool& stillHeld) {
    stillHeld = false;
    if (folder == nullptr) return nullptr;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        bool heldElsewhere = false;
        if (FolderLock* lock = TryLockHostFolder(folder, heldElsewhere)) return lock;
        if (!heldElsewhere || Clock::now() >= until) {
            stillHeld = heldElsewhere;
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void UnlockFolder(FolderLock* lock) { UnlockHostFolder(lock); }
