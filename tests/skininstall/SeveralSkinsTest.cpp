// skininstall with skin folders given: a season pack, a wrapper folder, what
// is no skin, help and wrong options, a skin given twice. Each case starts
// from the same game; the console is compared byte for byte, with the
// summary, the exit code and the game's Vehicle.cfg.
#include <gtest/gtest.h>

#include "SeveralSkins.h"

namespace {

using namespace severalskins;

const std::string kUsage =
    "Usage: skininstall [FOLDER...]\n"
    "\n"
    "Installs car skins into Gravelmax.\n"
    "\n"
    "  skininstall            installs the skin of the working folder\n"
    "  skininstall FOLDER...  installs the skin of each FOLDER; a FOLDER without\n"
    "                         Skin.cfg is a pack: each of its folders holding one\n"
    "                         is installed, in the order of their names\n"
    "  skininstall --help     shows this text (also -h, and /? on Windows)\n"
    "\n"
    "With FOLDERs the exit code is 0 when every skin was installed, else 1.\n"
    "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";

class SeveralSkins : public Installer {
protected:
    RunResult Install(const std::vector<std::string>& args) {
        return RunWithRegistryFileAndArgs(SKININSTALL_EXE, root.path(), registry, {kGameKey}, args);
    }

    // The whole season pack, after the banner and before the summary.
    std::string SeasonLines(const std::string& pack) const {
        return SkinFolderLine(InPack(pack, "01_red")) + SkinHead(game, "Big Truck", "Red Line") + kUpdated +
               CopyLines() + InstalledTail("Red Line") +                                   //
               SkinFolderLine(InPack(pack, "02_refused")) + kRefusedSkinCfg +               //
               SkinFolderLine(InPack(pack, "03_missing")) + SkinHead(game, "Big Truck", "Green") + kUpdated +
               CopyLines({"t10.tex.big.tga"}) + kCopyFailedTail +                          //
               SkinFolderLine(InPack(pack, "04_nocar")) + SkinHead(game, "Sprinter", "White") +
               "\n***\tERROR: 'Sprinter' car not found!\n" + kRefusedTail;
    }
};

const Bytes kWithRed = JoinSections({Section(0, CarKeys("Big Truck", "Blue,Red Line", "blue,red_line"))});
const Bytes kWithSky = JoinSections({Section(0, CarKeys("Big Truck", "Blue,Sky", "blue,sky"))});

TEST_F(SeveralSkins, FoldersGivenToTheInstaller) {
    WriteWorld(root.path());
    const std::string sky = SkinFolderLine(InPack("wrapped", "blue_sky")) + SkinHead(game, "Big Truck", "Sky") +
                            kUpdated + CopyLines() + InstalledTail("Sky");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string lines;  // after the banner, the summary included
        int exitCode;
        Bytes vehicleCfg;
    };
    const Case cases[] = {
        {"season pack", {"season"}, SeasonLines("season") + "\n1 of 4 skins installed.\n", 1, kWithRed},
        {"pack named with a separator at its end",
         {std::string("season") + kHostSeparator},
         SeasonLines("season") + "\n1 of 4 skins installed.\n",
         1,
         kWithRed},
        {"wrapper folder", {"wrapped"}, sky + "\n1 of 1 skins installed.\n", 0, kWithSky},
        {"one skin folder", {InPack("wrapped", "blue_sky")},
         SkinFolderLine(InPack("wrapped", "blue_sky")) + SkinHead(game, "Big Truck", "Sky") + kUpdated + CopyLines() +
             InstalledTail("Sky") + "\n1 of 1 skins installed.\n",
         0,
         kWithSky},
        {"folder that does not exist", {"missing"}, NotAFolder("missing") + "\n0 of 1 skins installed.\n", 1,
         StartingCfg()},
        {"file given as folder", {"afile.txt"}, NotAFolder("afile.txt") + "\n0 of 1 skins installed.\n", 1,
         StartingCfg()},
        {"empty folder", {"empty"}, HoldsNoSkin("empty") + "\n0 of 1 skins installed.\n", 1, StartingCfg()},
        {"same skin twice", {"wrapped", InPack("wrapped", "blue_sky")},
         sky + AlreadyListed(InPack("wrapped", "blue_sky")) + "\n1 of 2 skins installed.\n", 1, kWithSky},
        {"all of them in turn",
         {"missing", "wrapped", "empty", "season", "afile.txt"},
         NotAFolder("missing") + sky + HoldsNoSkin("empty") + SeasonLines("season") + NotAFolder("afile.txt") +
             "\n2 of 8 skins installed.\n",
         1,
         JoinSections({Section(0, CarKeys("Big Truck", "Blue,Sky,Red Line", "blue,sky,red_line"))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteVehicleCfg(StartingCfg());

        const RunResult r = Install(c.args);
        EXPECT_EQ(r.output, Banner(r.output) + c.lines);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(VehicleCfg(), c.vehicleCfg);
        for (const char* folder : {"season/01_red", "season/03_missing", "wrapped/blue_sky"})
            EXPECT_FALSE(fs::exists(root / folder / "vehicle.tmp")) << folder;
    }
}

// Help and wrong options print the usage text and change nothing anywhere:
// no skin is installed, whatever else the line names.
TEST_F(SeveralSkins, HelpAndWrongOptionsDoNothing) {
    WriteWorld(root.path());
    WriteVehicleCfg(StartingCfg());
    struct Case {
        std::vector<std::string> args;
        bool banner;  // the output begins with the banner
        std::string output;
        int exitCode;
    };
    const Case cases[] = {
        {{"--help"}, false, kUsage, 0},
        {{"-h"}, false, kUsage, 0},
        {{"season", "-h"}, false, kUsage, 0},
        // Elsewhere "/?" names a folder, which does not exist.
        {{"/?"}, !kSlashQuestionIsHelp,
         kSlashQuestionIsHelp ? kUsage : NotAFolder("/?") + "\n0 of 1 skins installed.\n",
         kSlashQuestionIsHelp ? 0 : 1},
        {{"-x"}, false, kUsage, 2},
        {{"season", "--force"}, false, kUsage, 2},
        {{"--help", "-"}, false, kUsage, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto before = ScratchTree();
        const RunResult r = Install(c.args);
        EXPECT_EQ(r.output, (c.banner ? Banner(r.output) : std::string()) + c.output);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

}  // namespace

namespace {

// A pack's skin folder named outside the ANSI code page (Greek, Cyrillic):
// it is found and entered whole, and its name is printed as every path is:
// on Windows in the ANSI code page, "?" for each letter it lacks; elsewhere
// in UTF-8.
TEST_F(SeveralSkins, SkinFolderNamedOutsideTheCodePage) {
    const fs::path folder = root / "intl" / fs::path(u8"\u03a9mega_\u0416uk");
    WriteSkinFolder(folder, SkinCfg("Big Truck", "Omega", "omega"));
    WriteVehicleCfg(StartingCfg());

    const RunResult r = Install({"intl"});

    const std::string shown = kPathsShownInAnsiCodePage ? "?mega_?uk" : "\xce\xa9mega_\xd0\x96uk";
    EXPECT_EQ(r.output, Banner(r.output) + SkinFolderLine(InPack("intl", shown)) +
                            SkinHead(game, "Big Truck", "Omega") + kUpdated + CopyLines() + InstalledTail("Omega") +
                            "\n1 of 1 skins installed.\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys("Big Truck", "Blue,Omega", "blue,omega"))}));
    EXPECT_FALSE(fs::exists(folder / "vehicle.tmp"));
}

}  // namespace
