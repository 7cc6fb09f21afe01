// The native installer and remover with the game in a Wine prefix.
//
// The real prefix is made by Wine once for this program (make-wine-prefix.sh,
// a CTest fixture; the cases take turns in it): the game is found through
// WINEPREFIX, on drive_c or on a d: that dosdevices maps, and the runs
// change the game byte for byte as the runs with the kit's REGEDIT4 file do;
// the marker goes into system.reg with every other byte kept, Wine reads it
// back, and nothing is written while the prefix's wineserver runs.
//
// Which registry a run takes, with prefixes laid out by hand in a scratch
// home as each launcher keeps them: two prefixes holding the game, WINEPREFIX
// over the launchers' places, the kit's own file over both, a prefix that
// cannot be read. And names as Wine stores them: the game's bytes (code page
// 1252) as UTF-8 on disk, matched in any letter case.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "RemoverFixture.h"

using namespace removertest;

namespace {

const fs::path kPrefix = WINE_PREFIX_DIR;
const std::string kInstallLine = "\"Installpath\"=\"C:\\\\Games\\\\Gravelmax\"\n";
const std::string kMarkerLine = "\"Brisqueval\"=\"IGEN :)\"\n";
const std::string kSeveral =
    "\n***\tERROR: Gravelmax is installed in more than one Wine prefix; set WINEPREFIX to one of them:\n";

// Every entry below dir: "name/" for a folder, the bytes of a plain file,
// "<other>" for anything else (a FIFO is never opened).
std::map<std::string, Bytes> Tree(const fs::path& dir) {
    std::map<std::string, Bytes> tree;
    if (!fs::exists(dir)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_directory()) tree[name + "/"] = "";
        else if (e.is_regular_file()) tree[name] = ReadBytes(e.path());
        else tree[name] = "<other>";
    }
    return tree;
}

// Writes the file, making the folders it lies in.
void Put(const fs::path& file, const Bytes& data) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, data);
}

// The names of a Tree, for messages (the bytes of big files would drown them).
std::string Names(const std::map<std::string, Bytes>& tree) {
    std::string names;
    for (const auto& [name, bytes] : tree) names += name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return names;
}

