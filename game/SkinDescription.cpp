#include "SkinDescription.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CfgReader.h"
#include "Console.h"
#include "FileCore.h"
#include "InstallerState.h"
#include "RunSteps.h"
#include "WindowsNames.h"

namespace {

const char* const SKIN_FILE = "Skin.cfg";

// Characters that would break the car's lists ("," between items) or its
// section ("[" "]" headers, "=" keys) once the value is written into the
// vehicle configuration.
const char LIST_BREAKERS[] = ",[]=";

// Whether value can be one folder's name below the game folder on every
// host. The folder bears the name with its blanks as underscores, so the
// name is judged that way ("CON " is the folder CON_): never empty, no
// separator, no "." or ".." (they end in "."), nothing the Windows name rule
// refuses.
bool IsValidFolderName(const char* value) {
    char folder[STATE_NAME_SIZE] = {};
    std::strncpy(folder, value, sizeof folder - 1);
    BlanksToUnderscores(folder);
    return folder[0] != '\0' && FindWindowsNameFault(folder) == WindowsNameFault::None;
}

// A key failed its checks (its line printed): the reader goes, the run ends.
[[noreturn]] void EndWithReader(CfgReader* reader) {
    delete reader;
    CurrentCfgReader = nullptr;
    EndRun();
}

}  // namespace

void ReadSkinDescription() {
    struct Wanted {
        const char* key;
        char* into;
        bool listItem;  // written into a car's list in the vehicle configuration
        bool folder;    // names a folder below the game
    } const wanted[] = {{"Name", CarName, false, true},
                        {"SkinName", SkinName, true, false},
                        {"SkinDirName", SkinDirName, true, true}};

    std::printf("SkinFile:\t'%s'", SKIN_FILE);
    FileHandle* probe = TryOpenFile(SKIN_FILE, FS_READ);
    if (probe == nullptr) {
        std::printf("\n\n***\tERROR: '%s' file not found!\n", SKIN_FILE);
        EndRun();
    }
    CloseFile(probe);

    CfgReader* reader = new (std::nothrow) CfgReader;
    if (reader == nullptr) FatalError("SKININSTALL: OUT OF MEMORY");
    CurrentCfgReader = reader;
    std::strcpy(reader->FileName, SKIN_FILE);
    std::strcpy(reader->Section, "SKINAPPEND");
    for (const Wanted& w : wanted) {
        std::strcpy(reader->Key, w.key);
        reader->Lookup();
        if (reader->ValueLength == 0) {
            std::printf("\n\n***\tERROR: Wrong '%s' key in %s skin file !\n", w.key, SKIN_FILE);
            EndWithReader(reader);
        }
        // A longer value would be cut into another car's or skin's name.
        if (reader->ValueLength >= STATE_NAME_SIZE) {
            std::printf("\n\n***\tERROR: '%s' key in %s skin file is longer than %zu characters!\n", w.key,
                        SKIN_FILE, STATE_NAME_SIZE - 1);
            EndWithReader(reader);
        }
        std::memcpy(w.into, reader->Value, reader->ValueLength + 1);
        if (w.listItem) {
            std::size_t at = std::strcspn(w.into, LIST_BREAKERS);
            if (w.into[at] != '\0') {
                std::printf("\n\n***\tERROR: '%s' key in %s skin file may not hold '%c'!\n", w.key, SKIN_FILE,
                            w.into[at]);
                EndWithReader(reader);
            }
        }
        if (w.folder) {
            if (!IsValidFolderName(w.into)) {
                std::printf("\n\n***\tERROR: '%s' key in %s skin file is not a valid folder name!\n", w.key,
                            SKIN_FILE);
                EndWithReader(reader);
            }
        }
    }
    BlanksToUnderscores(SkinDirName);
    std::printf("\t( %s / %s )\n", CarName, SkinName);
    delete reader;
    CurrentCfgReader = nullptr;
}
