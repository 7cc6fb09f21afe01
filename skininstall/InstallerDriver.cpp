#include "InstallerDriver.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "DriverSteps.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "SkinDescription.h"
#include "VehicleCfg.h"

namespace {

void Append(char* path, const char* tail) {
    std::size_t used = std::strlen(path);
    std::snprintf(path + used, STATE_PATH_SIZE - used, "%s", tail);
}

void MakeSkinFolders() {
    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Car", InstallPath);
    MakeDirectory(SingleSkinDir);
    BlanksToUnderscores(CarName);

    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s", InstallPath, CarName);
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\Single");
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\txt");
    MakeDirectory(SingleSkinDir);
    Append(SingleSkinDir, "\\");
    Append(SingleSkinDir, SkinDirName);
    MakeDirectory(SingleSkinDir);

    FormatPath(MultiSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s\\Multi", InstallPath, CarName);
    MakeDirectory(MultiSkinDir);
    Append(MultiSkinDir, "\\txt");
    MakeDirectory(MultiSkinDir);
    Append(MultiSkinDir, "\\");
    Append(MultiSkinDir, SkinDirName);
    MakeDirectory(MultiSkinDir);

    FormatSkinFolders();
}

bool InstallAllFiles() {
    std::printf("\nInstall Files:\n");
    bool all = true;
    for (const SkinFileRow& row : SKIN_FILE_ROWS)
        all = InstallSkinFile(row.name, row.single ? SingleSkinDir : MultiSkinDir, row.single) && all;
    return all;
}

void Closing() {
    std::printf("\n");
    WriteRunMarker();
    CloseArchives();
}

}  // namespace

bool InstallSkinFile(const char* name, const char* targetDir, bool single) {
    PrintSkinFileRow(name, single);
    char target[STATE_PATH_SIZE];
    std::snprintf(target, sizeof target, "%s\\%s", targetDir, name);

    FileHandle* source = TryOpenFile(name, FS_READ);
    if (source == nullptr) {
        std::printf("[ERROR]\n");
        return false;
    }
    // A file of 2 GiB or more (size -1) cannot be copied whole: a failed copy.
    std::int32_t size = source->GetSize();
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    char* buffer = size < 0 ? nullptr : new (std::nothrow) char[count == 0 ? 1 : count];
    bool read = buffer != nullptr && source->Read(buffer, count) == count;
    CloseFile(source);

    // A path too long for the file layer fails here, as a target that cannot
    // be created does.
    FileHandle* out = read ? OpenFile(target, FS_WRITE) : nullptr;
    bool written = out != nullptr && out->Write(buffer, count) == 1 && out->Flush();
    CloseFile(out);
    delete[] buffer;
    std::printf(written ? "[OK]\n" : "[ERROR]\n");
    return written;
}

int SkinInstallMain() {
    StartRun("Gravelmax Skin Installer v1.0b");
    if (!FindGame()) {
        Closing();
        return 0;
    }
    RegisterGameArchives();
    ReadSkinDescription();
    SetGamePaths();
    if (!LockGame()) {
        std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
        Closing();
        return 0;
    }

    if (!UpdateVehicleCfg()) {
        std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
    } else {
        MakeSkinFolders();
        if (InstallAllFiles()) {
            std::printf("\n---\t'%s' Skin installed!  ---\n", SkinName);
        } else {
            RestoreVehicleCfg();
            std::printf("\n***\tERROR: not all Skin file found!\n");
            std::printf("\n***\tSKIN NOT INSTALLED! ***\n");
        }
    }
    RemoveFile(VEHICLE_TEMP_NAME);
    UnlockGame();
    Closing();
    return 0;
}
