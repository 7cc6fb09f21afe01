#include "VehicleCfg.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CfgReader.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "Platform.h"
#include "RunRecord.h"
#include "SkinFiles.h"

namespace {

constexpr int MAX_LIST_ITEMS = 100;
constexpr std::size_t MAX_ITEM_LENGTH = STATE_NAME_SIZE - 1;
// A car holds at most this many skins, the new one included.
constexpr int MAX_SKINS = 9;

const char* const KEYS_BEFORE_LISTS[] = {"Name",   "LongName",     "Check",
                                         "Crash",  "Engine",       "Transmission",
                                         "TransmissionValue"};
const char* const KEYS_AFTER_LISTS[] = {"FrontDifferentials", "RearDifferentials", "FrontDifferValue",
                                        "RearDifferValue",    "Tires",             "TiresValue",
                                        "Weight",             "Torque",            "Power"};

// Copies size bytes from the current position of one handle to another
// through the work buffer, then flushes the target; the print of the bytes
// copied into print. False when a read or a write falls short.
bool CopyWhole(FileHandle* from, std::int32_t size, FileHandle* to, char* work, CfgPrint& print) {
    std::size_t left = size > 0 ? static_cast<std::size_t>(size) : 0;
    print = CfgPrint{size, PRINT_SEED};
    while (left > 0) {
        std::size_t chunk = left < WORK_BUFFER_SIZE ? left : WORK_BUFFER_SIZE;
        if (from->Read(work, chunk) != chunk) return false;
        if (to->Write(work, chunk) != 1) return false;
        print.hash = ExtendPrint(print.hash, work, chunk);
        left -= chunk;
    }
    return to->Flush();
}

// The first half of a replace: size bytes from the current position of from
// written to tempPath and put on the disk, their print into print. False
// when that fails (tempPath may then hold anything: the caller removes it).
bool StageCopy(FileHandle* from, std::int32_t size, const char* tempPath, char* work, CfgPrint& print) {
    if (size < 0) return false;  // 2 GiB or more: cannot be copied whole
    OwnedFile temp(OpenFile(tempPath, FS_WRITE));
    return temp != nullptr && CopyWhole(from, size, temp.get(), work, print) && temp->SyncToDisk();
}

// The second half: the staged temporary renamed over path, or removed.
bool CommitCopy(bool staged, const char* tempPath, const char* path) {
    if (staged && ReplaceFile(tempPath, path)) return true;
    RemoveFile(tempPath);
    return false;
}

// The items of a comma-separated skin list; an empty value is one empty item.
std::vector<std::string_view> SplitList(std::string_view value) {
    std::vector<std::string_view> items;
    for (;;) {
        std::size_t comma = value.find(',');
        items.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos) return items;
        value.remove_prefix(comma + 1);
    }
}

// Looks a skin list of the current section up and checks that it fits the
// skin table; prints the reason and returns false when it does not.
bool ReadList(CfgReader* reader, const char* key, std::vector<std::string>& items) {
    std::strcpy(reader->Key, key);
    reader->Lookup();
    std::vector<std::string_view> parts = SplitList(reader->WholeValue());
    if (parts.size() > static_cast<std::size_t>(MAX_LIST_ITEMS)) {
        std::printf("\n***\tERROR: the '%s' list of the car holds more than %d items!\n", key, MAX_LIST_ITEMS);
        return false;
    }
    items.clear();
    for (std::string_view p : parts) {
        if (p.size() > MAX_ITEM_LENGTH) {
            std::printf("\n***\tERROR: an item of the '%s' list of the car is longer than %zu characters!\n",
                        key, MAX_ITEM_LENGTH);
            return false;
        }
        items.emplace_back(p);
    }
    return true;
}

void WriteList(FileHandle* temp, const char* key, const std::vector<std::string>& items) {
    temp->PutString(key);
    temp->PutChar('=');
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) temp->PutChar(',');
        temp->Write(items[i].data(), items[i].size());
    }
    temp->PutNewLine();
}

