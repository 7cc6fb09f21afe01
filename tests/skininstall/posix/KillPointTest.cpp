// The installer killed at every change it makes to the disk in turn
// (strace, see KillPoints.h), then one further run for another skin.
//
// After each killed run, Vehicle.cfg must hold its bytes from before or the
// new configuration whole, and Vehicle.old its bytes from before (or be
// absent, as it was) or the old configuration whole. The further run
// (skininstall or skinremove, on the Buggy) heals first: Red Line stays
// listed only with all nine of its files in place; when it was listed
// after the kill and is no longer, the line "An interrupted installation of
// 'Red Line' is undone." came right after the game's path, and otherwise no
// such line; a finished installation (its record gone) is never undone.
// Nothing outside the Cfg folder and the skins' folders changes, and no
// temporary, no run record is left.
//
// A run that is killed leaves its lock behind in no way: the further run
// would otherwise wait 10 s and refuse.
#include "KillPoints.h"

using namespace removertest;

namespace {

class InstallerKilled : public killpoints::KillPointWorld {
protected:
    killpoints::Tracer tracer{SKININSTALL_EXE, work, registry, root / "trace.txt"};
};

// With all skin files, from the run's first look at the registry on; with
// one missing, from the rollback's open of the backup on.
TEST_F(InstallerKilled, AtEveryDiskChangeTheNextRunHeals) {
    if (tracer.Strace().empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const Bytes start = GameCfg("Red", "red", false), listed = GameCfg("Red", "red", true);
    const std::string undone = "\n***\tAn interrupted installation of 'Red Line' is undone.\n";
    const std::set<std::string> none, oneMissing = {"t11.tex"};
    for (const auto* missing : {&none, &oneMissing}) {
        SCOPED_TRACE(missing->empty() ? "all skin files" : "t11.tex missing");
        fs::remove_all(work);
        fs::create_directories(work);
        skinData.clear();
        WriteSkin("Big Truck", "Red Line", "red line", *missing);
        const std::string from =
            missing->empty() ? registry.string() : (game / "Cfg" / "Vehicle.old").string() + "\", O_RDONLY";
        std::map<std::string, Bytes> before;
        AtEveryKillPoint(
            tracer, from,
            [&](std::size_t index) {
                ResetGame(false, HadBackupAt(index));
                before = ScratchTree();
            },
            [&](const killpoints::KillPoint& p, const RunResult&) {
                killpoints::ExpectWholeConfiguration(game / "Cfg", start, listed, HadBackupAt(p.index), earlierBackup);
                const bool listedAfterKill = VehicleCfg() == listed;
                const bool recordLeft = fs::exists(game / "Cfg" / "Vehicle.run");

                const Further further = RunFurther(p.index);
                const bool healed = listedAfterKill && !further.redLineListed;
                EXPECT_EQ(further.run.output, further.head + (healed ? undone : "") + further.tail);
                if (further.redLineListed) {
                    EXPECT_TRUE(AllNineInPlace("Big_Truck", "red_line",
                                               [&](const CopyRow& row) { return skinData.at(row.name); }))
                        << "Red Line listed without its nine files";
                }
                if (listedAfterKill && !recordLeft) {
                    EXPECT_TRUE(further.redLineListed) << "a finished run undone";
                }
                if (!listedAfterKill) {
                    EXPECT_FALSE(further.redLineListed);
                }
                ExpectCfgFolderSettled(start);
                ExpectNothingElseChanged(before);
            });
    }
}

}  // namespace
