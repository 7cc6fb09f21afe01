/*
 * Reads the game's car list from Vehicle.cfg and finds each skin file the way the game would.
 * ReadGameCars walks the sections Car0, Car1 and so on through one CfgReader until a section has
 * no Name. StartReadingGame runs the start-up steps in the order they depend on: game folder, then
 * archives, then paths, then cars. GameFileFinder indexes the "car/" entries of the archives open
 * when it is built, and caches each folder listing under its folded path, so Find looks on disk
 * first and then in that index. OpenFoundFile opens a FoundFile only from the place Find chose.
 */
#include "CarSkins.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "CfgReader.h"
#include "FileCore.h"
#include "InstallerState.h"
#include "RunSteps.h"
#include "SkinFiles.h"
#include "WindowsNames.h"

namespace {

// Every map key below goes through this fold, so lookups match names that differ only in the
// letters FoldAZ folds.
std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(FoldAZ(static_cast<unsigned char>(c)));
    return out;
}

// The items of a skin list; an empty value lists none.
std::vector<std::string> SplitSkinList(std::string_view value) {
    std::vector<std::string> items;
    if (value.empty()) return items;
    // Each comma ends an item, so empty items are kept: "a,,b" gives "a", "" and "b", and "a,"
    // gives "a" and "".
    for (;;) {
        std::size_t comma = value.find(',');
        items.emplace_back(value.substr(0, comma));
        if (comma == std::string_view::npos) return items;
        value.remove_prefix(comma + 1);
    }
}

// The reader looks Key up in its current Section; the value is taken into a new string before the
// next lookup can change it.
std::string LookUp(CfgReader& reader, const char* key) {
    std::strcpy(reader.Key, key);
    reader.Lookup();
    return std::string(reader.WholeValue());
}

// The archive entry name of a file below the game folder: "/" between
// folders, A to Z folded.
std::string ArchiveKey(const std::string& folder, const char* name) {
    // Folder "Car\X\Single\txt" with name "a.tga" gives the folded form of
    // "Car/X/Single/txt/a.tga", the same form the archive index is built from.
    std::string key = Folded(folder) + "/" + Folded(name);
    for (char& c : key)
        if (c == '\\') c = '/';
    return key;
}

}  // namespace

void SetGamePathsToRead() {
    std::printf("\nGravelmax found:\t'%s'\n", ShownPath(InstallPath).c_str());
    FormatPath(VehicleCfgPath, STATE_PATH_SIZE, "%s\\%s", InstallPath, "Cfg\\Vehicle.cfg");
}

bool ReadGameCars(std::vector<GameCar>& cars) {
    cars.clear();
    OwnedFile source(TryOpenFile(VehicleCfgPath, FS_READ));
    if (!source) {
        std::printf("\n***\tERROR: '%s' not found\n", ShownPath(VehicleCfgPath).c_str());
        return false;
    }
    // A negative size is reported for a file that is too large; the open here only checks the
    // file, and the reader is handed just the path.
    if (source->GetSize() < 0) {
        std::printf("\n***\tERROR: '%s' is too large!\n", ShownPath(VehicleCfgPath).c_str());
        return false;
    }
    source.reset();

    CfgReader* reader = new (std::nothrow) CfgReader;
    if (reader == nullptr) {
        std::printf("\n***\tERROR: out of memory!\n");
        return false;
    }
    // The open above took the path, so it fits the reader's 255 characters
    // (PathCharacters) and so its bytes.
    std::memcpy(reader->FileName, VehicleCfgPath, std::strlen(VehicleCfgPath) + 1);
    // The first section whose Name is empty ends the list: with Car0 and Car1 named and Car2
    // absent, two cars are read.
    for (int index = 0;; ++index) {
        std::snprintf(reader->Section, sizeof reader->Section, "Car%d", index);
        GameCar car;
        car.name = LookUp(*reader, "Name");
        // ValueLength must be tested right after the Name lookup, because the Color and DirName
        // lookups overwrite it.
        if (reader->ValueLength == 0) break;
        car.colours = SplitSkinList(LookUp(*reader, "Color"));
        car.dirs = SplitSkinList(LookUp(*reader, "DirName"));
        cars.push_back(std::move(car));
    }
    delete reader;
    return true;
}

// FindGame fills InstallPath, which the archive paths and VehicleCfgPath are built from, so this
// order cannot change.
bool StartReadingGame(const char* title, std::vector<GameCar>& cars) {
    StartRun(title);
    if (!FindGame()) return false;
    RegisterGameArchives();
    SetGamePathsToRead();
    return ReadGameCars(cars);
}

// "Big Rig" becomes "Big_Rig".
std::string CarFolderName(const std::string& name) {
    std::string folder = name;
    for (char& c : folder)
        if (c == ' ') c = '_';
    return folder;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && FindWindowsNameFault(name) == WindowsNameFault::None;
}

// For "Big_Rig" and single this gives "Car\Big_Rig\Single\txt", and SkinFolder then appends "\red"
// for the dir "red".
std::string SkinsFolder(const std::string& carFolder, bool single) {
    return "Car\\" + carFolder + (single ? "\\Single\\txt" : "\\Multi\\txt");
}

std::string SkinFolder(const std::string& carFolder, const std::string& dir, bool single) {
    return SkinsFolder(carFolder, single) + "\\" + dir;
}

