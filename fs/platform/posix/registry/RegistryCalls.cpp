// Stand-ins for the Windows registry calls of the host helpers, over the
// registry file (RegFile.cpp): RegOpenKeyExA, RegQueryValueExA,
// RegCreateKeyExA, RegSetValueExA and RegCloseKey.
//  - HKEY_LOCAL_MACHINE is the only root. There is one view of the registry,
//    so KEY_WOW64_32KEY is accepted and changes nothing.
//  - Every call reads the file afresh; a write rereads it, changes it and
//    replaces it, so nothing is cached between calls.
//  - A key opened without KEY_QUERY_VALUE is not read, one without
//    KEY_SET_VALUE not written (ERROR_ACCESS_DENIED).
//  - A stored string holds no line break; REG_SZ data must end in its one
//    terminating zero. Anything else is refused (ERROR_INVALID_PARAMETER).
//  - A query that does not fit the caller's buffer leaves it alone and gives
//    ERROR_MORE_DATA with the size needed.
#include <cstring>
#include <string>
#include <string_view>

#include "RegFile.h"
#include "WinApi.h"

// An open key: its full path ("HKEY_LOCAL_MACHINE\...") and the access asked for.
struct HKEY__ {
    std::string path;
    REGSAM access;
};

namespace {

constexpr std::string_view ROOT_NAME = "HKEY_LOCAL_MACHINE";

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The path and access of an open key or of the root.
bool KeyOf(HKEY key, std::string& path, REGSAM& access) {
    if (key == nullptr) return false;
    if (key == HKEY_LOCAL_MACHINE) {
        path = ROOT_NAME;
        access = KEY_ALL_ACCESS;
    } else {
        path = key->path;
        access = key->access;
    }
    return true;
}

// The full path of subKey below key. Empty parts (a leading "\" or two in a
// row) are refused; one trailing "\" is dropped.
LONG SubKeyPath(HKEY key, LPCSTR subKey, std::string& path) {
    REGSAM unused;
    if (!KeyOf(key, path, unused)) return ERROR_INVALID_HANDLE;
    std::string_view sub = subKey != nullptr ? subKey : "";
    if (!sub.empty() && sub.back() == '\\') sub.remove_suffix(1);
    if (sub.empty()) return ERROR_SUCCESS;
    if (sub.front() == '\\' || sub.find("\\\\") != std::string_view::npos || HasLineBreak(sub))
        return ERROR_BAD_PATHNAME;
    path += '\\';
    path += sub;
    return ERROR_SUCCESS;
}

LONG LoadError(regfile::Loaded loaded) {
    return loaded == regfile::Loaded::Broken ? ERROR_BADDB : ERROR_FILE_NOT_FOUND;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG status = SubKeyPath(key, subKey, path); status != ERROR_SUCCESS) return status;
    if (subKey != nullptr && subKey[0] != '\0') {
        bool isDefault;
        regfile::File file;
        regfile::Loaded loaded = regfile::Load(regfile::Location(isDefault), file);
        if (loaded != regfile::Loaded::Parsed) return LoadError(loaded);
        if (!regfile::KeyListed(file, path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = new HKEY__{path, access};
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    std::string path;
    REGSAM access;
    if (!KeyOf(key, path, access)) return ERROR_INVALID_HANDLE;
    if ((access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;

    bool isDefault;
    regfile::File file;
    regfile::Loaded loaded = regfile::Load(regfile::Location(isDefault), file);
    if (loaded != regfile::Loaded::Parsed) return LoadError(loaded);
    const regfile::Entry* value = regfile::FindValue(file, path, valueName != nullptr ? valueName : "");
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (!value->isString) return ERROR_UNSUPPORTED_TYPE;

    DWORD size = static_cast<DWORD>(value->data.size() + 1);
    if (type != nullptr) *type = REG_SZ;
    if (data != nullptr) {
        if (*dataSize < size) {  // the caller's buffer is left alone
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value->data.c_str(), size);
    }
    if (dataSize != nullptr) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                     LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG status = SubKeyPath(key, subKey, path); status != ERROR_SUCCESS) return status;

    bool isDefault;
    std::string where = regfile::Location(isDefault);
    regfile::File file;
    if (regfile::Load(where, file) == regfile::Loaded::Broken) return ERROR_BADDB;
    bool existed = subKey[0] == '\0' || regfile::KeyListed(file, path);
    if (!existed) {
        regfile::AddKey(file, path);
        if (LONG status = regfile::Save(where, isDefault, file); status != ERROR_SUCCESS) return status;
    }
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new HKEY__{path, access};
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    std::string path;
    REGSAM access;
    if (!KeyOf(key, path, access)) return ERROR_INVALID_HANDLE;
    if ((access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // A string, its one terminating zero at the end of the data.
    if (type != REG_SZ || data == nullptr || dataSize == 0 || data[dataSize - 1] != 0)
        return ERROR_INVALID_PARAMETER;
    std::string_view text(reinterpret_cast<const char*>(data), dataSize - 1);
    std::string_view name = valueName != nullptr ? valueName : "";
    if (text.find('\0') != std::string_view::npos || HasLineBreak(text) || HasLineBreak(name))
        return ERROR_INVALID_PARAMETER;

    bool isDefault;
    std::string where = regfile::Location(isDefault);
    regfile::File file;
    if (regfile::Load(where, file) == regfile::Loaded::Broken) return ERROR_BADDB;
    regfile::SetString(file, path, name, text);
    return regfile::Save(where, isDefault, file);
}

LONG RegCloseKey(HKEY key) {
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    if (key != HKEY_LOCAL_MACHINE) delete key;
    return ERROR_SUCCESS;
}
