#include "SkinDescription.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CfgReader.h"
#include "RunSteps.h"
#include "FileCore.h"
#include "InstallerState.h"

namespace {

const char* const SKIN_FILE = "Skin.cfg";

// Characters that would break the car's lists ("," between items) or its
// section ("[" "]" headers, "=" keys) once the value is written into the
// vehicle configuration.
const char LIST_BREAKERS[] = ",[]=";

// The Windows device names: a folder of that name (with any extension)
// cannot be made, and a path through it names the device.
bool IsDeviceName(const char* name) {
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; };
    std::size_t stem = std::strcspn(name, ".");
    char head[5] = {};
    if (stem < 3 || stem > 4) return false;
    for (std::size_t i = 0; i < stem; ++i) head[i] = upper(name[i]);
    if (stem == 3)
        return std::strcmp(head, "CON") == 0 || std::strcmp(head, "PRN") == 0 || std::strcmp(head, "AUX") == 0 ||
               std::strcmp(head, "NUL") == 0;
    return (std::strncmp(head, "COM", 3) == 0 || std::strncmp(head, "LPT", 3) == 0) && head[3] >= '1' &&
           head[3] <= '9';
}

// Whether value can be one folder's name below the game folder on every
// host: no separator, no "." or ".." (nor a trailing "." that Windows drops,
// turning "blue." into "blue"), no byte the host refuses, no device.
bool IsValidFolderName(const char* value) {
    std::size_t length = std::strlen(value);
    if (length == 0 || value[length - 1] == '.') return false;
    for (const char* p = value; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    }
    return !IsDeviceName(value);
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
    // The folder bears the name with its blanks as underscores, so a
    // blank is judged as "_": never refused ("CON " is the folder CON_).
    if (w.folder && !IsValidFolderName(value)) return Fault::NotAFolder;
    return Fault::None;
}

// A key failed its checks (its line printed): the reader goes, the run ends.
[[noreturn]] void EndWithReader(CfgReader* reader) {
    delete reader;
    CurrentCfgReader = nullptr;
    EndRunEarly();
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
        EndRunEarly();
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
