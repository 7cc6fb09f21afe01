#include "RemoverDriver.h"

#include <cstddef>
#include <cstdio>

#include "Console.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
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
    if (!EqualFoldAZ(lists.dirs[at].c_str(), SkinDirName)) {
        std::printf("\n***\tERROR: the '%s' skin is listed with the '%s' skin directory, not '%s'!\n", SkinName,
                    lists.dirs[at].c_str(), SkinDirName);
        return false;
    }
    lists.colours.erase(lists.colours.begin() + static_cast<std::ptrdiff_t>(at));
    lists.dirs.erase(lists.dirs.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// The vehicle configuration without the skin. False (its lines printed) when
// no car lists it, a check refuses, or the configuration cannot be
// replaced; nothing of the game is written then.
bool TakeSkinOutOfCfg() { return ReportRewrite(RewriteVehicleCfg(TakeOutSkin, false)); }

// Deletes one skin file from one skin folder. True when it is gone or was
// never there.
bool RemoveSkinFile(const char* folder, const char* name) {
    char path[STATE_PATH_SIZE];
    FormatPath(path, sizeof path, "%s\\%s", folder, name);
    return RemoveFileIfThere(path);  // a path too long for the file layer is refused: false
}

// The nine rows, then each skin folder removed when empty. A skin folder that
// is a link is not entered: its rows fail and it stays. True when all nine
// files are gone.
bool RemoveSkinFiles() {
    std::printf("\nRemove Files:\n");
    const bool singleLinked = IsLink(SingleSkinDir);
    const bool multiLinked = IsLink(MultiSkinDir);
    bool all = true;
    for (const SkinFileRow& row : SKIN_FILE_ROWS) {
        PrintSkinFileRow(row.name, row.single);
        const bool linked = row.single ? singleLinked : multiLinked;
        const bool gone = !linked && RemoveSkinFile(row.single ? SingleSkinDir : MultiSkinDir, row.name);
        PrintVerdict(gone);
        all = all && gone;
    }
    if (!singleLinked) RemoveEmptyFolder(SingleSkinDir);
    if (!multiLinked) RemoveEmptyFolder(MultiSkinDir);
    return all;
}

}  // namespace

int SkinRemoveMain() {
    StartRun("Gravelmax Skin Remover v1.0");
    bool locked = false;
    if (FindGame()) {
        RegisterGameArchives();
        ReadSkinDescription();
        SetGamePaths();

        locked = LockGame();
        if (!locked || !TakeSkinOutOfCfg()) {
            std::printf("\n***\tSKIN NOT REMOVED! ***\n");
        } else {
            BlanksToUnderscores(CarName);
            FormatSkinFolders();
            if (RemoveSkinFiles())
                std::printf("\n---\t'%s' Skin removed!  ---\n", SkinName);
            else
                std::printf("\n***\tERROR: not all Skin file removed!\n");
        }
    }
    CloseRun(locked, false);
    return 0;
}
