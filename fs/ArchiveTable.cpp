// The process-wide archive table: the registered archives' streams and
// entry tables, the lookup of a name in them, and moving an archive's stream
// to an entry. Registration itself is FffArchive's.
#include <cstring>

#include "FileCore.h"

ArchiveTable Archives;

namespace {

// The stored name (cut at its 128-byte field when it has no terminator there)
// against the lookup name, with A to Z folded.
bool ArchiveNameEquals(const char* stored, const char* wanted, std::size_t wantedLength) {
    if (wantedLength >= sizeof(ArchiveEntry::name)) {
        // Only an unterminated 128-byte name can be this long.
        if (wantedLength != sizeof(ArchiveEntry::name) ||
            std::memchr(stored, 0, sizeof(ArchiveEntry::name)) != nullptr)
            return false;
    }
    if (!EqualFoldAZ(stored, wanted, wantedLength)) return false;
    return wantedLength == sizeof(ArchiveEntry::name) || stored[wantedLength] == '\0';
}

}  // namespace

void SeekArchive(std::FILE* stream, std::int64_t position) { HostSeek(stream, position, SEEK_SET); }

const ArchiveEntry* FindArchiveEntry(const char* path, std::size_t length, std::FILE*& stream) {
    const std::uint32_t h = NameHash(path);
    for (int s = 0; s < Archives.count; ++s) {
        ArchiveSlot& slot = Archives.slots[s];
        if (!slot.isOpen) continue;
        for (std::int32_t i = 0; i < slot.entryCount; ++i) {
            if (slot.nameHashes[i] != h) continue;
            const ArchiveEntry& e = slot.entries[i];
            if (!ArchiveNameEquals(e.name, path, length)) continue;
            SeekArchive(slot.stream, e.offset);
            stream = slot.stream;
            return &e;
        }
    }
    return nullptr;
}

void ArchiveSlot::ReleaseTables() {
    delete[] entries;
    delete[] nameHashes;
    entries = nullptr;
    nameHashes = nullptr;
    entryCount = 0;
}

void ResetArchives() {
    for (ArchiveSlot& slot : Archives.slots) slot.isOpen = false;
    Archives.count = 0;
}

void CloseArchives() {
    for (int s = 0; s < Archives.count; ++s) {
        ArchiveSlot& slot = Archives.slots[s];
        if (slot.stream != nullptr) std::fclose(slot.stream);
        slot.stream = nullptr;
        slot.isOpen = false;
    }
    Archives.count = 0;
}
