// The installer under injected file faults. The built installer runs with
// the test's fault injector preloaded (FaultInject.cpp, the fault_inject
// library): named opens are refused, or their streams pass a given number of
// bytes and then fail as on a full disk (writes) or a bad sector (reads).
// The faults a file size limit or a folder in the way cannot single out are
// made here: the disk filling up while the live configuration itself is
// written, the vehicle.tmp read back falling short, and a rollback that
// cannot copy the backup back.
//
// Each run checks the console byte for byte, the live configuration byte for
// byte (the old content or the complete new one; anything else only with the
// line that names the backup to copy back by hand, and then the backup holds
// the old content), and the injector's log, which proves each fault fired
// where the case meant it to.
#include <cstdlib>

#include "InstallerFixture.h"

using namespace installertest;

namespace {

class InstallerWithFaults : public Installer {
protected:
    fs::path log = root / "faults.log";

    // Runs the installer with the rules of SKINKIT_FAULTS (see FaultInject.cpp).
    RunResult RunWithFaults(const std::string& faults) {
        fs::remove(log);
        // The sanitizer's runtime would refuse to come after the preloaded library.
        std::string asan = "verify_asan_link_order=0";
        if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0')
            asan = std::string(given) + ":" + asan;
        return RunProgram(SKININSTALL_EXE, work,
                          {{"SKINKIT_REGISTRY", registry.string()},
                           {"LD_PRELOAD", FAULT_INJECT_LIB},
                           {"ASAN_OPTIONS", asan},
                           {"SKINKIT_FAULTS", faults},
                           {"SKINKIT_FAULT_LOG", log.string()}});
    }
    Bytes FaultLog() const { return ReadBytes(log); }

    std::string VehicleOldPath() const { return game.string() + "\\Cfg\\Vehicle.old"; }
    std::string CantWrite() const { return "\n***\tERROR: '" + VehicleCfgPath() + "' can't be written!\n"; }
    std::string ByHand() const {
        return "\n***\tERROR: '" + VehicleCfgPath() + "' could not be put back! Copy '" + VehicleOldPath() +
               "' over it by hand.\n";
    }

    // A configuration of some 300 KiB: more than the file layer's 64 KiB
    // stream buffer and the installer's 256 KiB work buffer, so faults can
    // hit each stage of a copy. The car gets its skin in the middle.
    static Bytes Configuration(bool withSkin) {
        std::vector<std::string> cars;
        for (int i = 0; i < 22; ++i) {
            bool match = i == 5;
            std::string name = match ? "Big Truck" : "Car number " + std::to_string(i);
            KeyValues kv = CarKeys(name, match && withSkin ? "Blue,Red Line" : "Blue",
                                   match && withSkin ? "blue,red_line" : "blue", std::to_string(i));
            for (auto& [k, v] : kv)
                if (k != "Name" && k != "Color" && k != "DirName") v += std::string(950, static_cast<char>('a' + i));
            cars.push_back(Section(i, kv));
        }
        return JoinSections(cars);
    }