// The skin's folder is taken: its line, and the change is stopped.
bool SkinDirFound() {
    std::printf("\n***\tERROR: the '%s' skin directory found in the '%s'.\n\t\tThis skin installed in the past!!\n",
                SkinDirName, ShownPath(VehicleCfgPath).c_str());
    return false;
}

// The installer's change to a matched car: the skin appended, when the car
// has room and lists neither its name nor its folder.
bool AddSkin(SkinLists& lists) {
    if (lists.colours.size() >= static_cast<std::size_t>(MAX_SKINS)) {
        std::printf("\n***\tERROR: Not enougth Skin space! NO MORE SKIN ALLOWED FOR THAT CAR!\n");
        return false;
    }
    for (std::size_t i = 0; i < lists.colours.size(); ++i) {
        if (lists.colours[i] == SkinName) {
            std::printf("\n***\tERROR: the '%s' skin found in the '%s'.\n\t\tThis skin installed in the past!!\n",
                        SkinName, ShownPath(VehicleCfgPath).c_str());
            return false;
        }
        // The whole item: one holding a zero byte is no match for its head.
        // Listed by another name of the same folder (its short name) counts.
        const std::string& listed = lists.dirs[i];
        if (listed.size() == std::strlen(listed.c_str()) && NamesSameSkinFolder(listed.c_str(), SkinDirName))
            return SkinDirFound();
    }
    // A folder that the host finds by SkinDirName under another name (a
    // short 8.3 name of a longer one) is another skin's: as if listed.
    if (!SkinFoldersAreOwn()) return SkinDirFound();
    lists.colours.emplace_back(SkinName);
    lists.dirs.emplace_back(SkinDirName);
    return true;
}

// Reads the matched car's lists with the checks every change makes first
// (each list's items and their length, Color then DirName; then equal
// lengths), lets edit change them, and writes them. False when a check or
// the edit stops the rewrite (its line is printed).
bool EditSkinLists(CfgReader* reader, FileHandle* temp, SkinListEdit edit) {
    SkinLists lists;
    if (!ReadList(reader, "Color", lists.colours) || !ReadList(reader, "DirName", lists.dirs)) return false;
    if (lists.colours.size() != lists.dirs.size()) {
        std::printf("\n***\tERROR: the number of Color's not equal with the number of DirName !");
        return false;
    }
    if (!edit(lists)) return false;
    WriteList(temp, "Color", lists.colours);
    WriteList(temp, "DirName", lists.dirs);
    return true;
}

void CopyKeys(FileHandle* temp, const char* const* keys, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) CopyCfgKey(temp, keys[i]);
}

// Writes the new configuration into the temporary file. 1: written, some car
// matched; 0: written, no car matched; -1: a list check stopped it.
int WriteNewConfiguration(CfgReader* reader, FileHandle* temp, SkinListEdit edit) {
    bool found = false;
    for (int index = 0;; ++index) {
        std::snprintf(reader->Section, sizeof reader->Section, "Car%d", index);
        std::strcpy(reader->Key, "Name");
        reader->Lookup();
        if (reader->ValueLength == 0) break;
        if (index != 0) temp->PutNewLine();
        bool match = EqualFoldAZ(reader->Value, CarName);
        found = found || match;

        temp->PutChar('[');
        temp->PutString(reader->Section);
        temp->PutChar(']');
        temp->PutNewLine();
        CopyKeys(temp, KEYS_BEFORE_LISTS, std::size(KEYS_BEFORE_LISTS));
        if (!match) {
            CopyCfgKey(temp, "Color");
            CopyCfgKey(temp, "DirName");
        } else if (!EditSkinLists(reader, temp, edit)) {
            return -1;
        }
        CopyKeys(temp, KEYS_AFTER_LISTS, std::size(KEYS_AFTER_LISTS));
    }
    return found ? 1 : 0;
}

