/*
 * Drives one install run. It finds the game, reads the skin description and takes the game's lock.
 * Then it rewrites Vehicle.cfg with the skin, before any folder or file is made. Only when that
 * rewrite succeeds are the car's folders built and the nine skin files copied; a failed copy puts
 * the previous configuration back. Every path shown here returns 0 after its closing step.
 */
#include "InstallerDriver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "RunSteps.h"
#include "SkinDescription.h"
#include "SkinFiles.h"
#include "VehicleCfg.h"

namespace {

// Appends within what is left of STATE_PATH_SIZE, so a tail that does not fit is cut rather than
// overflowing the buffer.
void Append(char* path, const char* tail) {
    std::size_t used = std::strlen(path);
    std::snprintf(path + used, STATE_PATH_SIZE - used, "%s", tail);
}

// The names joined to the game's folder in the text of paths.
void MakeSkinFolders() {
    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Car", InstallPath);
    MakeDirectory(SingleSkinDir);
    // CarName is changed only here, after the rewrite has matched the car's Name, so the
    // underscores never reach that match.
    BlanksToUnderscores(CarName);
    const std::string car = PathTextOfGameName(CarName);
    const std::string dir = PathTextOfGameName(SkinDirName);

    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s", InstallPath, car.c_str());
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\Single");
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\txt");
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\");
    Append(SingleSkinDir, dir.c_str());
    MakeDirectory(SingleSkinDir);

    FormatPath(MultiSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s\\Multi", InstallPath, car.c_str());
    MakeDirectory(MultiSkinDir);
    Append(MultiSkinDir, "\\txt");
    MakeDirectory(MultiSkinDir);
    Append(MultiSkinDir, "\\");
    Append(MultiSkinDir, dir.c_str());
    MakeDirectory(MultiSkinDir);

    // Rewrites both buffers with the folder paths that the file copies use.
    FormatSkinFolders();
}

bool InstallAllFiles() {
    std::printf("\nInstall Files:\n");
    bool all = true;
    for (const SkinFileRow& row : SKIN_FILE_ROWS)
        all = InstallSkinFile(row.name, row.single ? SingleSkinDir : MultiSkinDir, row.single) && all;
    return all;
}

}  // namespace

int SkinInstallMain(bool* installed) {
    StartRun(INSTALLER_TITLE);
    if (!FindGame()) {
        CloseRun(false, true);
        return 0;
    }
    RegisterGameArchives();
    ReadSkinDescription();
    SetGamePaths();
    if (!LockAndHealGame()) {
        std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
        CloseRun(false, true);
        return 0;
    }

    if (!UpdateVehicleCfg()) {
        std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
    } else {
        MakeSkinFolders();
        if (InstallAllFiles()) {
            std::printf("\n---\t'%s' Skin installed!  ---\n", SkinName);
            if (installed != nullptr) *installed = true;
        } else {
            // Only the configuration is put back; the folders made and the files already copied
            // stay.
            RestoreVehicleCfg();
            std::printf("\n***\tERROR: not all Skin file found!\n");
            std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
        }
    }
    CloseRun(true, true);
    return 0;
}