    const Bytes oldCfg = Configuration(false);
    const Bytes newCfg = Configuration(true);
};

std::string Limited(const std::string& rule, std::size_t bytes) {
    return rule + " limited to " + std::to_string(bytes) + " bytes\n";
}
std::string FailedAfter(const std::string& rule, std::size_t bytes) {
    return rule + " failed after " + std::to_string(bytes) + " bytes\n";
}

// Faults while the configuration is updated. Vehicle.old and Vehicle.cfg
// are each written to "Cfg/Vehicle.new" (its first and second write-open)
// and renamed over their target: a fault in either leaves the target as it
// was, and the temporary is gone. So do the configuration as shipped
// (through "Cfg/Vehicle.orig.new", after the backup) and the run record
// (through "Cfg/Vehicle.run.new", before the live file is renamed). The control row, with room enough, shows
// the injector's stream passing the new configuration through unchanged.
TEST_F(InstallerWithFaults, FaultsWhileTheLiveConfigurationIsReplaced) {
    ASSERT_GT(oldCfg.size(), 262144u + 2000u);
    const std::size_t full = newCfg.size();
    const std::string backup = "w Vehicle.new #1", live = "w Vehicle.new #2";
    const std::string backupFailed = "\n***\tERROR: the backup '" + VehicleOldPath() + "' can't be written!\n";
    struct Case {
        std::string label;
        std::string faults;
        std::string lines;  // after the head
        std::string log;
        bool installed = false;     // the control case: nothing fails
        bool backupWritten = true;  // false: Vehicle.old was never made
    };
    const std::string refused = kRefusedTail;
    const Case cases[] = {
        {"the backup cannot be opened for writing", "w:Vehicle.new:1:deny", backupFailed + refused,
         backup + " denied\n", false, false},
        {"disk full while the backup is written", "w:Vehicle.new:1:70000", backupFailed + refused,
         Limited(backup, 70000) + FailedAfter(backup, 70000), false, false},
        {"the live file read for the backup falls short", "r:Vehicle.cfg:1:70000", backupFailed + refused,
         Limited("r Vehicle.cfg #1", 70000) + FailedAfter("r Vehicle.cfg #1", 70000), false, false},
        {"the original cannot be kept", "w:Vehicle.orig.new:1:deny",
         "\n***\tERROR: the backup '" + game.string() + "\\Cfg\\Vehicle.orig' can't be written!\n" + refused,
         "w Vehicle.orig.new #1 denied\n"},
        {"disk full while the original is kept", "w:Vehicle.orig.new:1:70000",
         "\n***\tERROR: the backup '" + game.string() + "\\Cfg\\Vehicle.orig' can't be written!\n" + refused,
         Limited("w Vehicle.orig.new #1", 70000) + FailedAfter("w Vehicle.orig.new #1", 70000)},
        {"the run record cannot be written", "w:Vehicle.run.new:1:deny",
         "\n***\tERROR: '" + game.string() + "\\Cfg\\Vehicle.run' can't be written!\n" + refused,
         "w Vehicle.run.new #1 denied\n"},
        {"the new file cannot be opened for writing", "w:Vehicle.new:2:deny", CantWrite() + refused,
         live + " denied\n"},
        {"disk full at the first byte", "w:Vehicle.new:2:0", CantWrite() + refused,
         Limited(live, 0) + FailedAfter(live, 0)},
        {"disk full past the first stream buffer", "w:Vehicle.new:2:70000", CantWrite() + refused,
         Limited(live, 70000) + FailedAfter(live, 70000)},
        {"disk full in the second work buffer", "w:Vehicle.new:2:263000", CantWrite() + refused,
         Limited(live, 263000) + FailedAfter(live, 263000)},
        {"disk full one byte before the end", "w:Vehicle.new:2:" + std::to_string(full - 1), CantWrite() + refused,
         Limited(live, full - 1) + FailedAfter(live, full - 1)},
        {"vehicle.tmp read back falls short", "r:vehicle.tmp:1:70000", CantWrite() + refused,
         Limited("r vehicle.tmp #1", 70000) + FailedAfter("r vehicle.tmp #1", 70000)},
        {"control: room for exactly the new file", "w:Vehicle.new:2:" + std::to_string(full),
         kUpdated + CopyLines() + InstalledTail("Red Line"), Limited(live, full), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        WriteVehicleCfg(oldCfg);

        RunResult r = RunWithFaults(c.faults);
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") + c.lines);
        EXPECT_EQ(FaultLog(), c.log);
        ExpectOrderlyEnd(r);
        EXPECT_TRUE(VehicleCfg() == (c.installed ? newCfg : oldCfg))
            << "live configuration of " << VehicleCfg().size() << " bytes";
        if (c.backupWritten)
            EXPECT_TRUE(VehicleOld() == oldCfg) << "backup of " << VehicleOld().size() << " bytes";
        else
            EXPECT_FALSE(HasBackup());
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.orig.new"));
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.run.new"));
        // The record goes with the run's closing, whatever its outcome.
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.run"));
        if (c.faults.find("Vehicle.orig") == std::string::npos)
            EXPECT_TRUE(ReadBytes(game / "Cfg" / "Vehicle.orig") == (c.backupWritten ? oldCfg : Bytes()))
                << "Vehicle.orig of " << ReadBytes(game / "Cfg" / "Vehicle.orig").size() << " bytes";
        else
            EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.orig"));
        if (c.installed)
            ExpectSkinTree("Big_Truck", "red_line");
        else
            ExpectNoSkinTree();
    }
}

// The rollback after a failed skin copy cannot copy the backup back: the
// live file stays as the update left it (the new configuration, whole), the
// user is told which file to copy back by hand, and that file holds the old
// configuration whole.
TEST_F(InstallerWithFaults, RollbackThatCannotCopyTheBackupBackNamesIt) {
    struct Case {
        std::string label;
        std::string faults;
        std::string log;
    };
    const std::string rollback = "w Vehicle.new #3", read = "r Vehicle.old #1";
    const Case cases[] = {
        {"the backup cannot be opened", "r:Vehicle.old:*:deny", read + " denied\n"},
        {"the backup read falls short", "r:Vehicle.old:1:1000", Limited(read, 1000) + FailedAfter(read, 1000)},
        {"the backup read falls short past 256 KiB", "r:Vehicle.old:1:270000",
         Limited(read, 270000) + FailedAfter(read, 270000)},
        {"the temporary cannot be opened", "w:Vehicle.new:3:deny", rollback + " denied\n"},
        {"the disk fills up while it is written", "w:Vehicle.new:3:70000",
         Limited(rollback, 70000) + FailedAfter(rollback, 70000)},
    };
    const std::set<std::string> missing = {"t11.tex"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(game);
        fs::create_directories(game / "Cfg");
        fs::remove_all(work);
        fs::create_directories(work);
        skinData.clear();
        WriteSkin("Big Truck", "Red Line", "red line", missing);
        WriteVehicleCfg(oldCfg);

        RunResult r = RunWithFaults(c.faults);
        EXPECT_EQ(r.output,
                  Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines(missing) + ByHand() + kCopyFailedTail);
        EXPECT_EQ(FaultLog(), c.log);
        ExpectOrderlyEnd(r);
        EXPECT_TRUE(VehicleOld() == oldCfg) << "backup of " << VehicleOld().size() << " bytes";
        EXPECT_TRUE(VehicleCfg() == newCfg) << "live configuration of " << VehicleCfg().size() << " bytes";
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
        ExpectSkinTree("Big_Truck", "red_line", missing);
    }
}

// A skin file whose read falls short (a bad sector, say), or whose write
// does on a disk that fills up after 100 bytes, is a failed copy, and the
// configuration is put back. The file fits the stream's buffer whole, so
// for the write only the flush before the close can tell that the copy fell
// short. A short read makes no target file; a short write leaves its part.
TEST_F(InstallerWithFaults, SkinFileFallingShortFailsItsCopies) {
    const std::set<std::string> bad = {"t10.tex"};
    for (const char mode : {'r', 'w'}) {
        SCOPED_TRACE(mode);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        ASSERT_LT(skinData["t10.tex"].size(), 65536u);
        WriteVehicleCfg(oldCfg);

        RunResult r = RunWithFaults(std::string(1, mode) + ":t10.tex:*:100");
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines(bad) + kCopyFailedTail);
        const std::string single = std::string(1, mode) + " t10.tex #1", multi = std::string(1, mode) + " t10.tex #2";
        EXPECT_EQ(FaultLog(), Limited(single, 100) + FailedAfter(single, 100) + Limited(multi, 100) +
                                  FailedAfter(multi, 100));
        ExpectOrderlyEnd(r);
        EXPECT_TRUE(VehicleCfg() == oldCfg);
        EXPECT_TRUE(VehicleOld() == oldCfg);
        if (mode == 'r') ExpectSkinTree("Big_Truck", "red_line", bad);
    }
}

// "vehicle.tmp" written whole but not readable again: a fatal error of the
// file layer, after the backup and before the live file is opened. The run
// ends silently with the fatal exit code; nothing but the backup was written.
TEST_F(InstallerWithFaults, TemporaryFileThatCannotBeReadBackIsFatal) {
    WriteSkin("Big Truck", "Red Line", "red line");
    WriteVehicleCfg(oldCfg);
    const Bytes regBefore = ReadBytes(registry);

    RunResult r = RunWithFaults("r:vehicle.tmp:*:deny");
    EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line"));
    EXPECT_EQ(FaultLog(), "r vehicle.tmp #1 denied\n");
    EXPECT_EQ(r.exitCode, kFatalExitCode);
    EXPECT_EQ(ReadBytes(registry), regBefore);
    EXPECT_TRUE(VehicleCfg() == oldCfg);
    EXPECT_TRUE(VehicleOld() == oldCfg);
    EXPECT_TRUE(ReadBytes(work / "vehicle.tmp") == newCfg);
    EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
    ExpectNoSkinTree();
}

}  // namespace