// The configuration as the game shipped it, kept once as "Cfg\Vehicle.orig"
// before the kit first replaces Vehicle.cfg: never written when something
// stands there already (whatever it holds, readable or not).
bool KeepOriginal(FileHandle* source, char* work) {
    char stored[STATE_NAME_SIZE];
    if (StoredHostName(VehicleOrigPath, stored, sizeof stored)) return true;
    source->Seek(0);
    if (WriteReplacing(source, source->GetSize(), VehicleOrigPath, VehicleOrigTempPath, work)) return true;
    std::printf("\n***\tERROR: the backup '%s' can't be written!\n", ShownPath(VehicleOrigPath).c_str());
    return false;
}

// The backup, the original kept, the run record, then the live
// configuration from "vehicle.tmp", each replaced whole: the live file
// changes only once the backup holds the old one and the record tells the
// next run how to undo or finish this one. The record is written once the
// new configuration is staged and its print known, just before the rename.
// The source is closed before the live file is replaced: Windows renames
// nothing over a file that is open.
bool BackUpAndReplace(OwnedFile source, RunKind kind, char* work) {
    // The source may be an archive entry whose shared position the reader
    // moved: the backup starts from the entry's first byte.
    source->Seek(0);
    CfgPrint before, after;
    const bool staged = StageCopy(source.get(), source->GetSize(), VehicleNewPath, work, before);
    if (!CommitCopy(staged, VehicleNewPath, VehicleOldPath)) {
        std::printf("\n***\tERROR: the backup '%s' can't be written!\n", ShownPath(VehicleOldPath).c_str());
        return false;
    }
    if (!KeepOriginal(source.get(), work)) return false;
    source.reset();

    OwnedFile temp(OpenFile(VEHICLE_TEMP_NAME, FS_READ));
    if (!StageCopy(temp.get(), temp->GetSize(), VehicleNewPath, work, after)) {
        CommitCopy(false, VehicleNewPath, VehicleCfgPath);
        std::printf("\n***\tERROR: '%s' can't be written!\n", ShownPath(VehicleCfgPath).c_str());
        return false;
    }
    temp.reset();
    if (!WriteRunRecord(kind, before, after)) {
        CommitCopy(false, VehicleNewPath, VehicleCfgPath);
        std::printf("\n***\tERROR: '%s' can't be written!\n", ShownPath(RunRecordPath).c_str());
        return false;
    }
    if (!CommitCopy(true, VehicleNewPath, VehicleCfgPath)) {
        std::printf("\n***\tERROR: '%s' can't be written!\n", ShownPath(VehicleCfgPath).c_str());
        return false;
    }
    return true;
}

// The live configuration opened for the rewrite, or none with its line
// printed: "not found" when nothing stands there, "can't be opened" when
// something does that cannot be read (the game holds it, no permission).
OwnedFile OpenLiveCfg() {
    OwnedFile source(TryOpenFile(VehicleCfgPath, FS_READ));
    if (source != nullptr) return source;
    char stored[STATE_NAME_SIZE];
    if (StoredHostName(VehicleCfgPath, stored, sizeof stored))
        std::printf("\n***\tERROR: '%s' can't be opened: is the game running?\n",
                    ShownPath(VehicleCfgPath).c_str());
    else
        std::printf("\n***\tERROR: '%s' not found\n", ShownPath(VehicleCfgPath).c_str());
    return source;
}

}  // namespace

void CopyCfgKey(FileHandle* temp, const char* key) {
    CfgReader* reader = CurrentCfgReader;
    std::strcpy(reader->Key, key);
    reader->Lookup();
    // Written from the reader's whole value, so a line of any length is
    // carried over whole, byte for byte.
    const std::string_view value = reader->WholeValue();
    temp->PutString(key);
    temp->PutChar('=');
    temp->Write(value.data(), value.size());
    temp->PutNewLine();
}

