#include "RemoverDriver.h"

#include <cstddef>
#include <cstdio>

#include "InstallerState.h"
#include "Platform.h"
#include "RunSteps.h"
#include "SkinDescription.h"
#include "SkinFiles.h"
#include "VehicleCfg.h"

namespace {

// The change to a car that lists the skin: its first Color item equal to
// SkinName and the DirName item at the same place, which must be the skin's
// folder. Taking out a car's only skin leaves both lists without items
// ("Color=", "DirName=").
bool TakeOutSkin(SkinLists& lists) {
    std::size_t at = 0;
    while (at < lists.colours.size() && lists.colours[at] != SkinName) ++at;
    if (at == lists.colours.size()) {
        std::printf("\n***\tERROR: the '%s' skin is not installed on the '%s' car!\n", SkinName, CarName);
        return false;
    }
    if (!SameHostName(lists.dirs[at].c_str(), SkinDirName)) {
        std::printf("\n***\tERROR: the '%s' skin is listed with the '%s' skin directory, not '%s'!\n", SkinName,
                    lists.dirs[at].c_str(), SkinDirName);
        return false;
    }
    // A folder another skin of the car (another Color item) lists too, in
    // another letter case as the host folds it ("CAF\xC9" and "caf\xE9" on
    // Windows) or by its short name, is that skin's as well: nothing of it
    // is deleted. The same skin listed twice is one skin.
    for (std::size_t i = 0; i < lists.dirs.size(); ++i) {
        if (lists.colours[i] != SkinName && NamesSameSkinFolder(lists.dirs[i].c_str(), SkinDirName)) {
            std::printf("\n***\tERROR: the '%s' skin directory is listed for another skin too!\n", SkinDirName);
            return false;
        }
    }
    // A folder found through another of its names belongs to the skin of
    // that name: nothing of it is deleted.
    if (!SkinFoldersAreOwn()) {
        std::printf("\n***\tERROR: the '%s' skin directory is the folder of another name!\n", SkinDirName);
        return false;
    }
    lists.colours.erase(lists.colours.begin() + static_cast<std::ptrdiff_t>(at));
    lists.dirs.erase(lists.dirs.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// The vehicle configuration without the skin. False (its lines printed) when
// no car lists it, a check refuses, or the configuration cannot be
// replaced; nothing of the game is written then.
bool TakeSkinOutOfCfg() { return ReportRewrite(RewriteVehicleCfg(TakeOutSkin, false, RunKind::Removal)); }

// The game's own skins (their files in its archives) are never removed: a
// skin the game ships would lose its listing and its loose files. True (its
// line printed) for such a skin.
bool RefuseGamesOwnSkin() {
    if (!IsGamesOwnSkin()) return false;
    std::printf("\n***\tERROR: '%s' is one of the game's own skins!\n", SkinName);
    return true;
}

}  // namespace

int SkinRemoveMain(bool* removed) {
    StartRun(REMOVER_TITLE);
    bool locked = false;
    if (FindGame()) {
        RegisterGameArchives();
        ReadSkinDescription();
        SetGamePaths();

        locked = LockAndHealGame();
        if (!locked || RefuseGamesOwnSkin() || !TakeSkinOutOfCfg()) {
            std::printf("\n***\tSKIN NOT REMOVED! ***\n");
        } else {
            BlanksToUnderscores(CarName);
            FormatSkinFolders();
            if (DeleteSkinFiles(SingleSkinDir, MultiSkinDir, true)) {
                std::printf("\n---\t'%s' Skin removed!  ---\n", SkinName);
                if (removed != nullptr) *removed = true;
            } else
                std::printf("\n***\tERROR: not all Skin file removed!\n");
        }
    }
    CloseRun(locked, false);
    return 0;
}
