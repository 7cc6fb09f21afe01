// The game's registry on hosts other than Windows, over the registry file
// (registry/RegFile.cpp): one root, the local machine, and one view of it.
//  - Every call reads the file afresh; a write rereads it, changes it and
//    replaces it, so nothing is cached between calls.
//  - Key paths: empty parts (a leading "\" or two in a row) and line breaks
//    are refused; one trailing "\" is dropped.
//  - A stored text holds no line break, nor does its name: anything the file
//    could not hold as one line is refused and nothing is written.
#include <cstring>
#include <string>
#include <string_view>

#include "Platform.h"
#include "registry/RegFile.h"

namespace {

constexpr std::string_view ROOT_NAME = "HKEY_LOCAL_MACHINE";

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The full path of key below the root, or false for a path the file cannot
// name.
bool KeyPath(const char* key, std::string& path) {
    path = ROOT_NAME;
    std::string_view sub = key != nullptr ? key : "";
    if (!sub.empty() && sub.back() == '\\') sub.remove_suffix(1);
    if (sub.empty()) return true;
    if (sub.front() == '\\' || sub.find("\\\\") != std::string_view::npos || HasLineBreak(sub)) return false;
    path += '\\';
    path += sub;
    return true;
}

}  // namespace

RegistryRead ReadRegistryText(const char* key, const char* valueName, char* out, std::size_t size) {
    std::string path;
    if (!KeyPath(key, path)) return RegistryRead::KeyMissing;
    bool isDefault;
    regfile::File file;
    if (regfile::Load(regfile::Location(isDefault), file) != regfile::Loaded::Parsed ||
        !regfile::KeyListed(file, path))
        return RegistryRead::KeyMissing;
    const regfile::Entry* value = regfile::FindValue(file, path, valueName != nullptr ? valueName : "");
    if (value == nullptr) return RegistryRead::ValueMissing;
    if (!value->isString) return RegistryRead::NotText;
    if (value->data.size() >= size) return RegistryRead::TooLong;
    std::memcpy(out, value->data.c_str(), value->data.size() + 1);
    return RegistryRead::Text;
}

bool WriteRegistryText(const char* key, const char* valueName, const char* text) {
    std::string path;
    if (key == nullptr || key[0] == '\0' || text == nullptr || !KeyPath(key, path)) return false;
    const std::string_view name = valueName != nullptr ? valueName : "";
    if (HasLineBreak(text) || HasLineBreak(name)) return false;

    bool isDefault;
    const std::string where = regfile::Location(isDefault);
    regfile::File file;
    if (regfile::Load(where, file) == regfile::Loaded::Broken) return false;
    regfile::SetString(file, path, name, text);
    return regfile::Save(where, isDefault, file);
}
