#include "RunRecord.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "Platform.h"
#include "RunSteps.h"
#include "SkinDescription.h"
#include "SkinFiles.h"
#include "VehicleCfg.h"

namespace {

// A record is a few short lines; anything larger is not one of ours.
constexpr std::int32_t MAX_RECORD_SIZE = 4096;
const char* const RECORD_HEAD = "[RUN]";
const char* const KIND_NAMES[] = {"Install", "Removal"};

bool recordWritten = false;

struct Record {
    RunKind kind = RunKind::Install;
    std::string car, skin, dir;
    CfgPrint before, after;
};

std::string PrintText(const CfgPrint& print) {
    char text[40];
    std::snprintf(text, sizeof text, "%" PRId32 " %016" PRIx64, print.size, print.hash);
    return text;
}

std::string RecordText(RunKind kind, const CfgPrint& before, const CfgPrint& after) {
    std::string text = std::string(RECORD_HEAD) + "\r\n";
    auto line = [&text](const char* key, const std::string& value) { text += key + ("=" + value) + "\r\n"; };
    line("Kind", KIND_NAMES[kind == RunKind::Install ? 0 : 1]);
    line("Name", CarName);
    line("SkinName", SkinName);
    line("SkinDirName", SkinDirName);
    line("Before", PrintText(before));
    line("After", PrintText(after));
    return text;
}

// "<size> <16 hex digits>", nothing more.
bool ParsePrint(std::string_view text, CfgPrint& print) {
    const std::size_t blank = text.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank > 10 || text.size() != blank + 17) return false;
    std::int64_t size = 0;
    for (char c : text.substr(0, blank)) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + (c - '0');
    }
    if (size > INT32_MAX) return false;
    std::uint64_t hash = 0;
    for (char c : text.substr(blank + 1)) {
        const char* digits = "0123456789abcdef";
        const char* at = std::strchr(digits, c);
        if (c == '\0' || at == nullptr) return false;
        hash = hash * 16 + static_cast<std::uint64_t>(at - digits);
    }
    print = CfgPrint{static_cast<std::int32_t>(size), hash};
    return true;
}

// Takes the next line "key=value" off text into value; false when the next
// line is not that key's.
bool NextValue(std::string_view& text, const char* key, std::string& value) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    const std::size_t keyLength = std::strlen(key);
    if (line.size() <= keyLength || line.compare(0, keyLength, key) != 0 || line[keyLength] != '=') return false;
    value.assign(line.substr(keyLength + 1));
    return true;
}

// The record's text in the exact form RecordText writes, its names passing
// the skin description's checks (and the folder with no blank left).
bool ParseRecord(std::string_view text, Record& record) {
    std::string head, kind, before, after;
    const std::size_t headEnd = text.find("\r\n");
    if (headEnd == std::string_view::npos || text.substr(0, headEnd) != RECORD_HEAD) return false;
    text.remove_prefix(headEnd + 2);
    if (!NextValue(text, "Kind", kind) || !NextValue(text, "Name", record.car) ||
        !NextValue(text, "SkinName", record.skin) || !NextValue(text, "SkinDirName", record.dir) ||
        !NextValue(text, "Before", before) || !NextValue(text, "After", after) || !text.empty())
        return false;
    if (kind == KIND_NAMES[0]) record.kind = RunKind::Install;
    else if (kind == KIND_NAMES[1]) record.kind = RunKind::Removal;
    else return false;
    for (const std::string* s : {&record.car, &record.skin, &record.dir})
        if (s->find('\0') != std::string::npos) return false;
    return IsAcceptedSkinValue("Name", record.car.c_str()) && IsAcceptedSkinValue("SkinName", record.skin.c_str()) &&
           IsAcceptedSkinValue("SkinDirName", record.dir.c_str()) && record.dir.find(' ') == std::string::npos &&
           ParsePrint(before, record.before) && ParsePrint(after, record.after);
}

enum class Found { Nothing, Unreadable, Damaged, Read };

