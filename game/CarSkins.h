// A game's cars and their skins as the game finds them, for the programs
// that only look (the lister) or copy out (the skin starter); nothing here
// writes to the game.
//
// Rules:
//  - The cars are the sections Car0, Car1, ... of "Cfg\Vehicle.cfg" up to
//    the first without a Name: the sections the installer's rewrite carries
//    over. A "Color" or "DirName" value is a comma-separated list; an empty
//    value lists no skin.
//  - A car's folder is its Name with blanks as underscores; a skin's folders
//    are Car\<car>\Single\txt\<dir> and Car\<car>\Multi\txt\<dir>, dir being
//    the DirName item as it stands. A car folder or DirName item that is
//    empty or that Windows would not take as written (WindowsNames.h: "\",
//    "/", ":", a trailing dot as in "..", a device name such as CON) names no
//    folder and is never looked at: such a skin has none of its files.
//  - A skin file is found as the game finds it: on disk first (a plain file,
//    or a link to one, named in any letter case), then in the archives in
//    the order they were registered, the first entry of an archive winning.
//  - Folder and file names are the game's (its code page); they meet the
//    host's listing in the text of paths (Platform.h), where the listing's
//    names stay.
//  - Each folder is listed once, and the archives are indexed once, so a
//    game of thousands of cars is looked through in time linear in its size.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform.h"

class FileHandle;

struct GameCar {
    std::string name;
    std::vector<std::string> colours;
    std::vector<std::string> dirs;
};

// "\nGravelmax found:\t'<path>'\n" and VehicleCfgPath; makes no folder.
void SetGamePathsToRead();

// The car sections of VehicleCfgPath. False, with the installer's line,
// when it cannot be opened or is 2 GiB or more.
bool ReadGameCars(std::vector<GameCar>& cars);

// The start of a run that only reads the game: banner (title), the game's
// folder, its archives, "Gravelmax found:" and the car sections. False, its
// line printed, when the game or its Vehicle.cfg is not found; the caller
// then closes the run.
bool StartReadingGame(const char* title, std::vector<GameCar>& cars);

// The car's folder name: its Name with blanks as underscores.
std::string CarFolderName(const std::string& name);

// A name that names one entry of a folder (see the rules).
bool IsPlainName(const std::string& name);

// Car\<car>\Single\txt or Car\<car>\Multi\txt, and a skin's folder below it.
std::string SkinsFolder(const std::string& carFolder, bool single);
std::string SkinFolder(const std::string& carFolder, const std::string& dir, bool single);

// Where the game finds one file: nowhere, on disk, or an archive's entry.
struct FoundFile {
    enum class Place { Nowhere, Disk, Archive } place = Place::Nowhere;
    std::string diskPath;      // Disk: the full path, the host's spelling of the name
    int archive = -1;          // Archive: its slot, in registration order
    std::int32_t entry = -1;   // Archive: the entry of that slot
};

class GameFileFinder {
public:
    // Indexes the archives registered now.
    GameFileFinder();

    // The file name in folder (a path below the game folder with "\").
    FoundFile Find(const std::string& folder, const char* name);

    // The folder's entries on disk (names in the text of paths); none when
    // no folder stands there.
    const std::vector<HostFolderEntry>* Listing(const std::string& folder);

    // How many of the nine skin files of the car's skin dir the game lacks.
    unsigned MissingSkinFiles(const std::string& carFolder, const std::string& dir);

private:
    struct Folder {
        bool exists = false;
        std::string hostPath;  // the game folder and the names as stored

        std::vector<HostFolderEntry> entries;
        std::unordered_map<std::string, std::size_t> byName;  // folded name -> entry
    };
    Folder& Listed(const std::string& folder);
    Folder& List(Folder& f);

    std::unordered_map<std::string, Folder> folders;  // folded folder path -> listing
    struct EntryRef {
        int archive;
        std::int32_t entry;
    };
    std::unordered_map<std::string, EntryRef> archiveIndex;  // folded entry name -> first entry
};

// Opens what Find found for reading, from that place only; none when it
// cannot be opened (any more).
FileHandle* OpenFoundFile(const FoundFile& found);
