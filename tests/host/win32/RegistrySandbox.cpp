// The registry sandbox on Windows: the tests run in a private prefix, so the
// real registry is the sandbox and there is nothing to set up. Each test uses
// keys of its own names.
#include "RegistrySandbox.h"

#include <windows.h>

#include "RegistrySeed.h"

RegistrySandbox::RegistrySandbox() = default;
RegistrySandbox::~RegistrySandbox() = default;

void RegistrySandbox::Seed(const std::string& key, const std::string& name, const std::string& text) {
    testsupport::SeedLocalMachineString32(key, name, text);
}

void RegistrySandbox::SeedNumber(const std::string& key, const std::string& name, unsigned long number) {
    testsupport::SeedLocalMachineDword32(key, name, number);
}

StoredValue RegistrySandbox::Stored(const std::string& key, const std::string& name) const {
    StoredValue s;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &h) != ERROR_SUCCESS)
        return s;
    s.keyOpens = true;
    BYTE buf[2048];
    DWORD size = sizeof buf;
    DWORD type = 0;
    if (RegQueryValueExA(h, name.c_str(), nullptr, &type, buf, &size) == ERROR_SUCCESS) {
        s.present = true;
        s.isText = type == REG_SZ;
        s.data.assign(reinterpret_cast<const char*>(buf), size);
    }
    RegCloseKey(h);
    return s;
}
