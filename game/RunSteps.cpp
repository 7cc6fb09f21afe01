#include "RunSteps.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Console.h"
#include "FffArchive.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "Platform.h"
#include "RunRecord.h"
#include "VehicleCfg.h"

namespace {

const char* const REGISTRY_KEY = "Software\\Tarnwick\\Gravelmax";
const char* const ARCHIVES[] = {"Language.cod", "Game.cod"};
constexpr unsigned LOCK_WAIT_MS = 10000;

FolderLock* gameLock = nullptr;

// The game's folder is read as up to 255 characters in the text of paths.
static_assert(STATE_PATH_SIZE >= PATH_TEXT_BYTES, "InstallPath holds a folder of 255 characters");

}  // namespace

// A path formatted into one of the state's buffers; an over-long one is cut
// there and then fails visibly where it is opened (the file layer refuses
// names of 256 characters and more).
void FormatPath(char* out, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, size, format, args);
    va_end(args);
}

void BlanksToUnderscores(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == ' ') *text = '_';
}

void StartRun(const char* title) {
    PrintBanner(title);
    ResetArchives();
}

// A key without "Installpath" is the one the kit's own marker made when no
// game was found: the game is not installed. A value that is empty, not a
// string or longer than 255 characters leaves InstallPath empty, and every
// path built from an empty folder would begin with "\" at the root of the
// drive: such a value is refused. So is "\" alone, which the cut leaves
// empty in the same way. "C:\" is cut to "C:", and the paths "C:\Cfg\..."
// built from it lie at the root of C: as meant.
// The folder is then taken as the host names it (a Wine prefix's drive, say);
// a game found in several places is found in none, the places listed.
bool FindGame() {
    InstallPath[0] = '\0';
    const RegistryRead read = ReadRegistryText(REGISTRY_KEY, "Installpath", InstallPath, REGISTRY_READ_SIZE);
    if (read == RegistryRead::InSeveralPlaces) {
        std::printf("\n***\tERROR: Gravelmax is installed in more than one Wine prefix; set WINEPREFIX to one of them:\n");
        for (std::size_t i = 0; RegistryPlace(i) != nullptr; ++i) std::printf("\t'%s'\n", RegistryPlace(i));
        return false;
    }
    if (read == RegistryRead::KeyMissing || read == RegistryRead::ValueMissing) {
        std::printf("\n***\tERROR: Gravelmax not installed!\n");
        return false;
    }
    std::size_t length = std::strlen(InstallPath);
    if (length != 0 && InstallPath[length - 1] == '\\') InstallPath[length - 1] = '\0';
    if (InstallPath[0] == '\0' || !HostFolderFromRegistry(InstallPath, STATE_PATH_SIZE)) {
        std::printf("\n***\tERROR: Gravelmax's folder in the registry can't be used!\n");
        return false;
    }
    return true;
}

void RegisterGameArchives() {
    for (const char* archive : ARCHIVES) {
        char path[STATE_PATH_SIZE];
        FormatPath(path, sizeof path, "%s\\%s", InstallPath, archive);
        RegisterFFF(path);
    }
}

void SetGamePaths() {
    std::printf("\nGravelmax found:\t'%s'\n", ShownPath(InstallPath).c_str());
    FormatPath(VehicleCfgPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.cfg");
    FormatPath(VehicleOldPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.old");
    FormatPath(VehicleNewPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.new");
    FormatPath(VehicleOrigPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.orig");
    FormatPath(VehicleOrigTempPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.orig.new");
    FormatPath(RunRecordPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.run");
    FormatPath(RunRecordTempPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.run.new");
    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Cfg", InstallPath);
    MakeDirectory(SingleSkinDir);
}

bool LockGame() {
    char cfgFolder[STATE_PATH_SIZE];
    FormatPath(cfgFolder, sizeof cfgFolder, "%s\\Cfg", InstallPath);
    LockRefusal refusal = LockRefusal::None;
    gameLock = LockFolder(cfgFolder, LOCK_WAIT_MS, refusal);
    if (gameLock != nullptr) return true;
    if (refusal == LockRefusal::HeldElsewhere)
        std::printf("\n***\tERROR: another skin installation is running on this game!\n");
    else if (refusal == LockRefusal::NotWritable)
        std::printf("\n***\tERROR: the game's folder can't be written!\n");
    else
        std::printf("\n***\tERROR: the game can't be locked!\n");
    return false;
}

bool LockAndHealGame() {
    if (!LockGame()) return false;
    HealInterruptedRun();
    return true;
}

void UnlockGame() {
    UnlockFolder(gameLock);
    gameLock = nullptr;
}

// Written through the lower-case forms; names match without regard to case.
void FormatSkinFolder(char* out, std::size_t size, const char* car, const char* dir, bool single) {
    std::string carFolder = PathTextOfGameName(car);
    BlanksToUnderscores(carFolder.data());
    FormatPath(out, size, "%s\\Car\\%s\\%s\\txt\\%s", InstallPath, carFolder.c_str(), single ? "single" : "multi",
               PathTextOfGameName(dir).c_str());
}

void FormatSkinFolders() {
    FormatSkinFolder(SingleSkinDir, STATE_PATH_SIZE, CarName, SkinDirName, true);
    FormatSkinFolder(MultiSkinDir, STATE_PATH_SIZE, CarName, SkinDirName, false);
}

void WriteRunMarker() {
    WriteRegistryText(REGISTRY_KEY, "Brisqueval", "IGEN :)");
}

void CloseRun(bool locked, bool writeMarker) {
    if (locked) {
        RemoveFile(VEHICLE_TEMP_NAME);
        DropRunRecord();
        UnlockGame();
    }
    std::printf("\n");
    if (writeMarker) WriteRunMarker();
    CloseArchives();
}
