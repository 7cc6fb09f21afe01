#include "DriverSteps.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Console.h"
#include "FffArchive.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"

namespace {

const char* const REGISTRY_KEY = "Software\\Tarnwick\\Gravelmax";
const char* const ARCHIVES[] = {"Language.cod", "Game.cod"};

}  // namespace

const SkinFileRow SKIN_FILE_ROWS[9] = {
    {"t9.tex", true},         {"t10.tex", true},         {"t11.tex", true},
    {"t9.tex.big.tga", true}, {"t10.tex.big.tga", true}, {"t11.tex.big.tga", true},
    {"t9.tex", false},        {"t10.tex", false},        {"t11.tex", false},
};

// A path formatted into one of the state's buffers; an over-long one is cut
// there and then fails visibly where it is opened (the file layer refuses
// names of 256 characters and more).
void FormatPath(char* out, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, size, format, args);
    va_end(args);
}

void PrintSkinFileRow(const char* name, bool single) {
    std::printf(single ? "--> single \\ %s\t\t" : "--> multi  \\ %s\t\t", name);
}

void BlanksToUnderscores(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == ' ') *text = '_';
}

void EndRunEarly() {
    std::fflush(stdout);
    std::exit(-1);
}

void StartRun(const char* title) {
    PrintBanner(title);
    ResetArchives();
}

// A value that is missing, empty, not a string or longer than 255
// characters leaves InstallPath empty (ReadRegistryString leaves the buffer
// as it was), and every path built from an empty folder would begin with "\"
// at the root of the drive: such a value is refused. So is "\" alone, which
// the cut leaves empty in the same way. "C:\" is cut to "C:", and the
// paths "C:\Cfg\..." built from it lie at the root of C: as meant.
bool FindGame() {
    InstallPath[0] = '\0';
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, REGISTRY_KEY, "Installpath", InstallPath)) {
        std::printf("\n***\tERROR: Gravelmax not installed!\n");
        return false;
    }
    std::size_t length = std::strlen(InstallPath);
    if (length != 0 && InstallPath[length - 1] == '\\') InstallPath[length - 1] = '\0';
    if (InstallPath[0] == '\0') {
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
    std::printf("\nGravelmax found:\t'%s'\n", InstallPath);
    FormatPath(VehicleCfgPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.cfg");
    FormatPath(VehicleOldPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.old");
    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Cfg", InstallPath);
    MakeDirectory(SingleSkinDir);
}

// Written through the lower-case forms; names match without regard to case.
void FormatSkinFolders() {
    FormatPath(SingleSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s\\single\\txt\\%s", InstallPath, CarName,
                  SkinDirName);
    FormatPath(MultiSkinDir, STATE_PATH_SIZE, "%s\\Car\\%s\\multi\\txt\\%s", InstallPath, CarName,
                  SkinDirName);
}

void WriteRunMarker() {
    WriteRegistryString(HKEY_LOCAL_MACHINE, REGISTRY_KEY, "Brisqueval", "IGEN :)");
}
