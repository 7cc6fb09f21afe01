// The registry helpers of the tests on Windows: the registry calls with the
// view chosen by KEY_WOW64_32KEY or KEY_WOW64_64KEY.
#include "RegistrySeed.h"

#include <windows.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Any view other than View32 maps to the 64-bit flag.
REGSAM ViewFlag(RegistryView view) {
    return view == RegistryView::View32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

void DeleteFromView(const std::string& subKey, RegistryView view) {
    HKEY key = nullptr;
    // A key that cannot be opened, missing or otherwise, is left alone, so deleting an absent key
    // is not an error. Otherwise the subkeys and values are removed first through the open handle,
    // and then the key itself is removed by name in the same view.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0,
                        KEY_READ | KEY_WRITE | DELETE | ViewFlag(view), &key) != ERROR_SUCCESS)
        return;
    ::RegDeleteTreeA(key, nullptr);  // everything below the key
    ::RegCloseKey(key);
    ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), ViewFlag(view), 0);
}

// The key in the 32-bit view, made when missing, open for writing.
HKEY CreateKey32(const std::string& subKey) {
    HKEY key = nullptr;
    // The call opens the key if it exists and otherwise creates it, along with any missing
    // parents. The caller owns the returned handle and must close it.
    const LONG rc = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0,
                                      KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS)
        throw std::runtime_error("cannot create HKLM\\" + subKey + " (error " + std::to_string(rc) + ")");
    return key;
}

// One value of the given type and bytes in the 32-bit view.
void SeedValue32(const std::string& subKey, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    // The handle is closed before the result is checked, so a failed write still leaves no key
    // open.
    HKEY key = CreateKey32(subKey);
    const LONG rc = ::RegSetValueExA(key, name.c_str(), 0, type, data, size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        throw std::runtime_error("cannot write " + name + " (error " + std::to_string(rc) + ")");
}

}  // namespace

void SeedLocalMachineString32(const std::string& subKey, const std::string& name,
                              const std::string& value) {
    // The size counts the terminating null, as REG_SZ data holds it, so "abc" is stored as 4
    // bytes.
    SeedValue32(subKey, name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
}

void SeedLocalMachineWideString32(const std::string& subKey, const std::string& name, const std::wstring& value) {
    HKEY key = CreateKey32(subKey);
    // Each byte becomes one wide character.
    const std::wstring wideName(name.begin(), name.end());  // value names are ASCII
    // The size is in bytes and includes the null: L"ab" is 3 wchar_t of 2 bytes each on Windows,
    // so 6 bytes.
    const LONG rc = ::RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        throw std::runtime_error("cannot write " + name + " (error " + std::to_string(rc) + ")");
}

void SeedLocalMachineDword32(const std::string& subKey, const std::string& name, unsigned long value) {
    // The number is stored as the four bytes of a DWORD, in the machine's byte order.
    const DWORD number = static_cast<DWORD>(value);
    SeedValue32(subKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

std::optional<std::string> ReadLocalMachineString(const std::string& subKey,
                                                  const std::string& name, RegistryView view) {
    HKEY key = nullptr;
    // Both a key that cannot be opened and a value that is missing yield nullopt.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view),
                        &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::string> result;
    // The first query passes no buffer and only asks for the size. The second reads into a string
    // of that size.
    if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (::RegQueryValueExA(key, name.c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
            // The string is trimmed to the byte count written by the second call.
            data.resize(size);
            // One trailing null is dropped, so a stored "abc\0" becomes "abc". The check looks at
            // the last byte whatever the value's type.
            if (!data.empty() && data.back() == '\0') data.pop_back();
            result = data;
        }
    }
    ::RegCloseKey(key);
    return result;
}

// The key is removed from the 32-bit and the 64-bit view alike, so a key written in either view is
// gone afterwards.
void DeleteLocalMachineKey(const std::string& subKey) {
    DeleteFromView(subKey, RegistryView::View32);
    DeleteFromView(subKey, RegistryView::View64);
}

}  // namespace testsupport
