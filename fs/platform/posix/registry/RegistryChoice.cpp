// The registry of a run on a host without one of its own, chosen once for
// the game's key, the first of these that applies:
//  1. SKINKIT_REGISTRY names a file: that file, in the kit's REGEDIT4 format
//     or Wine's, as its first line says; reads and writes go there.
//  2. The kit's own file at its default place holds the value asked for
//     under the key (a key with only other values does not count).
//  3. WINEPREFIX names a folder: that prefix.
//  4. The prefixes of the launchers' usual places (wine/WinePrefixes.cpp),
//     each one's system.reg read once; a prefix that cannot be read is passed
//     over. Exactly one holding the key: it. Several: none is chosen.
// A prefix (3, 4) is read from when it holds the key, and then written to
// as well. When no prefix holds it, reads and writes go to the kit's own
// file, as they do without Wine (its key may hold other values); with
// several, reads find nothing and writes go to the kit's own file.
#include "RegistryChoice.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "FoldAZ.h"
#include "HostFiles.h"
#include "RegFile.h"
#include "wine/WinePrefixes.h"
#include "wine/WineRegFile.h"

namespace regchoice {

namespace {

std::optional<Choice> chosen;
std::string chosenKey;  // the key chosen for

bool StartsWineFile(const std::string& path) {
    std::FILE* f = path.empty() ? nullptr : OpenRegularFile(path, "rb");  // plain files only, never waits
    if (f == nullptr) return false;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return read && winereg::LooksLikeWineRegistry(line);
}

Registry KitFile() {
    Registry r;
    r.file = regfile::Location(r.isDefault);
    r.format = r.file.empty() ? Registry::Format::None : Registry::Format::RegEdit4;
    return r;
}

Registry Prefix(const std::string& prefix) {
    Registry r;
    r.format = Registry::Format::Wine;
    r.prefix = prefix;
    r.file = prefix + "/system.reg";
    return r;
}

bool PrefixHolds(const std::string& prefix, const std::string& subKey) {
    regfile::File file;
    winereg::Arch arch;
    return winereg::Load(prefix + "/system.reg", file, arch) == regfile::Loaded::Parsed &&
           regfile::KeyListed(file, winereg::View32(arch, subKey));
}

// The registry file of the environment, for reads and writes alike.
Choice Current() {
    Registry r = KitFile();
    if (!r.isDefault && StartsWineFile(r.file)) {
        const std::size_t slash = r.file.find_last_of('/');
        r.format = Registry::Format::Wine;
        r.prefix = slash == std::string::npos ? "." : slash == 0 ? "/" : r.file.substr(0, slash);
    }
    return Choice{r, r};
}

}  // namespace

bool ChooseFor(const std::string& subKey, const std::string& valueName, std::vector<std::string>& several) {
    chosen.reset();
    several.clear();
    const Choice current = Current();
    chosenKey = subKey;
    if (!current.read.isDefault) {
        chosen = current;
        return true;
    }
    regfile::File own;
    const std::string fullKey = "HKEY_LOCAL_MACHINE\\" + subKey;
    if (regfile::Load(current.read.file, own) == regfile::Loaded::Parsed &&
        regfile::FindValue(own, fullKey, valueName) != nullptr) {
        chosen = current;
        return true;
    }
    Choice result = current;
    const char* given = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    if (given != nullptr && given[0] != '\0') {
        if (PrefixHolds(given, subKey)) result.read = result.write = Prefix(given);
    } else if (home != nullptr && home[0] != '\0') {
        std::vector<std::string> holding;
        for (const std::string& prefix : wineprefixes::Discover(home))
            if (PrefixHolds(prefix, subKey)) holding.push_back(prefix);
        if (holding.size() == 1) result.read = result.write = Prefix(holding[0]);
        if (holding.size() > 1) {
            result.read = Registry{};
            several = holding;
        }
    }
    chosen = result;
    return several.empty();
}

Choice For(const std::string& subKey) {
    const bool same = chosen && chosenKey.size() == subKey.size() &&
                      EqualFoldAZ(chosenKey.data(), subKey.data(), subKey.size());
    return same ? *chosen : Current();
}

void Reset() { chosen.reset(); }

}  // namespace regchoice
