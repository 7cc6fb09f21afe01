// The scratch world of the several-skins tests of the installer and the
// remover: a season pack of four skin folders and the other things a user
// may give, below the fixture's scratch root, and the expected lines.
#pragma once

#include "HostForms.h"
#include "InstallerFixture.h"

namespace severalskins {

using namespace installertest;

// The game's configuration before every case: one car, one skin.
inline Bytes StartingCfg() { return JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))}); }

// Writes a skin folder: Skin.cfg as given, and the six skin files (their
// contents told apart by the folder) less those left out.
inline void WriteSkinFolder(const fs::path& folder, const Bytes& skinCfg, const std::set<std::string>& leaveOut = {}) {
    fs::create_directories(folder);
    WriteBytes(folder / "Skin.cfg", skinCfg);
    const std::u8string name = folder.filename().u8string();  // whole on Windows too
    for (const char* f : kSkinFiles)
        if (!leaveOut.count(f)) WriteBytes(folder / f, SkinFileData(f, std::string(name.begin(), name.end())));
}

// Below root:
//   season/01_red       installs (Big Truck / Red Line)
//   season/02_refused   its Skin.cfg lacks SkinName: the run ends early
//   season/03_missing   t10.tex.big.tga missing: copied, then rolled back
//   season/04_nocar     for a car the game does not have
//   season/readme/      no Skin.cfg: not a skin, passed over
//   season/notes.txt    a file: passed over
//   wrapped/blue_sky/   a download's wrapper folder around one skin
//   empty/              nothing in it
//   afile.txt           a file
inline void WriteWorld(const fs::path& root) {
    WriteSkinFolder(root / "season" / "01_red", SkinCfg("Big Truck", "Red Line", "red line"));
    WriteSkinFolder(root / "season" / "02_refused", "[SKINAPPEND]\r\nName=Big Truck\r\nSkinDirName=red\r\n");
    WriteSkinFolder(root / "season" / "03_missing", SkinCfg("Big Truck", "Green", "green"), {"t10.tex.big.tga"});
    WriteSkinFolder(root / "season" / "04_nocar", SkinCfg("Sprinter", "White", "white"));
    fs::create_directories(root / "season" / "readme");
    WriteBytes(root / "season" / "readme" / "t9.tex", "not a skin");
    WriteBytes(root / "season" / "notes.txt", "four skins");
    WriteSkinFolder(root / "wrapped" / "blue_sky", SkinCfg("Big Truck", "Sky", "sky"));
    fs::create_directories(root / "empty");
    WriteBytes(root / "afile.txt", "no folder");
}

inline std::string SkinFolderLine(const std::string& folder) { return "\n>>>\tSkin folder: '" + folder + "'\n"; }
inline std::string InPack(const std::string& pack, const std::string& name) { return pack + kHostSeparator + name; }
inline std::string NotAFolder(const std::string& given) { return "\n***\tERROR: '" + given + "' is not a folder!\n"; }
inline std::string HoldsNoSkin(const std::string& given) { return "\n***\tERROR: '" + given + "' holds no skin!\n"; }
inline std::string AlreadyListed(const std::string& folder) {
    return "\n***\tERROR: '" + folder + "' is already listed!\n";
}

// What a run prints after its banner up to the update's own lines.
inline std::string SkinHead(const fs::path& game, const std::string& car, const std::string& skin) {
    return "SkinFile:\t'Skin.cfg'\t( " + car + " / " + skin + " )\n\nGravelmax found:\t'" + game.string() + "'\n";
}

// 02_refused's whole run after its banner: it ends at the skin description.
const std::string kRefusedSkinCfg = "SkinFile:\t'Skin.cfg'\n\n***\tERROR: Wrong 'SkinName' key in Skin.cfg skin file !\n";

}  // namespace severalskins
