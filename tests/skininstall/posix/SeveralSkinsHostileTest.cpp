// A pack from the internet may hold links and FIFOs: a subfolder that is a
// link is never entered (the installer would write its temporary file
// there), and a Skin.cfg that is a FIFO makes no skin and never stalls.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "SeveralSkins.h"

namespace {

using namespace severalskins;

class SeveralSkinsHostile : public Installer {};

TEST_F(SeveralSkinsHostile, LinksAndFifosInAPackAreNoSkins) {
    // elsewhere/red: a skin outside the pack; the pack only links to it.
    WriteSkinFolder(root / "elsewhere" / "red", SkinCfg("Big Truck", "Red Line", "red line"));
    fs::create_directories(root / "pack" / "fifo");
    ASSERT_EQ(::mkfifo((root / "pack" / "fifo" / "Skin.cfg").c_str(), 0600), 0);
    fs::create_directory_symlink(root / "elsewhere" / "red", root / "pack" / "linked");
    WriteVehicleCfg(StartingCfg());
    const auto before = ScratchTree();

    const RunResult r = RunWithRegistryFileAndArgs(SKININSTALL_EXE, root.path(), registry, {kGameKey}, {"pack"});

    EXPECT_EQ(r.output, Banner(r.output) + HoldsNoSkin("pack") + "\n0 of 1 skins installed.\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
}

}  // namespace
