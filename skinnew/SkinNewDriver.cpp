#include "SkinNewDriver.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CarSkins.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "RunSteps.h"
#include "SkinFiles.h"

namespace {

constexpr std::size_t COPY_BUFFER_SIZE = 262144;

const char* const USAGE =
    "usage: skinnew CAR SKINDIR NEWFOLDER\n"
    "  Makes NEWFOLDER (new, or an empty folder) with the skin files of the\n"
    "  skin SKINDIR of the car CAR as the game has them, and a Skin.cfg to\n"
    "  edit: the start of a new skin. CAR is a car's Name, SKINDIR one of its\n"
    "  DirName items, as skinlist shows them.\n";

// The first car of that Name that lists the skin folder dir; its item index.
const GameCar* FindSkin(const std::vector<GameCar>& cars, const char* car, const char* dir, std::size_t& at) {
    for (const GameCar& c : cars) {
        if (!EqualFoldAZ(c.name.c_str(), car)) continue;
        for (at = 0; at < c.dirs.size(); ++at)
            if (c.dirs[at].size() == std::strlen(dir) && EqualFoldAZ(c.dirs[at].c_str(), dir)) return &c;
    }
    return nullptr;
}

bool HasCar(const std::vector<GameCar>& cars, const char* car) {
    for (const GameCar& c : cars)
        if (EqualFoldAZ(c.name.c_str(), car)) return true;
    return false;
}

// True when the path as given, or a folder above it in it, is a link.
bool LeadsThroughLink(const std::string& path) {
    for (std::size_t end = 0; end != std::string::npos;) {
        end = path.find_first_of("\\/", end + 1);
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && prefix.back() != ':' && prefix.back() != '/' && prefix.back() != '\\' &&
            IsLink(prefix.c_str()))
            return true;
    }
    return false;
}

// NEWFOLDER made, or taken when it is an empty folder; false with its line.
bool PrepareNewFolder(const char* folder) {
    // An empty path would name the working folder itself.
    if (folder[0] == '\0') {
        std::printf("\n***\tERROR: '%s' can't be made!\n", ShownPath(folder).c_str());
        return false;
    }
    if (LeadsThroughLink(folder)) {
        std::printf("\n***\tERROR: '%s' leads through a link!\n", ShownPath(folder).c_str());
        return false;
    }
    std::vector<HostFolderEntry> entries;
    if (ListHostFolder(folder, entries)) {
        if (entries.empty()) return true;
        std::printf("\n***\tERROR: '%s' exists and is not empty!\n", ShownPath(folder).c_str());
        return false;
    }
    char stored[FS_NAME_SIZE];
    if (StoredHostName(folder, stored, sizeof stored)) {
        std::printf("\n***\tERROR: '%s' is not a folder!\n", ShownPath(folder).c_str());
        return false;
    }
    MakeDirectory(folder);
    if (!ListHostFolder(folder, entries) || !entries.empty() || IsLink(folder)) {
        std::printf("\n***\tERROR: '%s' can't be made!\n", ShownPath(folder).c_str());
        return false;
    }
    return true;
}

// Copies size bytes of from into out. False when a read or a write falls
// short.
bool CopyBytes(FileHandle* from, std::size_t size, FileHandle* out, char* work) {
    for (std::size_t left = size; left > 0;) {
        const std::size_t chunk = left < COPY_BUFFER_SIZE ? left : COPY_BUFFER_SIZE;
        if (from->Read(work, chunk) != chunk || out->Write(work, chunk) != 1) return false;
        left -= chunk;
    }
    return out->Flush();
}

// Copies the whole of from into a fresh file at target. False when a read
// or a write falls short, or the file is 2 GiB or more; what was written of
// it is then removed again.
bool CopyTo(FileHandle* from, const std::string& target, char* work) {
    const std::int32_t size = from->GetSize();
    if (size < 0) return false;
    OwnedFile out(OpenFile(target.c_str(), FS_WRITE));
    if (!out) return false;
    const bool copied = CopyBytes(from, static_cast<std::size_t>(size), out.get(), work);
    out.reset();
    if (!copied) RemoveFile(target.c_str());
    return copied;
}

enum class RowOutcome { Copied, NotInGame, Failed };