// Where two texts part, for messages: a real system.reg holds tens of
// thousands of lines, too many for a line-by-line difference.
std::string WhereTheyDiffer(const Bytes& got, const Bytes& want) {
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t from = at < 80 ? 0 : at - 80;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(at) + ":\n[" + got.substr(from, 200) + "]\nexpected:\n[" + want.substr(from, 200) + "]";
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A system.reg as Wine writes one, its game key holding installPath (in the
// 32-bit view of a win64 prefix).
std::string WineSystemReg(const std::string& installPath) {
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
           "[Software\\\\Wow6432Node\\\\Tarnwick\\\\Gravelmax] 1734567890\n#time=1db4f2a6c3e8d00\n"
           "\"Installpath\"=\"" + ReplaceAll(installPath, "\\", "\\\\") + "\"\n";
}

class WinePrefixGame : public Remover {
protected:
    ScratchDir home;
    fs::path config = home / "config";
    fs::path kitFile = config / "gravelmax-skinkit" / "registry.reg";
    const Bytes cfg = JoinSections({Section(0, CarKeys("Sprinter", "White", "white", "1")),
                                    Section(1, CarKeys("Big Truck", "Blue", "blue", "2"))});

    // Runs program in the skin folder with the scratch home and, unless
    // empty, WINEPREFIX.
    RunResult RunIn(const std::string& program, const std::string& winePrefix) const {
        std::vector<std::pair<std::string, std::string>> env = {{"HOME", home.path().string()},
                                                                {"XDG_CONFIG_HOME", config.string()}};
        if (!winePrefix.empty()) env.emplace_back("WINEPREFIX", winePrefix);
        return RunProgram(program, work, env);
    }

    int Wine(const std::string& command) const {
        const std::string line = "WINEPREFIX='" + kPrefix.string() +
                                 "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + command +
                                 " >/dev/null 2>&1";
        return std::system(line.c_str());
    }

    // The shared prefix as Wine made it, with no game folder and no d:.
    bool FreshPrefix() const {
        if (!fs::exists(kPrefix / "system.reg.made")) return false;
        Put(kPrefix / "system.reg", ReadBytes(kPrefix / "system.reg.made"));
        fs::remove_all(kPrefix / "drive_c" / "Games");
        fs::remove(kPrefix / "dosdevices" / "d:");
        return true;
    }

    // A made-up prefix at folder: system.reg (text) and drive_c holding the
    // game folder Games\Gravelmax with the test's Vehicle.cfg.
    void FakePrefix(const fs::path& folder, const std::string& text) const {
        Put(folder / "system.reg", text);
        Put(folder / "drive_c" / "Games" / "Gravelmax" / "Cfg" / "Vehicle.cfg", cfg);
    }

    std::string Installed(const RunResult& r, const std::string& folder) const {
        return Banner(r.output) + "SkinFile:\t'Skin.cfg'\t( " + kCar + " / " + kSkin + " )\n" +
               "\nGravelmax found:\t'" + folder + "'\n" + kUpdated + CopyLines() + InstalledTail(kSkin);
    }
};

// ---------------------------------------------------------------------------
// A real prefix

struct PlaceCase {
    const char* label;
    const char* installPath;  // "" keeps the one Wine stored
    bool onD;                 // the game lies on a d: that dosdevices maps
};

// The same skin installed and removed in a game found through the kit's
// REGEDIT4 file and in one found through WINEPREFIX: the same console text
// (but the folder), the same Vehicle.cfg, backup and files, byte for byte.
TEST_F(WinePrefixGame, InstallAndRemoveAsWithTheRegistryFile) {
    if (!FreshPrefix()) GTEST_SKIP() << "no Wine prefix was made (wine is not installed)";
    const PlaceCase cases[] = {
        {"drive_c, as Wine stored it", "", false},
        {"d: mapped by dosdevices", "D:\\Games\\Gravelmax", true},
    };
    const fs::path dDrive = root / "d-drive";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(kCar, kSkin, "red line");
        WriteVehicleCfg(cfg);
        const RunResult refInstall = Run();
        ASSERT_EQ(refInstall.output, Installed(refInstall, game.string()));
        const Bytes refCfg = VehicleCfg(), refOld = VehicleOld();
        const auto refTree = Tree(game / "Car");
        const RunResult refRemove = Remove();
        const Bytes refCfgAfter = VehicleCfg(), refOldAfter = VehicleOld();
        const auto refTreeAfter = Tree(game / "Car");

        ASSERT_TRUE(FreshPrefix());
        std::string made = ReadBytes(kPrefix / "system.reg.made");
        if (c.installPath[0] != '\0') {
            made = ReplaceAll(made, kInstallLine,
                              "\"Installpath\"=\"" + ReplaceAll(c.installPath, "\\", "\\\\") + "\"\n");
            Put(kPrefix / "system.reg", made);
        }
        fs::remove_all(dDrive);
        if (c.onD) fs::create_directory_symlink(dDrive, kPrefix / "dosdevices" / "d:");
        const fs::path wineGame = (c.onD ? dDrive : kPrefix / "drive_c") / "Games" / "Gravelmax";
        Put(wineGame / "Cfg" / "Vehicle.cfg", cfg);

        const RunResult install = RunIn(SKININSTALL_EXE, kPrefix.string());
        ASSERT_EQ(install.output, ReplaceAll(refInstall.output, game.string(), wineGame.string()));
        EXPECT_EQ(install.exitCode, refInstall.exitCode);
        EXPECT_EQ(ReadBytes(wineGame / "Cfg" / "Vehicle.cfg"), refCfg);
        EXPECT_EQ(ReadBytes(wineGame / "Cfg" / "Vehicle.old"), refOld);
        EXPECT_TRUE(Tree(wineGame / "Car") == refTree) << Names(Tree(wineGame / "Car"));
        // The marker right after the game's Installpath, every other byte kept.
        const std::string installLine = c.installPath[0] != '\0'
                                            ? "\"Installpath\"=\"" + ReplaceAll(c.installPath, "\\", "\\\\") + "\"\n"
                                            : kInstallLine;
        const std::size_t at = made.find(installLine);
        ASSERT_NE(at, std::string::npos);
        const std::string marked = std::string(made).insert(at + installLine.size(), kMarkerLine);
        EXPECT_TRUE(ReadBytes(kPrefix / "system.reg") == marked)
            << WhereTheyDiffer(ReadBytes(kPrefix / "system.reg"), marked);

        const RunResult remove = RunIn(SKINREMOVE_EXE, kPrefix.string());
        EXPECT_EQ(remove.output, ReplaceAll(refRemove.output, game.string(), wineGame.string()));
        EXPECT_EQ(remove.exitCode, refRemove.exitCode);
        EXPECT_EQ(ReadBytes(wineGame / "Cfg" / "Vehicle.cfg"), refCfgAfter);
        EXPECT_EQ(ReadBytes(wineGame / "Cfg" / "Vehicle.old"), refOldAfter);
        EXPECT_TRUE(Tree(wineGame / "Car") == refTreeAfter) << Names(Tree(wineGame / "Car"));
        EXPECT_TRUE(ReadBytes(kPrefix / "system.reg") == marked)
            << WhereTheyDiffer(ReadBytes(kPrefix / "system.reg"), marked);
        EXPECT_FALSE(fs::exists(kitFile));
    }
    FreshPrefix();
}

// Wine itself reads the marker back.
TEST_F(WinePrefixGame, WineReadsTheMarker) {
    if (!FreshPrefix()) GTEST_SKIP() << "no Wine prefix was made (wine is not installed)";
    WriteSkin(kCar, kSkin, "red line");
    const fs::path wineGame = kPrefix / "drive_c" / "Games" / "Gravelmax";
    Put(wineGame / "Cfg" / "Vehicle.cfg", cfg);
    const RunResult run = RunIn(SKININSTALL_EXE, kPrefix.string());
    EXPECT_EQ(run.output, Installed(run, wineGame.string()));
    EXPECT_EQ(Wine("wine reg query 'HKLM\\Software\\Tarnwick\\Gravelmax' /v Brisqueval /reg:32 | grep -q 'IGEN :)'"),
              0);
    Wine("wineserver -w");
    FreshPrefix();
}

// While the prefix's wineserver runs, system.reg is not written, not even
// replaced by the same bytes; the run itself goes on, and prints nothing of it.
TEST_F(WinePrefixGame, LeavesSystemRegAloneWhileTheWineserverRuns) {
    if (!FreshPrefix()) GTEST_SKIP() << "no Wine prefix was made (wine is not installed)";
    WriteSkin(kCar, kSkin, "red line");
    const fs::path wineGame = kPrefix / "drive_c" / "Games" / "Gravelmax";
    Put(wineGame / "Cfg" / "Vehicle.cfg", cfg);
    ASSERT_EQ(Wine("wineserver -p"), 0);
    const std::string before = ReadBytes(kPrefix / "system.reg");
    struct stat old {};
    ASSERT_EQ(::stat((kPrefix / "system.reg").c_str(), &old), 0);
    const RunResult run = RunIn(SKININSTALL_EXE, kPrefix.string());
    EXPECT_EQ(run.output, Installed(run, wineGame.string()));
    EXPECT_TRUE(ReadBytes(kPrefix / "system.reg") == before) << WhereTheyDiffer(ReadBytes(kPrefix / "system.reg"), before);
    struct stat now {};
    ASSERT_EQ(::stat((kPrefix / "system.reg").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_FALSE(fs::exists(kitFile));
    Wine("wineserver -k");
    Wine("wineserver -w");
    FreshPrefix();
}

// ---------------------------------------------------------------------------
// Which registry a run takes

// Two prefixes hold the game: both named in the order they are looked at,
// the run ends as for a game not installed, no prefix and no game is
// written, and the marker goes to the kit's own file.
TEST_F(WinePrefixGame, TwoPrefixesAreNamedAndNothingIsWrittenInThem) {
    const fs::path wine = home / ".wine";
    const fs::path steam = home / ".local/share/Steam/steamapps/compatdata/2051620/pfx";
    FakePrefix(wine, WineSystemReg("C:\\Games\\Gravelmax"));
    FakePrefix(steam, WineSystemReg("C:\\Games\\Gravelmax"));
    WriteSkin(kCar, kSkin, "red line");
    const auto before = Tree(home.path());

    const RunResult r = RunIn(SKININSTALL_EXE, "");
    EXPECT_EQ(r.output, Banner(r.output) + kSeveral + "\t'" + wine.string() + "'\n\t'" + steam.string() + "'\n\n");
    EXPECT_EQ(r.exitCode, 0);
    auto after = Tree(home.path());
    EXPECT_EQ(after.count("config/gravelmax-skinkit/registry.reg"), 1u);
    EXPECT_EQ(RegistryValue(kitFile, kGameKey, "Brisqueval"), std::optional<std::string>("IGEN :)"));
    EXPECT_EQ(RegistryValue(kitFile, kGameKey, "Installpath"), std::nullopt);
    after.erase("config/gravelmax-skinkit/registry.reg");
    after.erase("config/gravelmax-skinkit/");
    after.erase("config/");
    EXPECT_EQ(after, before);

    const RunResult removal = RunIn(SKINREMOVE_EXE, "");
    EXPECT_NE(removal.output.find(kSeveral + "\t'" + wine.string() + "'\n\t'" + steam.string() + "'\n\n"),
              std::string::npos)
        << removal.output;
}

struct ChoiceCase {
    const char* label;
    bool kitFileHoldsGame;  // the kit's own file names a game folder of the host
    bool winePrefixSet;     // WINEPREFIX names a prefix outside the home
    bool unreadableWine;    // ~/.wine/system.reg is a FIFO (no file that can be read)
    const char* chosen;     // "kit", "given", "steam"
};

// The first place that holds the game is the one used; the others are not
// written.
TEST_F(WinePrefixGame, TheFirstPlaceThatHoldsTheGameIsUsed) {
    const ChoiceCase cases[] = {
        {"WINEPREFIX over the launchers' places", false, true, false, "given"},
        {"the kit's own file over WINEPREFIX and the launchers' places", true, true, false, "kit"},
        {"an unreadable ~/.wine is passed over", false, false, true, "steam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(home.path());
        fs::create_directories(home.path());
        FreshGame();
        WriteVehicleCfg(cfg);
        const fs::path given = root / "given-prefix";
        const fs::path steam = home / ".steam/steam/steamapps/compatdata/2051620/pfx";
        const fs::path wine = home / ".wine";
        fs::remove_all(given);
        FakePrefix(given, WineSystemReg("C:\\Games\\Gravelmax"));
        FakePrefix(steam, WineSystemReg("C:\\Games\\Gravelmax"));
        if (c.unreadableWine) {
            fs::create_directories(wine / "drive_c");
            ASSERT_EQ(::mkfifo((wine / "system.reg").c_str(), 0644), 0);
        } else {
            FakePrefix(wine, WineSystemReg("C:\\Games\\Gravelmax"));
        }
        if (c.kitFileHoldsGame)
            Put(kitFile, "REGEDIT4\n\n[" + std::string(kGameKey) + "]\n\"Installpath\"=\"" +
                                    RegEscape(game.string()) + "\"\n");
        WriteSkin(kCar, kSkin, "red line");
        const auto givenBefore = Tree(given), homeBefore = Tree(home.path());

        const RunResult r = RunIn(SKININSTALL_EXE, c.winePrefixSet ? given.string() : "");
        const std::string which = c.chosen;
        const fs::path used = which == "kit"     ? game
                              : which == "given" ? given / "drive_c/Games/Gravelmax"
                                                 : steam / "drive_c/Games/Gravelmax";
        EXPECT_EQ(r.output, Installed(r, used.string()));
        EXPECT_NE(ReadBytes(used / "Cfg" / "Vehicle.cfg"), cfg);
        // The chosen registry holds the marker; the others are as they were.
        const std::string marked = WineSystemReg("C:\\Games\\Gravelmax") + kMarkerLine;
        EXPECT_EQ(ReadBytes(given / "system.reg"),
                  which == "given" ? marked : givenBefore.at("system.reg"));
        EXPECT_EQ(ReadBytes(steam / "system.reg"), which == "steam" ? marked : WineSystemReg("C:\\Games\\Gravelmax"));
        if (!c.unreadableWine) {
            EXPECT_EQ(ReadBytes(wine / "system.reg"), homeBefore.at(".wine/system.reg"));
        }
        EXPECT_EQ(RegistryValue(kitFile, kGameKey, "Brisqueval"),
                  which == "kit" ? std::optional<std::string>("IGEN :)") : std::nullopt);
        if (which != "kit") {
            EXPECT_EQ(VehicleCfg(), cfg);
        }
        if (which != "given") {
            EXPECT_EQ(ReadBytes(given / "drive_c/Games/Gravelmax/Cfg/Vehicle.cfg"), cfg);
        }
    }
}

// The README's command that picks one of several prefixes, as it stands
// there (the Steam app's number filled in), run by the shell.
TEST_F(WinePrefixGame, TheReadmeCommandPicksOnePrefix) {
    const std::string readme = ReadBytes(README_FILE);
    const std::size_t at = readme.find("WINEPREFIX=~/.local/share/Steam/");
    ASSERT_NE(at, std::string::npos);
    const std::string command = ReplaceAll(readme.substr(at, readme.find('\n', at) - at), "<appid>", "2051620");
    ASSERT_EQ(command, "WINEPREFIX=~/.local/share/Steam/steamapps/compatdata/2051620/pfx skininstall");
    const fs::path steam = home / ".local/share/Steam/steamapps/compatdata/2051620/pfx";
    FakePrefix(home / ".wine", WineSystemReg("C:\\Games\\Gravelmax"));
    FakePrefix(steam, WineSystemReg("C:\\Games\\Gravelmax"));
    WriteSkin(kCar, kSkin, "red line");

    const std::string programs = fs::path(SKININSTALL_EXE).parent_path().string();
    const char* path = std::getenv("PATH");
    const RunResult r = RunProgram("/bin/sh", work,
                                   {{"HOME", home.path().string()},
                                    {"XDG_CONFIG_HOME", config.string()},
                                    {"PATH", programs + ":" + (path != nullptr ? path : "/usr/bin:/bin")}},
                                   {"-c", command});
    EXPECT_EQ(r.output, Installed(r, (steam / "drive_c/Games/Gravelmax").string()));
    EXPECT_EQ(ReadBytes(steam / "system.reg"), WineSystemReg("C:\\Games\\Gravelmax") + kMarkerLine);
    EXPECT_EQ(ReadBytes(home / ".wine/system.reg"), WineSystemReg("C:\\Games\\Gravelmax"));
}

// ---------------------------------------------------------------------------
// Names as Wine stores them

// A skin folder and a car named with "é" (code page 1252 in Skin.cfg and
// Vehicle.cfg) land under UTF-8 names; the car's folder, already there as
// "CAFÉ", is found in that other letter case, not made a second time.
TEST_F(WinePrefixGame, NamesAreUtf8OnDiskAndMatchedInAnyLetterCase) {
    const fs::path prefix = root / "prefix";
    FakePrefix(prefix, WineSystemReg("C:\\Games\\Gravelmax"));
    const fs::path wineGame = prefix / "drive_c/Games/Gravelmax";
    const Bytes cafeCfg = JoinSections({Section(0, CarKeys("Caf\xe9", "Blue", "blue", "1"))});
    Put(wineGame / "Cfg" / "Vehicle.cfg", cafeCfg);
    fs::create_directories(wineGame / "Car" / "CAF\xc3\x89" / "Single");
    WriteSkin("Caf\xe9", "R\xe9glisse", "r\xe9glisse");

    const RunResult r = RunIn(SKININSTALL_EXE, prefix.string());
    EXPECT_EQ(r.output, Banner(r.output) + "SkinFile:\t'Skin.cfg'\t( Caf\xe9 / R\xe9glisse )\n" +
                            "\nGravelmax found:\t'" + wineGame.string() + "'\n" + kUpdated + CopyLines() +
                            InstalledTail("R\xe9glisse"));
    std::map<std::string, Bytes> expected = {{"CAF\xc3\x89/", ""}, {"CAF\xc3\x89/Single/", ""}};
    for (const auto& row : kCopies) {
        const std::string part = row.single ? "Single" : "Multi";
        expected["CAF\xc3\x89/" + part + "/"] = "";
        expected["CAF\xc3\x89/" + part + "/txt/"] = "";
        expected["CAF\xc3\x89/" + part + "/txt/r\xc3\xa9glisse/"] = "";
        expected["CAF\xc3\x89/" + part + "/txt/r\xc3\xa9glisse/" + row.name] = skinData[row.name];
    }
    EXPECT_TRUE(Tree(wineGame / "Car") == expected) << Names(Tree(wineGame / "Car"));

    // The remover finds them by the same names and leaves the car's folders.
    const RunResult removal = RunIn(SKINREMOVE_EXE, prefix.string());
    EXPECT_EQ(removal.output,
              ReplaceAll(RemoverHead(removal.output, "Caf\xe9", "R\xe9glisse"), game.string(), wineGame.string()) +
                  kUpdated + RemoveLines() + RemovedTail("R\xe9glisse"));
    EXPECT_EQ(ReadBytes(wineGame / "Cfg" / "Vehicle.cfg"), cafeCfg);
    EXPECT_FALSE(fs::exists(wineGame / "Car" / "CAF\xc3\x89" / "Single" / "txt" / "r\xc3\xa9glisse"));
    EXPECT_FALSE(fs::exists(wineGame / "Car" / "CAF\xc3\x89" / "Multi" / "txt" / "r\xc3\xa9glisse"));
}

}  // namespace
