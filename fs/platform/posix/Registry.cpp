// The game's registry on hosts other than Windows: one root, the local
// machine, in the registry that registry/RegistryChoice.cpp chooses for the
// key at each read: the kit's REGEDIT4 file (registry/RegFile.cpp) or a Wine
// prefix's system.reg (wine/WineRegFile.cpp), where the 32-bit view applies.
//  - Every call reads the file afresh; a write rereads it, changes it and
//    replaces it, so nothing is cached between calls but the choice.
//  - Key paths: empty parts (a leading "\" or two in a row) and line breaks
//    are refused; one trailing "\" is dropped.
//  - A stored text holds no line break, nor does its name: anything the file
//    could not hold as one line is refused and nothing is written.
//  - A prefix's file is written only when no wineserver runs there
//    (wine/WineServer.cpp): the server would write its own copy over it. A
//    key missing from it is listed with the value set into it.
//  - A folder read from a prefix is a path of its drives
//    (wine/WineDrives.cpp); once it is taken, names below it are Wine's
//    (HostFiles.h, UseWineNames).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "HostFiles.h"
#include "Platform.h"
#include "registry/RegFile.h"
#include "registry/RegistryChoice.h"
#include "wine/WineDrives.h"
#include "wine/WineRegFile.h"
#include "wine/WineServer.h"

namespace {

using regchoice::Registry;

constexpr std::string_view ROOT_NAME = "HKEY_LOCAL_MACHINE";

// The prefixes of the last read that found its key in several.
std::vector<std::string> places;
// The registry of the last read, for HostFolderFromRegistry.
Registry lastRead;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// key below the root, or false for a path no registry file can name.
bool SubKey(const char* key, std::string& sub) {
    std::string_view given = key != nullptr ? key : "";
    if (!given.empty() && given.back() == '\\') given.remove_suffix(1);
    if (!given.empty() &&
        (given.front() == '\\' || given.find("\\\\") != std::string_view::npos || HasLineBreak(given)))
        return false;
    sub = given;
    return true;
}

// The registry r read into file, and the path it lists sub under.
regfile::Loaded Load(const Registry& r, const std::string& sub, regfile::File& file, std::string& path) {
    if (r.format == Registry::Format::Wine) {
        winereg::Arch arch;
        const regfile::Loaded loaded = winereg::Load(r.file, file, arch);
        path = winereg::View32(arch, sub);
        return loaded;
    }
    path = std::string(ROOT_NAME) + (sub.empty() ? "" : "\\") + sub;
    return r.format == Registry::Format::RegEdit4 ? regfile::Load(r.file, file) : regfile::Loaded::Missing;
}

bool Store(const Registry& r, const std::string& sub, std::string_view name, const char* text) {
    regfile::File file;
    std::string path;
    const regfile::Loaded loaded = Load(r, sub, file, path);
    if (r.format == Registry::Format::RegEdit4) {
        if (loaded == regfile::Loaded::Broken) return false;
        regfile::SetString(file, path, name, text);
        return regfile::Save(r.file, r.isDefault, file);
    }
    if (r.format != Registry::Format::Wine || loaded != regfile::Loaded::Parsed) return false;
    if (wineserver::MayRun(r.prefix)) return false;
    winereg::SetString(file, path, name, text, static_cast<std::int64_t>(std::time(nullptr)));
    return winereg::Save(r.file, file);
}

}  // namespace

RegistryRead ReadRegistryText(const char* key, const char* valueName, char* out, std::size_t size) {
    lastRead = Registry{};
    std::string sub;
    if (!SubKey(key, sub)) return RegistryRead::KeyMissing;
    const std::string name = valueName != nullptr ? valueName : "";
    if (!regchoice::ChooseFor(sub, name, places)) return RegistryRead::InSeveralPlaces;
    lastRead = regchoice::For(sub).read;

    regfile::File file;
    std::string path;
    if (Load(lastRead, sub, file, path) != regfile::Loaded::Parsed || !regfile::KeyListed(file, path))
        return RegistryRead::KeyMissing;
    const regfile::Entry* value = regfile::FindValue(file, path, name);
    if (value == nullptr) return RegistryRead::ValueMissing;
    if (!value->isString) return RegistryRead::NotText;
    if (value->data.size() >= size) return RegistryRead::TooLong;
    std::memcpy(out, value->data.c_str(), value->data.size() + 1);
    return RegistryRead::Text;
}

bool WriteRegistryText(const char* key, const char* valueName, const char* text) {
    std::string sub;
    if (key == nullptr || key[0] == '\0' || text == nullptr || !SubKey(key, sub)) return false;
    const std::string_view name = valueName != nullptr ? valueName : "";
    if (HasLineBreak(text) || HasLineBreak(name)) return false;
    return Store(regchoice::For(sub).write, sub, name, text);
}

const char* RegistryPlace(std::size_t index) { return index < places.size() ? places[index].c_str() : nullptr; }

bool HostFolderFromRegistry(char* folder, std::size_t size) {
    if (lastRead.format != Registry::Format::Wine) return true;
    const std::string host = winedrives::HostPathOf(lastRead.prefix, folder);
    if (host.empty() || host.size() >= size) return false;
    std::snprintf(folder, size, "%s", host.c_str());
    UseWineNames(host);
    return true;
}
