/*
 * Reads the car, skin and folder names from the SKINAPPEND section of Skin.cfg into the state's
 * buffers. The lookups go through a CfgReader placed in CurrentCfgReader. A missing file, an empty
 * key or an over-long value prints its line and ends the process. On success all three names are
 * set and the reader slot is cleared.
 */
#include "SkinDescription.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CfgReader.h"
#include "DriverSteps.h"
#include "FileCore.h"
#include "InstallerState.h"

namespace {

const char* const SKIN_FILE = "Skin.cfg";

}  // namespace

void ReadSkinDescription() {
    struct Wanted {
        const char* key;
        char* into;
    } const wanted[] = {{"Name", CarName}, {"SkinName", SkinName}, {"SkinDirName", SkinDirName}};

    std::printf("SkinFile:\t'%s'", SKIN_FILE);
    // Opened only to tell a missing description apart from a bad key.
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
    for (const Wanted& w : wanted) {
        std::strcpy(reader->Key, w.key);
        reader->Lookup();
        // Length 0 stops the run here, with this key's name in the error line.
        if (reader->ValueLength == 0) {
            std::printf("\n\n***\tERROR: Wrong '%s' key in %s skin file !\n", w.key, SKIN_FILE);
            delete reader;
            EndRunEarly();
        }
        // A longer value would be cut into another car's or skin's name.
        if (reader->ValueLength >= STATE_NAME_SIZE) {
            std::printf("\n\n***\tERROR: '%s' key in %s skin file is longer than %zu characters!\n", w.key,
                        SKIN_FILE, STATE_NAME_SIZE - 1);
            delete reader;
            EndRunEarly();
        }
        // Copies the terminator too; the check above keeps ValueLength + 1 within STATE_NAME_SIZE.
        std::memcpy(w.into, reader->Value, reader->ValueLength + 1);
    }
    // Done after all three keys are read, so only the folder name gets underscores.
    BlanksToUnderscores(SkinDirName);
    std::printf("\t( %s / %s )\n", CarName, SkinName);
    delete reader;
    CurrentCfgReader = nullptr;
}
