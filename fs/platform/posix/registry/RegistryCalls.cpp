// Stand-ins for the Windows registry calls of the host helpers, over the
// registry file (RegFile.cpp) or a Wine prefix's system.reg, whichever
// RegistryChoice.cpp names: RegOpenKeyExA, RegQueryValueExA,
// RegCreateKeyExA, RegSetValueExA and RegCloseKey.
//  - HKEY_LOCAL_MACHINE is the only root. The kit's file has one view of the
//    registry, so KEY_WOW64_32KEY changes nothing there; in a Wine prefix it
//    gives the 32-bit view (wine/WineRegFile.h, View32).
//  - A Wine prefix's file is written only when no wineserver runs in the
//    prefix (wine/WineServer.cpp): the server would write its own copy over
//    it. Else the write fails, and the file stays as it was. A missing key is
//    listed there with the value that is set into it, not before.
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

#include <ctime>

#include "RegFile.h"
#include "RegistryChoice.h"
#include "WinApi.h"
#include "wine/WineRegFile.h"
#include "wine/WineServer.h"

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

using regchoice::Registry;

// The registry r read into file (arch: the prefix's, for Wine's files).
regfile::Loaded Load(const Registry& r, regfile::File& file, winereg::Arch& arch) {
    arch = winereg::Arch::Win32;
    switch (r.format) {
        case Registry::Format::RegEdit4: return regfile::Load(r.file, file);
        case Registry::Format::Wine: return winereg::Load(r.file, file, arch);
        case Registry::Format::None: break;
    }
    return regfile::Loaded::Missing;
}

// The path of a key ("HKEY_LOCAL_MACHINE\...") as registry r lists it: a
// Wine file leaves the hive out and has a 32-bit view.
std::string Listed(const Registry& r, winereg::Arch arch, const std::string& path, REGSAM access) {
    if (r.format != Registry::Format::Wine) return path;
    const std::string sub = path.size() > ROOT_NAME.size() ? path.substr(ROOT_NAME.size() + 1) : "";
    return (access & KEY_WOW64_32KEY) != 0 ? winereg::View32(arch, sub) : sub;
}

LONG Save(const Registry& r, const regfile::File& file) {
    switch (r.format) {
        case Registry::Format::RegEdit4: return regfile::Save(r.file, r.isDefault, file);
        case Registry::Format::Wine:
            if (wineserver::MayRun(r.prefix)) return ERROR_ACCESS_DENIED;
            return winereg::Save(r.file, file) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        case Registry::Format::None: break;
    }
    return ERROR_PATH_NOT_FOUND;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG status = SubKeyPath(key, subKey, path); status != ERROR_SUCCESS) return status;
    if (subKey != nullptr && subKey[0] != '\0') {
        const Registry r = regchoice::Current().read;
        regfile::File file;
        winereg::Arch arch;
        regfile::Loaded loaded = Load(r, file, arch);
        if (loaded != regfile::Loaded::Parsed) return LoadError(loaded);
        if (!regfile::KeyListed(file, Listed(r, arch, path, access))) return ERROR_FILE_NOT_FOUND;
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

    const Registry r = regchoice::Current().read;
    regfile::File file;
    winereg::Arch arch;
    regfile::Loaded loaded = Load(r, file, arch);
    if (loaded != regfile::Loaded::Parsed) return LoadError(loaded);
    const regfile::Entry* value =
        regfile::FindValue(file, Listed(r, arch, path, access), valueName != nullptr ? valueName : "");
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

    const Registry r = regchoice::Current().write;
    regfile::File file;
    winereg::Arch arch;
    if (Load(r, file, arch) == regfile::Loaded::Broken) return ERROR_BADDB;
    bool existed = subKey[0] == '\0' || regfile::KeyListed(file, Listed(r, arch, path, access));
    if (!existed && r.format != Registry::Format::Wine) {
        regfile::AddKey(file, path);
        if (LONG status = Save(r, file); status != ERROR_SUCCESS) return status;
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

    const Registry r = regchoice::Current().write;
    regfile::File file;
    winereg::Arch arch;
    const regfile::Loaded loaded = Load(r, file, arch);
    if (loaded == regfile::Loaded::Broken) return ERROR_BADDB;
    if (r.format == Registry::Format::Wine) {
        if (loaded != regfile::Loaded::Parsed) return ERROR_FILE_NOT_FOUND;  // no prefix there
        winereg::SetString(file, Listed(r, arch, path, access), name, text, static_cast<std::int64_t>(std::time(nullptr)));
    } else {
        regfile::SetString(file, path, name, text);
    }
    return Save(r, file);
}

LONG RegCloseKey(HKEY key) {
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    if (key != HKEY_LOCAL_MACHINE) delete key;
    return ERROR_SUCCESS;
}
