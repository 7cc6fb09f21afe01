// The game's registry on Windows: the local machine hive through the
// system's registry calls, always in the 32-bit view (KEY_WOW64_32KEY).
//  - A read opens the key for querying only. The value is read into a buffer
//    of the caller's size first: the registry does not promise a terminating
//    zero, and leaves its buffer undefined when the value does not fit. Only
//    a text that fits with its zero reaches the caller.
//  - A write opens the key, creating it and any missing keys above it, and
//    stores the text as REG_SZ, its size counting the terminating zero.
//  - There is one registry, so a key is never in several places, and a
//    folder read from it is a path of this host as it stands.
#include <cstring>
#include <vector>

#include "Platform.h"
#include "WinApi.h"

RegistryRead ReadRegistryText(const char* key, const char* valueName, char* out, std::size_t size) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS)
        return RegistryRead::KeyMissing;
    std::vector<BYTE> data(size);
    DWORD stored = static_cast<DWORD>(size);
    DWORD type = 0;
    const LONG status = RegQueryValueExA(opened, valueName, nullptr, &type, data.data(), &stored);
    RegCloseKey(opened);

    if (status == ERROR_FILE_NOT_FOUND) return RegistryRead::ValueMissing;
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return RegistryRead::ValueMissing;
    if (type != REG_SZ) return RegistryRead::NotText;
    if (status == ERROR_MORE_DATA || stored > size) return RegistryRead::TooLong;
    const bool terminated = stored > 0 && data[stored - 1] == 0;
    if (!terminated && stored >= size) return RegistryRead::TooLong;
    std::memcpy(out, data.data(), stored);
    if (!terminated) out[stored] = '\0';
    return RegistryRead::Text;
}

bool WriteRegistryText(const char* key, const char* valueName, const char* text) {
    if (text == nullptr) return false;
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    const LONG status = RegSetValueExA(opened, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

const char* RegistryPlace(std::size_t) { return nullptr; }

bool HostFolderFromRegistry(char*, std::size_t) { return true; }
