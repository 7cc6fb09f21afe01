// File core: the one way the kit's programs (texsplit, skininstall,
// skinremove, fffpack) open, read and write files. Its parts, one file each:
// FileHandles.cpp (disk files, archive entries, CloseFile), FileOpen.cpp (the
// disk-then-archive open, ReplaceFile), NameHash.cpp, ArchiveTable.cpp (the
// registered archives and the lookup in them) and FatalError.cpp.
//
// Rules:
//  - A name may use "/" or "\" between folders. Opening works on its own copy
//    of the name (at most 255 characters as the host counts them; a longer
//    name is refused), never on the caller's text. Names are in the text of
//    paths (Platform.h: UTF-8 on Windows).
//  - Writing (FS_WRITE, tested first) always goes to disk, creating or
//    emptying the file. A failed write-open is never fatal.
//  - Reading (FS_READ) looks on disk first, then in the registered archives in
//    the order of their registration; within one archive the first entry in
//    table order wins. Archive names compare with A to Z folded to a to z and
//    every other byte unchanged; the lookup name uses "/", so an entry stored
//    with "\" is never found.
//  - The reporting variant (OpenFile) ends the process through FatalError when
//    a read-open finds nothing, the name is empty or the mode has no flag; the
//    quiet variant (TryOpenFile) returns none instead.
//  - Every PackedFile of one archive reads through the archive's one stream,
//    so they share one position: seek before you read when alternating.
//  - GetSize is -1 for a file or entry of 2 GiB or more: its length does not
//    fit the handle's 32-bit sizes, and a caller must not copy such a file
//    short. Callers treat a negative size as a file they cannot take.
//  - A file is replaced never torn: write the new content to a temporary
//    file in the same folder, SyncToDisk, close it, then ReplaceFile moves it
//    over the target in one step (a kill leaves the old file or the new one).
//  - FatalError is silent: nothing reaches the console, the process ends with
//    exit code -1 through the normal exit path (exit handlers run, streams are
//    flushed and closed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "FoldAZ.h"
#include "HostStream.h"
#include "Platform.h"

enum : int { FS_READ = 1, FS_WRITE = 2 };

// Longest name the file layer takes: 255 characters (as the host counts them,
// PathCharacters) and the terminator. Such a name takes at most
// PATH_TEXT_BYTES bytes; FitsFileLayer tells whether a name is one.
constexpr std::size_t FS_NAME_SIZE = 256;
bool FitsFileLayer(const char* name);

[[noreturn]] void FatalError(const char* message);
void DebugLog(const char* format, ...);

void ToForwardSlashes(char* text);
void ToBackSlashes(char* text);

std::uint32_t NameHash(const char* text);
// The same hash over at most maxLength bytes (an archive record's name field).
std::uint32_t NameHashBounded(const char* text, std::size_t maxLength);

class FileHandle {
public:
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    virtual ~FileHandle() = default;

    virtual void Close() = 0;
    virtual std::int32_t GetSize() = 0;
    virtual std::int32_t Tell() = 0;
    virtual void Seek(std::int32_t position) = 0;
    virtual bool IsEof() = 0;

    // True when the handle has a stream; a handle without one is a
    // programming fault and ends the process.
    bool IsOpen() const {
        if (stream == nullptr) FatalError("FILE ERROR!");
        return true;
    }

    // Reads up to byteCount bytes; returns how many came. Not bounded by an
    // archive entry's end.
    std::size_t Read(void* buffer, std::size_t byteCount) {
        IsOpen();
        return HostReadBytes(buffer, byteCount, stream);
    }

    // 1 when all byteCount bytes were written (nothing to write counts as
    // all), else 0. The one-byte case is the converter's hot path: one
    // unlocked buffered put, no call into the library's locking.
    int Write(const void* data, std::size_t byteCount) {
        IsOpen();
        if (byteCount == 1)
            return HostPutByte(*static_cast<const unsigned char*>(data), stream) != EOF;
        if (byteCount == 0) return 1;
        return HostWriteItem(data, byteCount, stream) == 1 ? 1 : 0;
    }

    void PutString(const char* text);
    void PutChar(char c) {
        IsOpen();
        HostPutByte(static_cast<unsigned char>(c), stream);
    }
    void PutNewLine() {
        PutChar('\r');
        PutChar('\n');
    }

    // Hands what is buffered to the host and tells whether everything written
    // through this handle so far got there: false once any write failed (a
    // full disk, say), since a stream's error flag stays set. For handles
    // opened for writing.
    bool Flush();

