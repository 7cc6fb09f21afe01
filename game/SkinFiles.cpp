/*
 * Copies, finds and removes the nine skin files of the skin in the installer state, and tells
 * whether a skin folder or a listed name is that skin's. InstallSkinFile reads one file whole into
 * memory through the file layer (working folder, then archives) and writes it into a skin folder.
 * DeleteSkinFiles walks the same rows to remove them. IsSkinFolderOf and NamesSameSkinFolder
 * compare the name a folder is stored under on disk with SkinDirName, so reaching a folder by
 * another of its names still counts as the same folder.
 */
#include "SkinFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "CarSkins.h"
#include "Console.h"
#include "FffArchive.h"
#include "FileCore.h"
#include "HostHelpers.h"
#include "InstallerState.h"
#include "Platform.h"
#include "RunSteps.h"

const SkinFileRow SKIN_FILE_ROWS[9] = {
    {"t9.tex", true},         {"t10.tex", true},         {"t11.tex", true},
    {"t9.tex.big.tga", true}, {"t10.tex.big.tga", true}, {"t11.tex.big.tga", true},
    {"t9.tex", false},        {"t10.tex", false},        {"t11.tex", false},
};

void PrintSkinFileRow(const char* name, bool single) {
    // "multi" gets one extra blank so both prefixes are the same width and the verdicts line up.
    std::printf(single ? "--> single \\ %s\t\t" : "--> multi  \\ %s\t\t", name);
}

bool InstallSkinFile(const char* name, const char* targetDir, bool single) {
    PrintSkinFileRow(name, single);
    char target[STATE_PATH_SIZE];
    std::snprintf(target, sizeof target, "%s\\%s", targetDir, name);

    OwnedFile source(TryOpenFile(name, FS_READ));
    if (source == nullptr) {
        PrintVerdict(false);
        return false;
    }
    // A file of 2 GiB or more (size -1) cannot be copied whole: a failed copy.
    std::int32_t size = source->GetSize();
    // An empty file gives count 0 but still gets a one-byte buffer, so the buffer is not null and
    // the copy writes an empty target; a size of -1 gets no buffer, so read is false.
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    std::unique_ptr<char[]> buffer(size < 0 ? nullptr : new (std::nothrow) char[count == 0 ? 1 : count]);
    bool read = buffer != nullptr && source->Read(buffer.get(), count) == count;
    source.reset();

    // A path too long for the file layer fails here, as a target that cannot
    // be created does.
    OwnedFile out(read ? OpenFile(target, FS_WRITE) : nullptr);
    // Write is checked for 1, as the file layer reports a whole write, and the flush must succeed
    // too before the row is "[OK]".
    bool written = out != nullptr && out->Write(buffer.get(), count) == 1 && out->Flush();
    out.reset();
    PrintVerdict(written);
    return written;
}

bool IsSkinFolderOf(const char* folder, const char* dirName) {
    char stored[STATE_NAME_SIZE];
    // StoredHostName is false when nothing stands at folder, which counts as the skin's own;
    // otherwise the stored name must match dirName.
    return !StoredHostName(folder, stored, sizeof stored) || SameHostName(stored, dirName);
}

bool SkinFoldersAreOwn() {
    char single[STATE_PATH_SIZE], multi[STATE_PATH_SIZE];
    FormatSkinFolder(single, sizeof single, CarName, SkinDirName, true);
    FormatSkinFolder(multi, sizeof multi, CarName, SkinDirName, false);
    return IsSkinFolderOf(single, SkinDirName) && IsSkinFolderOf(multi, SkinDirName);
}

bool NamesSameSkinFolder(const char* listed, const char* dirName) {
    if (SameHostName(listed, dirName)) return true;
    // A listed item that is not a plain name is never put into a path.
    if (!IsPlainName(listed)) return false;
    // Both folders are tried: for example, listed "SKIN~1" whose single folder is stored as
    // "Skin_Long" matches dirName "Skin_Long".
    for (const bool single : {true, false}) {
        char folder[STATE_PATH_SIZE];
        FormatSkinFolder(folder, sizeof folder, CarName, listed, single);
        char stored[STATE_NAME_SIZE];
        if (StoredHostName(folder, stored, sizeof stored) && SameHostName(stored, dirName)) return true;
    }
    return false;
}

namespace {

// Whether a registered archive holds an entry of exactly this name (A to Z
// folded, as the file layer matches archive names).
bool ArchivesHold(const char* name) {
    const std::size_t length = std::strlen(name);
    for (std::int32_t s = 0; s < Archives.count; ++s) {
        const ArchiveSlot& slot = Archives.slots[s];
        // Closed slots are passed over, so only registered archives answer.
        if (!slot.isOpen) continue;
        for (std::int32_t i = 0; i < slot.entryCount; ++i)
            if (FffNameLength(slot.entries[i]) == length && EqualFoldAZ(slot.entries[i].name, name, length))
                return true;
    }
    return false;
}

}  // namespace

bool IsGamesOwnSkin() {
    char car[STATE_NAME_SIZE];
    // Works on a copy so that CarName keeps its blanks: "Red Car" is looked up as "Red_Car".
    std::snprintf(car, sizeof car, "%s", CarName);
    BlanksToUnderscores(car);
    for (const SkinFileRow& row : SKIN_FILE_ROWS) {
        char name[STATE_PATH_SIZE];
        FormatPath(name, sizeof name, "Car/%s/%s/txt/%s/%s", car, row.single ? "single" : "multi", SkinDirName,
                   row.name);
        if (ArchivesHold(name)) return true;
    }
    return false;
}

namespace {

// Deletes one skin file from one skin folder. True when it is gone or was
// never there.
bool RemoveSkinFile(const char* folder, const char* name) {
    char path[STATE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s\\%s", folder, name);
    return RemoveFileIfThere(path);  // a path too long for the file layer is refused: false
}

}  // namespace

bool DeleteSkinFiles(const char* singleDir, const char* multiDir, bool report) {
    if (report) std::printf("\nRemove Files:\n");
    // Link status is read once for each folder, before any file is touched.
    const bool singleLinked = IsLink(singleDir);
    const bool multiLinked = IsLink(multiDir);
    bool all = true;
    for (const SkinFileRow& row : SKIN_FILE_ROWS) {
        if (report) PrintSkinFileRow(row.name, row.single);
        const bool linked = row.single ? singleLinked : multiLinked;
        // A row in a linked folder is not removed and counts as a failure.
        const bool gone = !linked && RemoveSkinFile(row.single ? singleDir : multiDir, row.name);
        if (report) PrintVerdict(gone);
        // A failed row does not stop the loop, so every row is tried and, with report, printed.
        all = all && gone;
    }
    // The result of removing the folders is not part of the return value.
    if (!singleLinked) RemoveEmptyFolder(singleDir);
    if (!multiLinked) RemoveEmptyFolder(multiDir);
    return all;
}
