// The installer killed at every file operation of a run in turn (strace,
// see KillPoints.h).
//
// After each killed run, Vehicle.cfg must hold its bytes from before or the
// new configuration whole, and Vehicle.old its bytes from before (or be
// absent, as it was) or the old configuration whole. Then the user runs the
// installer again, to its end: the configuration is then the old one plus
// the skin (installed now, or found installed by the killed run), never
// less, and the backup the old configuration.
//
// A run that is killed leaves its lock behind in no way: the second run
// would otherwise wait 10 s and refuse.
#include <csignal>

#include "InstallerFixture.h"
#include "KillPoints.h"

using namespace installertest;

namespace {

class InstallerKilled : public Installer {
protected:
    killpoints::Tracer tracer{SKININSTALL_EXE, work, registry, root / "trace.txt"};
    std::vector<std::string> traceLines;

    const Bytes oldCfg = killpoints::TwoCars(false);
    const Bytes newCfg = killpoints::TwoCars(true);
    const Bytes earlierBackup = killpoints::kEarlierBackup;

    void Prepare(bool hadBackup) { killpoints::ResetGame(work, game, oldCfg, hadBackup); }
};

// Kills a run at each counted call in turn, from the run's first look at
// the registry on (the calls before it load the program): with all skin
// files, the update and the copies; with one missing, from the rollback on.
TEST_F(InstallerKilled, AtEveryFileOperationTheConfigurationSurvives) {
    if (tracer.Strace().empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const std::set<std::string> none, oneMissing = {"t11.tex"};
    const std::string found = "\n***\tERROR: the 'Red Line' skin found in the '" + VehicleCfgPath() +
                              "'.\n\t\tThis skin installed in the past!!\n";
    const std::string backupPath = (game / "Cfg" / "Vehicle.old").string();
    for (const auto* missing : {&none, &oneMissing}) {
        SCOPED_TRACE(missing->empty() ? "all skin files" : "t11.tex missing");
        fs::remove_all(work);
        fs::create_directories(work);
        skinData.clear();
        WriteSkin("Big Truck", "Red Line", "red line", *missing);
        Prepare(true);
        std::vector<std::string> calls;
        tracer.Count(calls, traceLines);
        // Where the kills begin: the registry's first open, or the rollback's
        // open of the backup.
        const auto points = killpoints::KillPointsFrom(
            calls, traceLines, missing->empty() ? registry.string() : backupPath + "\", O_RDONLY");
        ASSERT_FALSE(points.empty()) << ReadBytes(root / "trace.txt");

        for (const killpoints::KillPoint& p : points) {
            SCOPED_TRACE(traceLines[p.index]);
            SCOPED_TRACE(p.call + " #" + std::to_string(p.n));
            const bool hadBackup = p.index % 2 == 0;
            Prepare(hadBackup);
            const RunResult killed = tracer.KillAt(p.call, p.n);
            ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
            const Bytes live = VehicleCfg();
            killpoints::ExpectWholeConfiguration(game / "Cfg", oldCfg, newCfg, hadBackup, earlierBackup);

            RunResult again = Run();
            const std::string head = Head(again.output, "Big Truck", "Red Line");
            const bool listed = live == newCfg;
            if (listed)
                EXPECT_EQ(again.output, head + found + kRefusedTail);
            else if (missing->empty())
                EXPECT_EQ(again.output, head + kUpdated + CopyLines() + InstalledTail("Red Line"));
            else
                EXPECT_EQ(again.output, head + kUpdated + CopyLines(*missing) + kCopyFailedTail);
            EXPECT_EQ(again.exitCode, 0);
            EXPECT_TRUE(VehicleCfg() == (missing->empty() || listed ? newCfg : oldCfg))
                << "Vehicle.cfg of " << VehicleCfg().size() << " bytes after the second run";
            EXPECT_TRUE(VehicleOld() == oldCfg)
                << "Vehicle.old of " << VehicleOld().size() << " bytes after the second run";
            if (!listed) {
                EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
            }
        }
    }
}

}  // namespace
