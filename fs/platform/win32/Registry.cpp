// The game's registry on Windows: the local machine hive through the
// system's wide registry calls, always in the 32-bit view (KEY_WOW64_32KEY).
// Texts are UTF-16 there and UTF-8 here, so a folder whose name the ANSI
// code page cannot spell is read whole.
//  - A read opens the key for querying only. The value is read into a buffer
//    of the caller's size in UTF-16 units first: the registry does not
//    promise a terminating zero, and leaves its buffer undefined when the
//    value does not fit. Only a text that fits with its zero reaches the
//    caller, as UTF-8 (at most three bytes a unit).
//  - A write opens the key, creating it and any missing keys above it, and
//    stores the text as REG_SZ, its size counting the terminating zero.
//  - There is one registry, so a key is never in several places, and a
//    folder read from it is a path of this host as it stands.
#include <cstring>
#include <vector>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

namespace {

// Terminates the units read (bytes of them) when they fit with the zero; false when they do not.
bool Terminated(std::vector<wchar_t>& units, DWORD bytes) {
    std::size_t count = bytes / sizeof(wchar_t);
    if (count > 0 && units[count - 1] == L'\0') return true;
    if (count >= units.size()) return false;
    units[count] = L'\0';
    return true;
}

}  // namespace

RegistryRead ReadRegistryText(const char* key, const char* valueName, char* out, std::size_t size) {
    std::wstring wideKey;
    std::wstring wideName;
    if (!WideOfUtf8(key, wideKey) || !WideOfUtf8(valueName, wideName)) return RegistryRead::KeyMissing;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) !=
        ERROR_SUCCESS)
        return RegistryRead::KeyMissing;
    std::vector<wchar_t> units(size == 0 ? 1 : size);
    DWORD stored = static_cast<DWORD>(units.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LONG status =
        RegQueryValueExW(opened, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &stored);
    RegCloseKey(opened);

    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return RegistryRead::ValueMissing;
    if (type != REG_SZ) return RegistryRead::NotText;
    if (status == ERROR_MORE_DATA || stored > units.size() * sizeof(wchar_t) || !Terminated(units, stored))
        return RegistryRead::TooLong;
    const std::string text = Utf8OfWide(units.data());
    std::memcpy(out, text.c_str(), text.size() + 1);
    return RegistryRead::Text;
}

bool WriteRegistryText(const char* key, const char* valueName, const char* text) {
    std::wstring wideKey;
    std::wstring wideName;
    std::wstring wideText;
    if (!WideOfUtf8(key, wideKey) || !WideOfUtf8(valueName, wideName) || !WideOfUtf8(text, wideText)) return false;
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD size = static_cast<DWORD>((wideText.size() + 1) * sizeof(wchar_t));
    const LONG status =
        RegSetValueExW(opened, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideText.c_str()), size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

const char* RegistryPlace(std::size_t) { return nullptr; }

bool HostFolderFromRegistry(char*, std::size_t) { return true; }
