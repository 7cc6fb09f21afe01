// One installation per game at a time: a run holds the lock of the game's
// Cfg folder from before it reads Vehicle.cfg until its copies (or its
// rollback) are done. Another run waits up to 10 s for it, then refuses
// without touching anything, the "vehicle.tmp" of the skin folder included
// (the holder may be writing it). Two runs started together both install.
#include <chrono>
#include <thread>

#include "HostHelpers.h"
#include "InstallerFixture.h"

using namespace installertest;

namespace {

// The test holds the game's lock as another run would; the run waits for it.
// A lock held past the wait is the remover tests' case
// (BothProgramsWaitForTheGameLockThenRefuse), so one 10 s wait covers both
// programs.
TEST_F(Installer, SecondRunWaitsForTheGamesLock) {
    struct Case {
        const char* label;
        int releaseAfterMs;  // -1: held until the run has ended
    };
    const Case cases[] = {{"given back after a second", 1000}};
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    const Bytes otherTemp = "another run's new configuration\r\n";
    using Clock = std::chrono::steady_clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        WriteVehicleCfg(cfg);
        WriteBytes(work / "vehicle.tmp", otherTemp);

        bool stillHeld = false;
        FolderLock* lock = LockFolder((game / "Cfg").string().c_str(), 0, stillHeld);
        ASSERT_NE(lock, nullptr);
        std::thread release;
        if (c.releaseAfterMs >= 0)
            release = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
                UnlockFolder(lock);
            });
        const Clock::time_point start = Clock::now();
        RunResult r = Run();
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (release.joinable())
            release.join();
        else
            UnlockFolder(lock);

        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Marker(), std::optional<std::string>("IGEN :)"));
        if (c.releaseAfterMs < 0) {
            EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") +
                                    "\n***\tERROR: another skin installation is running on this game!\n" +
                                    kRefusedTail);
            EXPECT_GE(waited, 9500);
            EXPECT_EQ(VehicleCfg(), cfg);
            EXPECT_FALSE(HasBackup());
            EXPECT_EQ(ReadBytes(work / "vehicle.tmp"), otherTemp);
            ExpectNoSkinTree();
        } else {
            EXPECT_EQ(r.output,
                      Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines() + InstalledTail("Red Line"));
            EXPECT_GE(waited, c.releaseAfterMs - 100);
            ExpectOrderlyEnd(r);
            EXPECT_EQ(VehicleOld(), cfg);
            ExpectSkinTree("Big_Truck", "red_line");
        }
    }
}

// Two skin folders installed on one car at the same time, again and again:
// both runs install, both skins are listed (in the order the runs got the
// lock), and the backup is the whole configuration the second run found.
TEST_F(Installer, TwoInstallersAtOnceBothInstall) {
    const fs::path other = root / "skin2";
    const std::string car0 = Section(0, CarKeys("Buggy", "Red", "red", "1"));
    const Bytes cfg = JoinSections({car0, Section(1, CarKeys("Big Truck", "Blue", "blue", "2"))});
    auto with = [&](const std::string& colours, const std::string& dirs) {
        return JoinSections({car0, Section(1, CarKeys("Big Truck", "Blue," + colours, "blue," + dirs, "2"))});
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        FreshGame();
        fs::remove_all(other);
        fs::create_directories(other);
        WriteSkin("Big Truck", "Red Line", "red line");
        for (const auto& e : fs::directory_iterator(work)) fs::copy_file(e.path(), other / e.path().filename());
        WriteBytes(other / "Skin.cfg", SkinCfg("Big Truck", "Night", "night"));
        WriteVehicleCfg(cfg);

        std::vector<RunResult> r = RunTogetherWithRegistryFile(SKININSTALL_EXE, {work, other}, registry, {kGameKey});
        EXPECT_EQ(r[0].output,
                  Head(r[0].output, "Big Truck", "Red Line") + kUpdated + CopyLines() + InstalledTail("Red Line"));
        EXPECT_EQ(r[1].output, Head(r[1].output, "Big Truck", "Night") + kUpdated + CopyLines() + InstalledTail("Night"));
        EXPECT_EQ(r[0].exitCode, 0);
        EXPECT_EQ(r[1].exitCode, 0);
        const Bytes live = VehicleCfg();
        if (live == with("Red Line,Night", "red_line,night"))
            EXPECT_EQ(VehicleOld(), with("Red Line", "red_line"));
        else if (live == with("Night,Red Line", "night,red_line"))
            EXPECT_EQ(VehicleOld(), with("Night", "night"));
        else
            ADD_FAILURE() << "Vehicle.cfg lists not both skins:\n" << live;
        ExpectSkinTree("Big_Truck", "red_line");  // the files of the first skin folder
        EXPECT_FALSE(fs::exists(work / "vehicle.tmp"));
        EXPECT_FALSE(fs::exists(other / "vehicle.tmp"));
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
    }
}

}  // namespace