RewriteOutcome RewriteVehicleCfg(SkinListEdit edit, bool replaceWithoutMatch, RunKind kind) {
    std::unique_ptr<char[]> work(new (std::nothrow) char[WORK_BUFFER_SIZE]);
    if (work == nullptr) {
        std::printf("\n***\tERROR: out of memory!\n");
        return RewriteOutcome::Failed;
    }

    OwnedFile source = OpenLiveCfg();
    if (source == nullptr) return RewriteOutcome::Failed;

    // The reader would take a file of 2 GiB or more for an empty one, and an
    // empty configuration would then be written over it.
    if (source->GetSize() < 0) {
        std::printf("\n***\tERROR: '%s' is too large!\n", ShownPath(VehicleCfgPath).c_str());
        return RewriteOutcome::Failed;
    }

    OwnedFile temp(OpenFile(VEHICLE_TEMP_NAME, FS_WRITE));
    if (temp == nullptr) {
        std::printf("\n***\tERROR: '%s' can't be written!\n", VEHICLE_TEMP_NAME);
        return RewriteOutcome::Failed;
    }

    std::unique_ptr<CfgReader> reader(new (std::nothrow) CfgReader);
    if (reader == nullptr) {
        std::printf("\n***\tERROR: out of memory!\n");
        return RewriteOutcome::Failed;
    }
    CurrentCfgReader = reader.get();
    // The open above took the path, so it fits the reader's 255 characters
    // (PathCharacters) and so its bytes.
    std::memcpy(reader->FileName, VehicleCfgPath, std::strlen(VehicleCfgPath) + 1);

    int outcome = WriteNewConfiguration(reader.get(), temp.get(), edit);
    reader.reset();
    CurrentCfgReader = nullptr;  // nothing reads the slot after this
    if (outcome < 0) return RewriteOutcome::Failed;
    if (outcome == 0 && !replaceWithoutMatch) return RewriteOutcome::NoCarMatched;

    bool written = temp->Flush();
    temp.reset();
    if (!written) {
        std::printf("\n***\tERROR: '%s' can't be written!\n", VEHICLE_TEMP_NAME);
        return RewriteOutcome::Failed;
    }
    if (!BackUpAndReplace(std::move(source), kind, work.get())) return RewriteOutcome::Failed;
    return outcome == 0 ? RewriteOutcome::NoCarMatched : RewriteOutcome::Replaced;
}

bool ReportRewrite(RewriteOutcome outcome) {
    switch (outcome) {
    case RewriteOutcome::Replaced:
        std::printf("Cfg:\t\t'Vehicle.cfg' updated.\n");
        return true;
    case RewriteOutcome::NoCarMatched:
        std::printf("\n***\tERROR: '%s' car not found!\n", CarName);
        return false;
    case RewriteOutcome::Failed:
        break;
    }
    return false;
}

bool UpdateVehicleCfg() { return ReportRewrite(RewriteVehicleCfg(AddSkin, true, RunKind::Install)); }

// The backup copied back whole over the live configuration, which stays
// as it stands (with the skin) when that fails.
bool PutBackupBack() {
    std::unique_ptr<char[]> work(new (std::nothrow) char[WORK_BUFFER_SIZE]);
    OwnedFile backup(work ? TryOpenFile(VehicleOldPath, FS_READ) : nullptr);
    return backup != nullptr && WriteReplacing(backup.get(), backup->GetSize(), VehicleCfgPath, VehicleNewPath, work.get());
}

void RestoreVehicleCfg() {
    if (!PutBackupBack())
        std::printf("\n***\tERROR: '%s' could not be put back! Copy '%s' over it by hand.\n",
                    ShownPath(VehicleCfgPath).c_str(), ShownPath(VehicleOldPath).c_str());
}

bool WriteReplacing(FileHandle* from, std::int32_t size, const char* path, const char* tempPath, char* work) {
    CfgPrint print;
    return CommitCopy(StageCopy(from, size, tempPath, work, print), tempPath, path);
}

bool TakePrint(FileHandle* file, CfgPrint& print, char* work) {
    const std::int32_t size = file->GetSize();
    if (size < 0) return false;
    file->Seek(0);
    print = CfgPrint{size, PRINT_SEED};
    for (std::size_t left = static_cast<std::size_t>(size); left > 0;) {
        const std::size_t chunk = left < WORK_BUFFER_SIZE ? left : WORK_BUFFER_SIZE;
        if (file->Read(work, chunk) != chunk) return false;
        print.hash = ExtendPrint(print.hash, work, chunk);
        left -= chunk;
    }
    file->Seek(0);
    return true;
}
