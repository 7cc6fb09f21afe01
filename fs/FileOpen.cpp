// Opening a file by name: a write goes to disk; a read looks on disk first,
// then in the registered archives. Also the name's separators and ReplaceFile,
// which take names as the open does.
#include <cstring>
#include <memory>
#include <new>

#include "FileCore.h"
#include "Platform.h"
#include "TextFormat.h"

namespace {

// Stream buffer of every handle the file core opens: large enough that the
// converter's one-byte writes cost no system call of their own.
constexpr std::size_t STREAM_BUFFER_SIZE = 1 << 16;

struct StreamCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using OwnedStream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens a disk file as a DiskFile whose stream has a buffer of
// STREAM_BUFFER_SIZE bytes. The buffer is given to setvbuf because some C
// libraries (glibc among them) ignore the size when asked to allocate one
// themselves and keep their 4 KiB default. Without memory for the buffer the
// stream keeps the default one. None when the host refuses the file;
// outOfMemory tells when the file opened but no handle could be made for it
// (it is closed again then, nothing stays open unowned).
FileHandle* OpenDiskFile(const char* path, const char* mode, bool& outOfMemory) {
    outOfMemory = false;
    std::unique_ptr<char[]> buffer;  // declared first: freed only after the stream is closed
    OwnedStream f(OpenHostFile(path, mode));
    if (f == nullptr) return nullptr;
    buffer.reset(new (std::nothrow) char[STREAM_BUFFER_SIZE]);
    if (buffer != nullptr && std::setvbuf(f.get(), buffer.get(), _IOFBF, STREAM_BUFFER_SIZE) != 0) buffer.reset();
    FileHandle* h = new (std::nothrow) DiskFile(f.get(), buffer.get());
    if (h == nullptr) {
        outOfMemory = true;
        return nullptr;
    }
    f.release();
    buffer.release();
    return h;
}

[[noreturn]] void FatalWithName(const char* logFormat, const char* fatalFormat, const char* name) {
    DebugLog(logFormat, name);
    FatalError(FormatText(fatalFormat, name).c_str());
}

FileHandle* OpenForWrite(const char* name, const char* path, bool tooLong, bool report) {
    bool outOfMemory = false;
    if (!tooLong)
        if (FileHandle* h = OpenDiskFile(path, "wb", outOfMemory)) return h;
    if (report) DebugLog("---\tFILE_SYSTEM: CANT OPEN FOR WRITE THIS: %s\n", tooLong ? name : path);
    return nullptr;
}

// path: the working copy with "\" (changed here to "/" for the archives).
// The disk is asked when the name is a path of the host (onDisk), the
// archives whenever it fits 255 bytes: their names are the game's bytes,
// which on Windows need not be a path's text at all.
FileHandle* OpenForRead(const char* name, char* path, std::size_t length, bool onDisk, bool report) {
    bool outOfMemory = false;
    if (onDisk)
        if (FileHandle* h = OpenDiskFile(path, "rb", outOfMemory)) return h;
    if (outOfMemory) {
        if (report) FatalError("FILE_SYSTEM: OUT OF MEMORY");
        return nullptr;
    }
    if (length < FS_NAME_SIZE) {
        ToForwardSlashes(path);
        std::FILE* stream = nullptr;
        if (const ArchiveEntry* e = FindArchiveEntry(path, length, stream)) {
            FileHandle* packed = new (std::nothrow) PackedFile(stream, e->offset, e->size);
            if (packed == nullptr && report) FatalError("FILE_SYSTEM: OUT OF MEMORY");
            return packed;
        }
    }
    if (!report) return nullptr;
    FatalWithName("---\tFILE_SYSTEM ERROR:\tFile not found: %s!\n", "File not found: %s", name);
}

}  // namespace

bool FitsFileLayer(const char* name) {
    return name != nullptr && std::strlen(name) < PATH_TEXT_BYTES && PathCharacters(name) < FS_NAME_SIZE;
}

void ToForwardSlashes(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == '\\') *text = '/';
}

void ToBackSlashes(char* text) {
    for (; *text != '\0'; ++text)
        if (*text == '/') *text = '\\';
}

FileHandle* OpenFileEx(const char* name, int mode, bool report) {
    if (name == nullptr || name[0] == '\0') {
        if (!report) return nullptr;
        DebugLog("---\tFILE_SYSTEM: NO FILENAME\n");
        FatalError("FILE_SYSTEM: NO FILENAME");
    }

    // A name that does not fit the working path is refused: a write-open
    // fails as any write-open may, a read-open as a file found nowhere.
    const std::size_t length = std::strlen(name);
    const bool onDisk = FitsFileLayer(name);
    char path[PATH_TEXT_BYTES];
    if (length < sizeof path) {
        std::memcpy(path, name, length + 1);
        ToBackSlashes(path);
    }

    if (mode & FS_WRITE) return OpenForWrite(name, path, !onDisk, report);
    if (mode & FS_READ) return OpenForRead(name, path, length, onDisk, report);
    if (!report) return nullptr;
    FatalWithName("---\tFILE_SYSTEM: WRONG OPEN_FILE FLAG (%s)\n", "FILE_SYSTEM: WRONG OPEN_FILE FLAG (%s)",
                  name);
}

bool ReplaceFile(const char* tempName, const char* name) {
    if (tempName == nullptr || name == nullptr || tempName[0] == '\0' || name[0] == '\0') return false;
    if (!FitsFileLayer(tempName) || !FitsFileLayer(name)) return false;
    char from[PATH_TEXT_BYTES];
    char to[PATH_TEXT_BYTES];
    std::strcpy(from, tempName);
    std::strcpy(to, name);
    ToBackSlashes(from);
    ToBackSlashes(to);
    return ReplaceHostFile(from, to);
}
