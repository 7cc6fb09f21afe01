// The remover killed at every file operation of a run in turn (strace, see
// KillPoints.h), from its first look at the registry on.
//
// After each killed run, Vehicle.cfg must hold its bytes from before (the
// skin listed) or the configuration without the skin whole, and
// Vehicle.old its bytes from before (or be absent, as it was) or the
// configuration with the skin whole. No lock is left behind. Then the user
// runs the remover again, to its end: the configuration is the one without
// the skin, and the backup the one with it. The skin's files are all gone
// whenever the second run found the skin still listed; a kill after the
// configuration was replaced may leave some of them (the second run then
// says the skin is not installed).
#include <csignal>

#include "KillPoints.h"
#include "RemoverFixture.h"

using namespace removertest;

namespace {

class RemoverKilled : public Remover {
protected:
    killpoints::Tracer tracer{SKINREMOVE_EXE, work, registry, root / "trace.txt"};

    const Bytes listed = killpoints::TwoCars(true);
    const Bytes without = killpoints::TwoCars(false);
    const Bytes earlierBackup = killpoints::kEarlierBackup;

    // The game as an install leaves it, the skin folder as written.
    void Prepare(bool hadBackup) {
        killpoints::ResetGame(work, game, listed, hadBackup);
        PlaceSkinFiles("Big_Truck", "red_line");
    }
};

TEST_F(RemoverKilled, AtEveryFileOperationTheConfigurationSurvives) {
    if (tracer.Strace().empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
    WriteSkin(kCar, kSkin, "red line");
    Prepare(true);
    std::vector<std::string> calls, lines;
    tracer.Count(calls, lines);
    const auto points = killpoints::KillPointsFrom(calls, lines, registry.string());
    ASSERT_FALSE(points.empty()) << ReadBytes(root / "trace.txt");

    const std::string notListed = "\n***\tERROR: the 'Red Line' skin is not installed on the 'Big Truck' car!\n";
    for (const killpoints::KillPoint& p : points) {
        SCOPED_TRACE(lines[p.index]);
        SCOPED_TRACE(p.call + " #" + std::to_string(p.n));
        const bool hadBackup = p.index % 2 == 0;
        Prepare(hadBackup);
        const RunResult killed = tracer.KillAt(p.call, p.n);
        ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
        const Bytes live = VehicleCfg();
        killpoints::ExpectWholeConfiguration(game / "Cfg", listed, without, hadBackup, earlierBackup);

        const RunResult again = Remove();
        const std::string head = RemoverHead(again.output, kCar, kSkin);
        if (live == listed)
            EXPECT_EQ(again.output, head + kUpdated + RemoveLines() + RemovedTail(kSkin));
        else
            EXPECT_EQ(again.output, head + notListed + kNotRemovedTail);
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(VehicleCfg(), without) << "after the second run";
        if (live == listed) {
            EXPECT_EQ(VehicleOld(), listed) << "after the second run";
            EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", true)));
            EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", false)));
        }
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
    }
}

}  // namespace
