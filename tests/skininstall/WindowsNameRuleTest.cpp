// The Windows name rule's table (WindowsNameTable.h) run through the skin
// description: each row as the SkinDirName of one install. The folder bears
// the name with its blanks as underscores, so a row is judged as that folder:
// refused with "not a valid folder name" and nothing changed, or installed
// into it.
#include <algorithm>

#include "InstallerFixture.h"
#include "WindowsNameTable.h"

using namespace installertest;

namespace {

TEST_F(Installer, TheWindowsNameRuleTableAsSkinFolders) {
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    for (const WindowsNameRow& row : WindowsNameRows()) {
        SCOPED_TRACE(row.label);
        FreshGame();
        WriteSkin("Big Truck", "Red", row.name);
        WriteVehicleCfg(cfg);
        WriteRegistry(game.string());
        const auto before = ScratchTree();

        RunResult r = Run();
        if (row.faultAsFolder != WindowsNameFault::None) {
            EXPECT_EQ(r.output, Banner(r.output) + "SkinFile:\t'Skin.cfg'" +
                                    "\n\n***\tERROR: 'SkinDirName' key in Skin.cfg skin file is not a valid "
                                    "folder name!\n");
            EXPECT_EQ(r.exitCode, kFatalExitCode);
            EXPECT_EQ(ChangedSince(before), std::set<std::string>());
            continue;
        }
        std::string folder = row.name;
        std::replace(folder.begin(), folder.end(), ' ', '_');
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red") + kUpdated + CopyLines() + InstalledTail("Red"));
        ExpectOrderlyEnd(r);
        EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys("Big Truck", "Blue,Red", "blue," + folder))}));
        ExpectSkinTree("Big_Truck", folder);
    }
}

}  // namespace
