/*
 * Reads an archive's 28-byte header and entry table, and registers the archive in the next slot of
 * the process-wide table. RegisterFFF checks the path and the free slots, then opens the file
 * through OpenFffFile. ReadFffDirectory sizes the record array by what the file still holds and
 * reads it in one call. A bad result ends the process; otherwise the slot takes the header, the
 * records and one hash per name, and keeps the stream open.
 */
#include "FffArchive.h"

#include <bit>
#include <cstring>
#include <new>

#include "Platform.h"
#include "TextFormat.h"

// The entry table is read straight into ArchiveEntry records.
static_assert(std::endian::native == std::endian::little, "archive records are little-endian");

namespace {

// Lowest byte first, so the table length reads the same on any host.
std::uint32_t ReadLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

[[noreturn]] void Damaged(std::FILE* f, const char* format, const char* path) {
    std::fclose(f);
    FatalError(FormatText(format, path).c_str());
}

// Bytes from the current position to the end of the file, or -1.
long long BytesLeft(std::FILE* f) {
    const long long here = HostTell(f);
    if (here < 0 || HostSeek(f, 0, SEEK_END) != 0) return -1;
    const long long end = HostTell(f);
    // Goes back to the saved position, so the table is then read from right after the header.
    HostSeek(f, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

}  // namespace

std::FILE* OpenFffFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    if (!FitsFileLayer(path)) return nullptr;
    const std::size_t length = std::strlen(path);
    char work[PATH_TEXT_BYTES];
    std::memcpy(work, path, length + 1);
    ToBackSlashes(work);
    return OpenHostFile(work, "rb");
}

FffRead ReadFffDirectory(std::FILE* f, FffDirectory& dir) {
    dir.entries.reset();
    dir.entryCount = 0;
    std::size_t got = std::fread(dir.header, 1, ARCHIVE_HEADER_SIZE, f);
    // fileSize begins as the header bytes read and gains the rest of the file below.
    dir.fileSize = got;
    if (got != ARCHIVE_HEADER_SIZE) return FffRead::HeaderShort;

    dir.entryTableSize = ReadLe32(dir.header + 24);
    dir.tableRecords = dir.entryTableSize / sizeof(ArchiveEntry);

    // Only what the file holds is asked for: a damaged entryTableSize near
    // 4 GiB costs no memory.
    const long long left = BytesLeft(f);
    std::uint64_t present = 0;
    if (left >= 0) {
        dir.fileSize += static_cast<std::uint64_t>(left);
        present = static_cast<std::uint64_t>(left) < dir.entryTableSize ? static_cast<std::uint64_t>(left)
                                                                          : dir.entryTableSize;
    }
    // Worked case: a header promising 1,000 bytes with 500 left gives present 500 and 3 whole
    // records of 408 bytes.
    std::uint32_t count = static_cast<std::uint32_t>(present / sizeof(ArchiveEntry));
    dir.entries.reset(new (std::nothrow) ArchiveEntry[count]);
    if (dir.entries == nullptr) return FffRead::NoMemory;

    std::size_t recordBytes = static_cast<std::size_t>(count) * sizeof(ArchiveEntry);
    AdviseLargeBlock(dir.entries.get(), recordBytes);
    std::size_t read = std::fread(dir.entries.get(), 1, recordBytes, f);
    dir.entryCount = static_cast<std::uint32_t>(read / sizeof(ArchiveEntry));
    // entryCount already counts every whole record read, so a table that runs past the end still
    // hands those records back.
    if (read != recordBytes || present < dir.entryTableSize) return FffRead::TablePastEnd;

    // Bytes past the last whole record belong to the table but to no record:
    // they are read (the table must be complete) and dropped.
    unsigned char rest[sizeof(ArchiveEntry)];
    // Under 136 bytes: a 1,000-byte table holds 7 records of 952 bytes and leaves 48.
    std::size_t restBytes = dir.entryTableSize - recordBytes;
    if (std::fread(rest, 1, restBytes, f) != restBytes) return FffRead::TablePastEnd;
    return FffRead::Ok;
}

std::size_t FffNameLength(const ArchiveEntry& entry) {
    const void* end = std::memchr(entry.name, 0, sizeof entry.name);
    return end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - entry.name) : sizeof entry.name;
}

bool FffEntryInFile(const ArchiveEntry& entry, std::uint64_t fileSize) {
    // Summed in 64 bits, so a 32-bit offset plus size cannot wrap and pass.
    return std::uint64_t{entry.offset} + entry.size <= fileSize;
}

void RegisterFFF(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    if (!FitsFileLayer(path)) return;
    if (Archives.count >= ARCHIVE_SLOTS) {
        DebugLog("---\tREGISTER_FFF: archive table full (%s)\n", path);
        return;
    }

    std::FILE* f = OpenFffFile(path);
    if (f == nullptr) return;

    ArchiveSlot& slot = Archives.slots[Archives.count];
    std::memcpy(slot.path, path, std::strlen(path) + 1);
    ToBackSlashes(slot.path);

    FffDirectory dir;
    switch (ReadFffDirectory(f, dir)) {
    case FffRead::Ok:
        break;
    case FffRead::HeaderShort:
        Damaged(f, "REGISTER_FFF: file header error! (%s)", slot.path);
    case FffRead::TablePastEnd:
    case FffRead::NoMemory:
        Damaged(f, "REGISTER_FFF: file entries error (%s)", slot.path);
    }
    std::memcpy(slot.header, dir.header, ARCHIVE_HEADER_SIZE);

    // A slot reused after closing gives its earlier tables back first.
    slot.ReleaseTables();
    slot.nameHashes = new (std::nothrow) std::uint32_t[dir.entryCount];
    if (slot.nameHashes == nullptr) Damaged(f, "REGISTER_FFF: file entries error (%s)", slot.path);
    // The records move to the slot only once the hash array exists; on failure dir still owns
    // them.
    slot.entries = dir.entries.release();

    slot.entryCount = static_cast<std::int32_t>(dir.entryCount);
    slot.isOpen = true;
    slot.stream = f;
    for (std::uint32_t i = 0; i < dir.entryCount; ++i)
        slot.nameHashes[i] = NameHashBounded(slot.entries[i].name, sizeof(ArchiveEntry::name));
    // The slot counts only once it is filled; the fatal paths above leave count as it was.
    ++Archives.count;
}