    // Flush, then has the host put the bytes on the disk itself, so that a
    // power cut after a later ReplaceFile cannot lose them. For handles
    // opened for writing.
    bool SyncToDisk();

protected:
    explicit FileHandle(std::FILE* s) : stream(s) {}
    std::FILE* stream;
};

class DiskFile final : public FileHandle {
public:
    // streamBuffer: the buffer given to the stream with setvbuf, or none; the
    // handle owns it and frees it after the stream is closed.
    explicit DiskFile(std::FILE* s, char* streamBuffer = nullptr) : FileHandle(s), buffer(streamBuffer) {}
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    ~DiskFile() override;
    void Close() override;
    std::int32_t GetSize() override;
    std::int32_t Tell() override;
    void Seek(std::int32_t position) override;
    bool IsEof() override;

private:
    std::int32_t cachedSize = -1;  // -1: not measured yet
    bool tooLarge = false;          // measured: 2 GiB or more
    char* buffer;
};

class PackedFile final : public FileHandle {
public:
    PackedFile(std::FILE* archiveStream, std::uint32_t entryOffset, std::uint32_t entrySize)
        : FileHandle(archiveStream), offset(entryOffset), size(entrySize) {}
    void Close() override;
    std::int32_t GetSize() override;
    std::int32_t Tell() override;
    void Seek(std::int32_t position) override;
    bool IsEof() override;

private:
    std::uint32_t offset;
    std::uint32_t size;
};

FileHandle* OpenFileEx(const char* name, int mode, bool report);
inline FileHandle* OpenFile(const char* name, int mode) { return OpenFileEx(name, mode, true); }
inline FileHandle* TryOpenFile(const char* name, int mode) { return OpenFileEx(name, mode, false); }
void CloseFile(FileHandle* handle);

// An owning handle: closes its file through CloseFile on every way out of
// the scope that holds it, so no function releases a file by hand.
struct FileCloser {
    void operator()(FileHandle* handle) const { CloseFile(handle); }
};
using OwnedFile = std::unique_ptr<FileHandle, FileCloser>;

// Moves the disk file tempName over name (created or replaced) in one step
// that no kill can split. Both names as the file layer takes them (at most
// 255 characters, "/" or "\\"), both in the same folder. False when the host
// refuses or a name is too long; name is then as it was and tempName stays.
bool ReplaceFile(const char* tempName, const char* name);

// --- The archive table -------------------------------------------------------

// One directory record: the same 136 bytes in the archive file and in memory.
struct ArchiveEntry {
    char name[128];
    std::uint32_t offset;
    std::uint32_t size;
};
static_assert(sizeof(ArchiveEntry) == 136, "an archive record is 136 bytes");

constexpr int ARCHIVE_SLOTS = 10;
constexpr std::size_t ARCHIVE_HEADER_SIZE = 28;

struct ArchiveSlot {
    ArchiveSlot() = default;
    ArchiveSlot(const ArchiveSlot&) = delete;
    ArchiveSlot& operator=(const ArchiveSlot&) = delete;
    ~ArchiveSlot() { ReleaseTables(); }
    void ReleaseTables();

    unsigned char header[ARCHIVE_HEADER_SIZE] = {};
    ArchiveEntry* entries = nullptr;
    std::uint32_t* nameHashes = nullptr;
    std::FILE* stream = nullptr;
    std::int32_t entryCount = 0;
    char path[PATH_TEXT_BYTES] = {};
    bool isOpen = false;
};

struct ArchiveTable {
    ArchiveSlot slots[ARCHIVE_SLOTS];
    std::int32_t count = 0;
};

// The process-wide table: built before the entry runs, destroyed at exit.
extern ArchiveTable Archives;

void ResetArchives();
void CloseArchives();

// The first entry named path ("/" between folders, length bytes) in the
// registered archives, in registration order, then table order; its archive's
// stream (handed back in stream) moved to the entry's start. None when no
// archive holds it.
const ArchiveEntry* FindArchiveEntry(const char* path, std::size_t length, std::FILE*& stream);

// Moves an archive stream to an absolute position. One that the host's
// stream positions cannot express (past 2 GiB where they are 32 bits) lies
// past the end of any archive this kit reads: the stream goes to its end, so
// reads there find nothing instead of another entry's bytes.
void SeekArchive(std::FILE* stream, std::int64_t position);
