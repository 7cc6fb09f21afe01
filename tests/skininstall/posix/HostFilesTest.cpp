// The installer on a POSIX host, with what a skin folder from elsewhere (or a
// game folder) may hold that Windows users never see: symbolic links where
// the installer writes, and FIFOs where it reads. A write never goes through
// a link at the last path component (the link is replaced by a plain file,
// its target stays as it was); a FIFO counts as a file that cannot be opened,
// and no open waits on it. Each run is bounded by timeout(1), so a run that
// would hang fails instead.
//
// These cases rest on the platform layer's policy for links and FIFOs.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "InstallerFixture.h"

using namespace installertest;

namespace {

class InstallerOnPosixFiles : public Installer {
protected:
    RunResult RunBounded() {
        return RunProgram("/usr/bin/timeout", work, {{"SKINKIT_REGISTRY", registry.string()}},
                          {"20", SKININSTALL_EXE});
    }
};

TEST_F(InstallerOnPosixFiles, LinksAndFifosInTheFoldersItUses) {
    const Bytes victimData = "somebody else's file\r\n";
    const fs::path victim = root / "victim.txt";
    const fs::path target = game / "Car" / "Big_Truck" / "Single" / "txt" / "red_line";
    struct Case {
        const char* label;
        std::function<void()> plant;
        std::set<std::string> failedCopies;  // the copies that fail
        bool skinCfgMissing = false;        // the run ends at the description
    };
    auto link = [&](const fs::path& at) {
        fs::create_directories(at.parent_path());
        fs::create_symlink(victim, at);
    };
    auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0) << at; };
    const Case cases[] = {
        {"vehicle.tmp a link", [&] { link(work / "vehicle.tmp"); }, {}},
        {"Cfg/Vehicle.new a link", [&] { link(game / "Cfg" / "Vehicle.new"); }, {}},
        {"Cfg/Vehicle.old a link", [&] { link(game / "Cfg" / "Vehicle.old"); }, {}},
        {"a target skin file a link", [&] { link(target / "t9.tex"); }, {}},
        {"Skin.cfg a FIFO",
         [&] {
             fs::remove(work / "Skin.cfg");
             fifo(work / "Skin.cfg");
         },
         {}, true},
        {"t9.tex a FIFO",
         [&] {
             fs::remove(work / "t9.tex");
             fifo(work / "t9.tex");
         },
         {"t9.tex"}},
        {"Language.cod a FIFO", [&] { fifo(game / "Language.cod"); }, {}},
    };
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    const Bytes newCfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue,Red Line", "blue,red_line"))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        fs::remove_all(work);
        fs::create_directories(work);
        WriteSkin("Big Truck", "Red Line", "red line", c.failedCopies);
        WriteVehicleCfg(cfg);
        WriteBytes(victim, victimData);
        c.plant();
        const Bytes regBefore = ReadBytes(registry);

        RunResult r = RunBounded();
        EXPECT_NE(r.exitCode, 124) << "the run hung";
        EXPECT_EQ(ReadBytes(victim), victimData) << "written through the link";
        if (c.skinCfgMissing) {
            EXPECT_EQ(r.output, Banner(r.output) + "SkinFile:\t'Skin.cfg'\n\n***\tERROR: 'Skin.cfg' file not found!\n");
            EXPECT_EQ(r.exitCode, kFatalExitCode);
            EXPECT_EQ(ReadBytes(registry), regBefore);
            EXPECT_EQ(VehicleCfg(), cfg);
            continue;
        }
        const bool complete = c.failedCopies.empty();
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines(c.failedCopies) +
                                (complete ? InstalledTail("Red Line") : kCopyFailedTail));
        ExpectOrderlyEnd(r);
        EXPECT_FALSE(fs::is_symlink(work / "vehicle.tmp"));
        EXPECT_EQ(VehicleCfg(), complete ? newCfg : cfg);
        EXPECT_FALSE(fs::is_symlink(game / "Cfg" / "Vehicle.old"));
        EXPECT_EQ(VehicleOld(), cfg);
        ExpectSkinTree("Big_Truck", "red_line", c.failedCopies);
        EXPECT_FALSE(fs::is_symlink(target / "t9.tex"));
    }
}

// "C:\" names the root of drive C:; one trailing backslash is cut, and the
// paths built from "C:" lie at that root ("C:\Cfg\Vehicle.cfg"). On this host
// "C:" is a folder of that name in the working folder.
TEST_F(Installer, DriveRootInstallpathKeepsTheDrive) {
    WriteSkin("Big Truck", "Red Line", "red line");
    WriteRegistry("C:\\");
    game = work / "C:";
    fs::create_directories(game / "Cfg");
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    WriteVehicleCfg(cfg);

    RunResult r = Run();
    EXPECT_EQ(r.output, Banner(r.output) + "SkinFile:\t'Skin.cfg'\t( Big Truck / Red Line )\n" +
                            "\nGravelmax found:\t'C:'\n" + kUpdated + CopyLines() + InstalledTail("Red Line"));
    ExpectOrderlyEnd(r);
    EXPECT_EQ(VehicleOld(), cfg);
    ExpectSkinTree("Big_Truck", "red_line");
}

}  // namespace
