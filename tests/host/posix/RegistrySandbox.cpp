// The registry sandbox on POSIX hosts: SKINKIT_REGISTRY points at a file in a
// scratch folder for the test's lifetime, then gets its old value back. Seed
// and Stored read and write the file's text themselves (RegFileText.h): key
// and value names with A to Z folded, a key there when it or a key below it
// is listed, the later of two listings of a value.
#include "RegistrySandbox.h"

#include <cstdio>
#include <cstdlib>

#include "RegFileText.h"

namespace {

constexpr const char* kRoot = "HKEY_LOCAL_MACHINE\\";

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

}  // namespace

RegistrySandbox::RegistrySandbox() : file_(dir_ / "registry.reg") {
    if (const char* old = std::getenv("SKINKIT_REGISTRY")) {
        saved_ = old;
        hadSaved_ = true;
    }
    ::setenv("SKINKIT_REGISTRY", file_.c_str(), 1);
}

RegistrySandbox::~RegistrySandbox() {
    if (hadSaved_) ::setenv("SKINKIT_REGISTRY", saved_.c_str(), 1);
    else ::unsetenv("SKINKIT_REGISTRY");
}

// Appends a listing of key holding one value line.
void RegistrySandbox::Append(const std::string& key, const std::string& name, const std::string& data) {
    std::string contents = testsupport::FileExists(file_) ? testsupport::ReadBytes(file_) : "REGEDIT4\n";
    contents += "\n[" + std::string(kRoot) + key + "]\n\"" + testsupport::RegEscape(name) + "\"=" + data + "\n";
    testsupport::WriteBytes(file_, contents);
}

void RegistrySandbox::Seed(const std::string& key, const std::string& name, const std::string& text) {
    Append(key, name, "\"" + testsupport::RegEscape(text) + "\"");
}

void RegistrySandbox::SeedNumber(const std::string& key, const std::string& name, unsigned long number) {
    char data[32];
    std::snprintf(data, sizeof data, "dword:%08lx", number);
    Append(key, name, data);
}

StoredValue RegistrySandbox::Stored(const std::string& key, const std::string& name) const {
    StoredValue s;
    if (!testsupport::FileExists(file_)) return s;
    const std::string wanted = Lower(kRoot + key);
    bool inKey = false;
    testsupport::ParseRegText(
        testsupport::ReadBytes(file_),
        [&](const std::string& path) {
            const std::string listed = Lower(path);
            inKey = listed == wanted;
            if (listed.compare(0, wanted.size(), wanted) == 0 &&
                (listed.size() == wanted.size() || listed[wanted.size()] == '\\'))
                s.keyOpens = true;
        },
        [&](const std::string& valueName, const std::string& text) {
            if (!inKey || Lower(valueName) != Lower(name)) return;
            s.present = true;
            s.isText = true;
            s.data = text + '\0';
        },
        [&](const std::string& valueName, std::uint32_t) {
            if (!inKey || Lower(valueName) != Lower(name)) return;
            s.present = true;
            s.isText = false;
            s.data.clear();
        });
    return s;
}
