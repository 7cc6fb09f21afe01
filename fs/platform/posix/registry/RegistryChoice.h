// Which registry the game's registry reads and writes use (RegistryChoice.cpp
// states the order): the kit's own REGEDIT4 file or a Wine prefix's
// system.reg.
#pragma once

#include <string>
#include <vector>

namespace regchoice {

struct Registry {
    enum class Format { None, RegEdit4, Wine };
    Format format = Format::None;  // None: no registry (reads find no key)
    std::string file;
    bool isDefault = false;        // the kit's own file at its default place
    std::string prefix;            // Wine: the prefix folder
};

// Where reads go and where writes go.
struct Choice {
    Registry read;
    Registry write;
};

// The choice last made for the key subKey (A to Z folded), or else the
// registry file of the environment (SKINKIT_REGISTRY or the default place),
// its format told by its first line, for reads and writes alike.
Choice For(const std::string& subKey);

// Chooses for the key subKey holding valueName; false when several prefixes
// hold the key (listed in several; reads then find nothing, writes go to the
// kit's own file).
bool ChooseFor(const std::string& subKey, const std::string& valueName, std::vector<std::string>& several);

// Forgets the choice (tests).
void Reset();

}  // namespace regchoice
