// skinremove with skin folders given: the season pack that the installer
// took in one run comes out again in one run; help removes nothing.
#include <gtest/gtest.h>

#include "RemoverFixture.h"
#include "SeveralSkins.h"

namespace {

using namespace removertest;
using namespace severalskins;

class SeveralRemoved : public Remover {
protected:
    RunResult RunWith(const char* program, const std::vector<std::string>& args) {
        return RunWithRegistryFileAndArgs(program, root.path(), registry, {kGameKey}, args);
    }
};

// The pack in, then out: only 01_red was installed, so only it comes out;
// the others end as a run of their own would end in their folders.
TEST_F(SeveralRemoved, SeasonPackInAndOut) {
    WriteWorld(root.path());
    WriteVehicleCfg(StartingCfg());
    const RunResult in = RunWith(SKININSTALL_EXE, {"season"});
    ASSERT_EQ(in.exitCode, 1);
    const Bytes installed = VehicleCfg();
    ASSERT_NE(installed, StartingCfg());

    const RunResult r = RunWith(SKINREMOVE_EXE, {"season"});
    const std::string lines =
        SkinFolderLine(InPack("season", "01_red")) + SkinHead(game, "Big Truck", "Red Line") + kUpdated +
        RemoveLines() + RemovedTail("Red Line") +                                                   //
        SkinFolderLine(InPack("season", "02_refused")) + kRefusedSkinCfg +                           //
        SkinFolderLine(InPack("season", "03_missing")) + SkinHead(game, "Big Truck", "Green") +
        "\n***\tERROR: the 'Green' skin is not installed on the 'Big Truck' car!\n" + kNotRemovedTail +  //
        SkinFolderLine(InPack("season", "04_nocar")) + SkinHead(game, "Sprinter", "White") +
        "\n***\tERROR: 'Sprinter' car not found!\n" + kNotRemovedTail + "\n1 of 4 skins removed.\n";
    EXPECT_EQ(r.output, Banner(r.output, kRemoverTitle) + lines);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(VehicleCfg(), StartingCfg());
    EXPECT_EQ(VehicleOld(), installed);
    EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", true)));
    EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", false)));
}

// A wrapper folder in and out: every skin counted, exit code 0.
TEST_F(SeveralRemoved, WrapperFolderInAndOut) {
    WriteWorld(root.path());
    WriteVehicleCfg(StartingCfg());
    ASSERT_EQ(RunWith(SKININSTALL_EXE, {"wrapped"}).exitCode, 0);

    const RunResult r = RunWith(SKINREMOVE_EXE, {"wrapped"});
    EXPECT_EQ(r.output, Banner(r.output, kRemoverTitle) + SkinFolderLine(InPack("wrapped", "blue_sky")) +
                            SkinHead(game, "Big Truck", "Sky") + kUpdated + RemoveLines() + RemovedTail("Sky") +
                            "\n1 of 1 skins removed.\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(VehicleCfg(), StartingCfg());
}

// Asking for help in an installed skin's folder (which used to remove it)
// prints the usage text and removes nothing.
TEST_F(SeveralRemoved, HelpRemovesNothing) {
    const Bytes cfg = ListedAndInPlace("Blue,Red Line", "blue,red_line");
    const std::string usage =
        "Usage: skinremove [FOLDER...]\n"
        "\n"
        "Takes car skins out of Gravelmax again.\n"
        "\n"
        "  skinremove             removes the skin of the working folder\n"
        "  skinremove FOLDER...   removes the skin of each FOLDER; a FOLDER without\n"
        "                         Skin.cfg is a pack: each of its folders holding one\n"
        "                         is removed, in the order of their names\n"
        "  skinremove --help      shows this text (also -h, and /? on Windows)\n"
        "\n"
        "With FOLDERs the exit code is 0 when every skin was removed, else 1.\n"
        "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";
    struct Case {
        const char* arg;
        int exitCode;
    };
    for (const Case& c : {Case{"--help", 0}, Case{"-h", 0}, Case{"-y", 2}}) {
        SCOPED_TRACE(c.arg);
        const auto before = ScratchTree();
        const RunResult r = RunWithRegistryFileAndArgs(SKINREMOVE_EXE, work, registry, {kGameKey}, {c.arg});
        EXPECT_EQ(r.output, usage);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
        EXPECT_EQ(VehicleCfg(), cfg);
    }
}

}  // namespace