// The record on the disk (never from an archive).
Found ReadRecord(Record& record) {
    char stored[STATE_NAME_SIZE];
    if (!StoredHostName(RunRecordPath, stored, sizeof stored)) return Found::Nothing;
    OwnedFile file(TryOpenFile(RunRecordPath, FS_READ));
    if (file == nullptr) return Found::Unreadable;
    const std::int32_t size = file->GetSize();
    if (size < 0 || size > MAX_RECORD_SIZE) return Found::Damaged;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (file->Read(text.data(), text.size()) != text.size()) return Found::Unreadable;
    return ParseRecord(text, record) ? Found::Read : Found::Damaged;
}

// The print of the file at path: false when it cannot be opened or read.
bool PrintOfFile(const char* path, CfgPrint& print, char* work) {
    OwnedFile file(TryOpenFile(path, FS_READ));
    return file != nullptr && TakePrint(file.get(), print, work);
}

// Vehicle.old put back, when it is the configuration from before the run.
bool UndoInstallation(const Record& record, char* work) {
    CfgPrint backup;
    return PrintOfFile(VehicleOldPath, backup, work) && backup == record.before && PutBackupBack();
}

// The skin's files still there deleted, in its own two folders only. False
// (nothing healed) when neither folder is left, or when either is stored
// under another name: nothing is deleted then.
bool FinishRemoval(const Record& record) {
    char single[STATE_PATH_SIZE], multi[STATE_PATH_SIZE];
    FormatSkinFolder(single, sizeof single, record.car.c_str(), record.dir.c_str(), true);
    FormatSkinFolder(multi, sizeof multi, record.car.c_str(), record.dir.c_str(), false);
    char stored[STATE_NAME_SIZE];
    const bool left = StoredHostName(single, stored, sizeof stored) || StoredHostName(multi, stored, sizeof stored);
    if (!left || !IsSkinFolderOf(single, record.dir.c_str()) || !IsSkinFolderOf(multi, record.dir.c_str()))
        return false;
    DeleteSkinFiles(single, multi, false);
    return true;
}

}  // namespace

std::uint64_t ExtendPrint(std::uint64_t hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool WriteRunRecord(RunKind kind, const CfgPrint& before, const CfgPrint& after) {
    const std::string text = RecordText(kind, before, after);
    bool written = false;
    {
        OwnedFile temp(OpenFile(RunRecordTempPath, FS_WRITE));
        written = temp != nullptr && temp->Write(text.data(), text.size()) == 1 && temp->SyncToDisk();
    }
    if (written && ReplaceFile(RunRecordTempPath, RunRecordPath)) {
        recordWritten = true;
        return true;
    }
    RemoveFile(RunRecordTempPath);
    return false;
}

void DropRunRecord() {
    if (recordWritten) RemoveFile(RunRecordPath);
    recordWritten = false;
}

void HealInterruptedRun() {
    Record record;
    switch (ReadRecord(record)) {
    case Found::Nothing:
    case Found::Unreadable:
        return;
    case Found::Damaged:
        RemoveFile(RunRecordPath);
        return;
    case Found::Read:
        break;
    }
    std::unique_ptr<char[]> work(new (std::nothrow) char[WORK_BUFFER_SIZE]);
    CfgPrint live;
    if (work == nullptr || !PrintOfFile(VehicleCfgPath, live, work.get())) return;
    if (live != record.after) {
        RemoveFile(RunRecordPath);
        return;
    }
    const bool install = record.kind == RunKind::Install;
    const bool healed = install ? UndoInstallation(record, work.get()) : FinishRemoval(record);
    // A removal with nothing left to finish is done as well; an installation
    // that could not be undone keeps its record for a later run.
    if (healed || !install) RemoveFile(RunRecordPath);
    if (!healed) return;
    std::printf(install ? "\n***\tAn interrupted installation of '%s' is undone.\n"
                        : "\n***\tAn interrupted removal of '%s' is finished.\n",
                record.skin.c_str());
}
