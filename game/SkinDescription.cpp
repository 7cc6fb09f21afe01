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
    std::memcpy(folder, value, strnlen(value, sizeof folder - 1));
    BlanksToUnderscores(folder);
    return folder[0] != '\0' && FindWindowsNameFault(folder) == WindowsNameFault::None;
}

// The three keys in the order they are read, and what each becomes.
struct Wanted {
    const char* key;
    char* into;
    bool listItem;  // written into a car's list in the vehicle configuration
    bool folder;    // names a folder below the game
};
const Wanted WANTED[] = {{"Name", CarName, false, true},
                         {"SkinName", SkinName, true, false},
                         {"SkinDirName", SkinDirName, true, true}};

enum class Fault { None, Empty, TooLong, ListBreaker, NotAFolder };

// The checks of one key's value, in their order; the first that fails.
Fault CheckValue(const Wanted& w, const char* value, std::size_t length) {
    if (length == 0) return Fault::Empty;
    // A longer value would be cut into another car's or skin's name.
    if (length >= STATE_NAME_SIZE) return Fault::TooLong;
    if (w.listItem && value[std::strcspn(value, LIST_BREAKERS)] != '\0') return Fault::ListBreaker;
    if (w.folder && !IsValidFolderName(value)) return Fault::NotAFolder;
    return Fault::None;
}

// A key failed its checks (its line printed): the reader goes, the run ends.
[[noreturn]] void EndWithReader(CfgReader* reader) {
    delete reader;
    CurrentCfgReader = nullptr;
    EndRun();
}

void PrintFault(Fault fault, const char* key, const char* value) {
    switch (fault) {
    case Fault::Empty:
        std::printf("\n\n***\tERROR: Wrong '%s' key in %s skin file !\n", key, SKIN_FILE);
        break;
    case Fault::TooLong:
        std::printf("\n\n***\tERROR: '%s' key in %s skin file is longer than %zu characters!\n", key, SKIN_FILE,
                    STATE_NAME_SIZE - 1);
        break;
    case Fault::ListBreaker:
        std::printf("\n\n***\tERROR: '%s' key in %s skin file may not hold '%c'!\n", key, SKIN_FILE,
                    value[std::strcspn(value, LIST_BREAKERS)]);
        break;
    case Fault::NotAFolder:
        std::printf("\n\n***\tERROR: '%s' key in %s skin file is not a valid folder name!\n", key, SKIN_FILE);
        break;
    case Fault::None:
        break;
    }
}

}  // namespace

void ReadSkinDescription() {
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
    for (const Wanted& w : WANTED) {
        std::strcpy(reader->Key, w.key);
        reader->Lookup();
        const Fault fault = CheckValue(w, reader->Value, reader->ValueLength);
        if (fault != Fault::None) {
            PrintFault(fault, w.key, reader->Value);
            EndWithReader(reader);
        }
        std::memcpy(w.into, reader->Value, reader->ValueLength + 1);
    }
    BlanksToUnderscores(SkinDirName);
    std::printf("\t( %s / %s )\n", CarName, SkinName);
    delete reader;
    CurrentCfgReader = nullptr;
}

bool IsAcceptedSkinValue(const char* key, const char* value) {
    for (const Wanted& w : WANTED)
        if (std::strcmp(w.key, key) == 0) return CheckValue(w, value, std::strlen(value)) == Fault::None;
    return false;
}
