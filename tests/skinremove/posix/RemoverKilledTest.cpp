// The remover killed at every change it makes to the disk in turn (strace,
// see KillPoints.h), from its first look at the registry on, then one
// further run for another skin.
//
// After each killed run, Vehicle.cfg must hold its bytes from before (the
// skin listed) or the configuration without the skin whole, and
// Vehicle.old its bytes from before (or be absent, as it was) or the
// configuration with the skin whole. The further run (skininstall or
// skinremove, on the Buggy) heals first: Red Line is listed after it
// exactly when it was after the kill, then with all nine files in place;
// not listed, nothing of its two folders is left. When files of it were
// left after the kill and are gone now, the line "An interrupted removal of
// 'Red Line' is finished." came right after the game's path, and otherwise
// no such line. Nothing outside the Cfg folder and the skins' folders
// changes, and no temporary, no run record is left.
#include "KillPoints.h"

using namespace removertest;

namespace {

class RemoverKilled : public killpoints::KillPointWorld {
protected:
    killpoints::Tracer tracer{SKINREMOVE_EXE, work, registry, root / "trace.txt"};
};

TEST_F(RemoverKilled, AtEveryDiskChangeTheNextRunHeals) {
    if (tracer.Strace().empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const Bytes listed = GameCfg("Red", "red", true), without = GameCfg("Red", "red", false);
    const std::string finished = "\n***\tAn interrupted removal of 'Red Line' is finished.\n";
    auto redLineBytes = [](const CopyRow& row) { return SkinFileData(row.name, "red_line"); };
    WriteSkin(kCar, kSkin, "red line");
    std::map<std::string, Bytes> before;
    AtEveryKillPoint(
        tracer, registry.string(),
        [&](std::size_t index) {
            ResetGame(true, HadBackupAt(index));
            before = ScratchTree();
        },
        [&](const killpoints::KillPoint& p, const RunResult&) {
            killpoints::ExpectWholeConfiguration(game / "Cfg", listed, without, HadBackupAt(p.index), earlierBackup);
            const bool listedAfterKill = VehicleCfg() == listed;
            const bool leftAfterKill = AnythingLeft("Big_Truck", "red_line");
            if (listedAfterKill) {
                EXPECT_TRUE(AllNineInPlace("Big_Truck", "red_line", redLineBytes));
            }

            const Further further = RunFurther(p.index);
            const bool leftNow = AnythingLeft("Big_Truck", "red_line");
            const bool healed = !listedAfterKill && leftAfterKill && !leftNow;
            EXPECT_EQ(further.run.output, further.head + (healed ? finished : "") + further.tail);
            EXPECT_EQ(further.redLineListed, listedAfterKill);
            if (further.redLineListed) {
                EXPECT_TRUE(AllNineInPlace("Big_Truck", "red_line", redLineBytes));
            } else {
                EXPECT_FALSE(leftNow) << "files of a removed skin left";
            }
            ExpectCfgFolderSettled(listed);
            ExpectNothingElseChanged(before);
        });
}

}  // namespace