// Only archives that are registered and open at this point are seen; registering one later does
// not add it to the index.
GameFileFinder::GameFileFinder() {
    // Only entries below "car/" can be skin files.
    for (int s = 0; s < Archives.count; ++s) {
        const ArchiveSlot& slot = Archives.slots[s];
        if (!slot.isOpen) continue;
        for (std::int32_t i = 0; i < slot.entryCount; ++i) {
            const char* stored = slot.entries[i].name;
            // A stored name fills its fixed field and may lack a terminator, so its length is
            // bounded by the field size.
            const void* end = std::memchr(stored, 0, sizeof(ArchiveEntry::name));
            const std::size_t length =
                end ? static_cast<std::size_t>(static_cast<const char*>(end) - stored) : sizeof(ArchiveEntry::name);
            if (length < 4 || !EqualFoldAZ(stored, "car/", 4)) continue;
            // emplace keeps an existing key, so the earlier slot, and the earlier entry within a
            // slot, wins.
            archiveIndex.emplace(Folded(std::string_view(stored, length)), EntryRef{s, i});
        }
    }
}

// A folder is listed only when its parent's listing holds it as a folder,
// and then through the names as the host stores them: a folder that is not
// there costs no call to the host at all, and one that is costs one.
GameFileFinder::Folder& GameFileFinder::Listed(const std::string& folder) {
    // References to a map's elements outlive the insertions below.
    auto [it, added] = folders.try_emplace(Folded(folder));
    Folder& f = it->second;
    // A folder that was found missing is cached too, with exists false, so it is never asked for
    // again.
    if (!added) return f;
    if (folder.empty()) {
        f.hostPath = InstallPath;
        return List(f);
    }
    const std::size_t slash = folder.rfind('\\');
    // Each parent is listed first, and only once: for "Car\X\Single" that is "", then "Car", then
    // "Car\X".
    const Folder& parent = Listed(slash == std::string::npos ? std::string() : folder.substr(0, slash));
    if (!parent.exists) return f;
    const std::string name = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    auto child = parent.byName.find(Folded(PathTextOfGameName(name.c_str())));
    // An entry that exists but is not a folder leaves this folder marked as not existing.
    if (child == parent.byName.end() || !parent.entries[child->second].folder) return f;
    // The path is built from the names as the listing stores them, not as the caller spelled them.
    f.hostPath = parent.hostPath + "\\" + parent.entries[child->second].name;
    return List(f);
}

GameFileFinder::Folder& GameFileFinder::List(Folder& f) {
    f.exists = ListHostFolder(f.hostPath.c_str(), f.entries);
    // When two entries fold to the same name, the map keeps the first one.
    for (std::size_t i = 0; i < f.entries.size(); ++i) f.byName.emplace(Folded(f.entries[i].name), i);
    return f;
}

const std::vector<HostFolderEntry>* GameFileFinder::Listing(const std::string& folder) {
    Folder& f = Listed(folder);
    return f.exists ? &f.entries : nullptr;
}

FoundFile GameFileFinder::Find(const std::string& folder, const char* name) {
    FoundFile found;
    Folder& f = Listed(folder);
    const std::string hostName = PathTextOfGameName(name);
    auto onDisk = f.byName.find(Folded(hostName));
    if (onDisk != f.byName.end()) {
        // The name as spelled wins over another spelling, as an open takes it.
        const HostFolderEntry* entry = &f.entries[onDisk->second];
        // The folded match gives any entry; an exact spelling, if present, replaces it.
        for (const HostFolderEntry& e : f.entries)
            if (e.name == hostName) entry = &e;
        // A folder with the file's name does not hide an archive entry of that name; the search
        // falls through to the archives.
        if (entry->file) {
            found.place = FoundFile::Place::Disk;
            found.diskPath = f.hostPath + "\\" + entry->name;
            return found;
        }
    }
    auto packed = archiveIndex.find(ArchiveKey(folder, name));
    if (packed != archiveIndex.end()) {
        found.place = FoundFile::Place::Archive;
        found.archive = packed->second.archive;
        found.entry = packed->second.entry;
    }
    return found;
}

unsigned GameFileFinder::MissingSkinFiles(const std::string& carFolder, const std::string& dir) {
    // A name that can name no folder counts every file as missing, without touching the disk.
    if (!IsPlainName(carFolder) || !IsPlainName(dir)) return 9;
    unsigned missing = 0;
    for (const SkinFileRow& row : SKIN_FILE_ROWS)
        if (Find(SkinFolder(carFolder, dir, row.single), row.name).place == FoundFile::Place::Nowhere) ++missing;
    return missing;
}

FileHandle* OpenFoundFile(const FoundFile& found) {
    if (found.place == FoundFile::Place::Disk) {
        std::FILE* f = OpenHostFile(found.diskPath.c_str(), "rb");
        if (f == nullptr) return nullptr;
        FileHandle* h = new (std::nothrow) DiskFile(f);
        // The FILE is closed when the handle cannot be allocated, so nothing is left open.
        if (h == nullptr) std::fclose(f);
        return h;
    }
    // The slot and entry are checked again because the archives may have been closed or changed
    // since Find ran.
    if (found.place != FoundFile::Place::Archive || found.archive < 0 || found.archive >= Archives.count)
        return nullptr;
    const ArchiveSlot& slot = Archives.slots[found.archive];
    if (!slot.isOpen || found.entry < 0 || found.entry >= slot.entryCount) return nullptr;
    const ArchiveEntry& e = slot.entries[found.entry];
    FileHandle* h = new (std::nothrow) PackedFile(slot.stream, e.offset, e.size);
    if (h != nullptr) h->Seek(0);
    return h;
}