// One flat skin file from the car's Single skin folder, with its row.
RowOutcome CopySkinFile(GameFileFinder& finder, const GameCar& car, const std::string& dir, const char* name,
                        const char* folder, char* work) {
    std::printf("--> %s\t\t", name);
    const std::string carFolder = CarFolderName(car.name);
    FoundFile found;
    if (IsPlainName(carFolder) && IsPlainName(dir)) found = finder.Find(SkinFolder(carFolder, dir, true), name);
    if (found.place == FoundFile::Place::Nowhere) {
        std::printf("[NOT IN THE GAME]\n");
        return RowOutcome::NotInGame;
    }
    OwnedFile source(OpenFoundFile(found));
    const bool copied = source && CopyTo(source.get(), std::string(folder) + "\\" + name, work);
    std::printf(copied ? "[OK]\n" : "[ERROR]\n");
    return copied ? RowOutcome::Copied : RowOutcome::Failed;
}

bool WriteSkinCfg(const GameCar& car, const char* folder) {
    std::printf("--> Skin.cfg\t\t");
    OwnedFile out(OpenFile((std::string(folder) + "\\Skin.cfg").c_str(), FS_WRITE));
    if (out) {
        const char* const lines[] = {"[SKINAPPEND]", "Name=", "SkinName=My Skin", "SkinDirName=my_skin"};
        for (const char* line : lines) {
            out->PutString(line);
            if (std::strcmp(line, "Name=") == 0) out->Write(car.name.data(), car.name.size());
            out->PutNewLine();
        }
    }
    const bool written = out && out->Flush();
    std::printf(written ? "[OK]\n" : "[ERROR]\n");
    return written;
}

// The six flat files and Skin.cfg. 0: all there; 1: some file the game
// lacks; -1: a write failed.
int FillNewFolder(GameFileFinder& finder, const GameCar& car, const std::string& dir, const char* folder,
                  unsigned& lacking) {
    std::unique_ptr<char[]> work(new (std::nothrow) char[COPY_BUFFER_SIZE]);
    if (!work) return -1;
    std::printf("\nNew skin folder:\t'%s'\n", ShownPath(folder).c_str());
    bool failed = false;
    lacking = 0;
    for (const SkinFileRow& row : SKIN_FILE_ROWS) {
        if (!row.single) continue;  // the same names as the Single rows
        const RowOutcome outcome = CopySkinFile(finder, car, dir, row.name, folder, work.get());
        if (outcome == RowOutcome::NotInGame) ++lacking;
        failed = failed || outcome == RowOutcome::Failed;
    }
    failed = !WriteSkinCfg(car, folder) || failed;
    return failed ? -1 : lacking != 0 ? 1 : 0;
}

int Usage(std::FILE* to, int exitCode) {
    std::fputs(USAGE, to);
    return exitCode;
}

}  // namespace

int SkinNewMain(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Usage(stdout, 0);
    if (argc != 4) return Usage(stderr, 2);
    const char* car = argv[1];
    const char* dir = argv[2];
    // The new folder is the host's (whole whatever the code page); the car's
    // and the skin's names are the game's.
    const std::vector<std::string> arguments = HostArguments(argc, argv);
    const std::string newFolder = arguments.size() == 3 ? arguments[2] : std::string(argv[3]);
    const char* folder = newFolder.c_str();

    std::vector<GameCar> cars;
    std::size_t at = 0;
    const GameCar* found = nullptr;
    if (!StartReadingGame("Gravelmax New Skin v1.0", cars)) {
        // its line printed
    } else if (!HasCar(cars, car)) {
        std::printf("\n***\tERROR: '%s' car not found!\n", car);
    } else if ((found = FindSkin(cars, car, dir, at)) == nullptr) {
        std::printf("\n***\tERROR: the '%s' car has no skin in the '%s' skin directory!\n", car, dir);
    } else if (!PrepareNewFolder(folder)) {
        found = nullptr;
    }
    if (found == nullptr) {
        CloseRun(false, false);
        return 1;
    }

    GameFileFinder finder;
    unsigned lacking = 0;
    const int filled = FillNewFolder(finder, *found, found->dirs[at], folder, lacking);
    if (filled < 0)
        std::printf("\n***\tERROR: '%s' could not be written whole!\n", ShownPath(folder).c_str());
    else if (filled > 0)
        std::printf("\n***\tWARNING: %u of the skin's files are not in the game: add them before installing.\n",
                    lacking);
    else
        std::printf("\n---\tNew skin in '%s': edit its Skin.cfg, paint, install!  ---\n", ShownPath(folder).c_str());
    CloseRun(false, false);
    return filled < 0 ? 1 : 0;
}
