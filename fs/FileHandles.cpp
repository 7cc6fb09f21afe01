// The handles: a disk file over its own buffered stream, an archive entry
// over its archive's shared stream, and CloseFile, the one way to let go of
// either.
#include <cstring>
#include <limits>

#include "FileCore.h"
#include "Platform.h"

void FileHandle::PutString(const char* text) {
    IsOpen();
    std::size_t n = std::strlen(text);
    if (n != 0) HostWriteItem(text, n, stream);
}

bool FileHandle::Flush() {
    IsOpen();
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

bool FileHandle::SyncToDisk() {
    IsOpen();
    return SyncHostStream(stream);
}

DiskFile::~DiskFile() {
    if (stream != nullptr) std::fclose(stream);
    delete[] buffer;  // only once the stream that used it is closed
}

void DiskFile::Close() {
    IsOpen();
    std::fclose(stream);
    stream = nullptr;
}

// The length is measured in 64 bits: a file of 2 GiB or more would wrap to a
// small or negative 32-bit size and be copied short, so it reads as -1.
std::int32_t DiskFile::GetSize() {
    IsOpen();
    if (cachedSize == -1 && !tooLarge) {
        const long long length = HostStreamLength(stream);
        if (length < 0 || length > std::numeric_limits<std::int32_t>::max())
            tooLarge = true;
        else
            cachedSize = static_cast<std::int32_t>(length);
    }
    return tooLarge ? -1 : cachedSize;
}

std::int32_t DiskFile::Tell() {
    IsOpen();
    return static_cast<std::int32_t>(HostTell(stream));
}

void DiskFile::Seek(std::int32_t position) {
    IsOpen();
    std::fseek(stream, position, SEEK_SET);
}

bool DiskFile::IsEof() {
    IsOpen();
    return std::feof(stream) != 0;
}

void PackedFile::Close() { stream = nullptr; }

// An entry of 2 GiB or more reads as -1, like a disk file of that size.
std::int32_t PackedFile::GetSize() {
    IsOpen();
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return -1;
    return static_cast<std::int32_t>(size);
}

std::int32_t PackedFile::Tell() {
    IsOpen();
    return static_cast<std::int32_t>(HostTell(stream) - static_cast<long long>(offset));
}

// A position is counted in 64 bits: an entry may lie near the 4 GiB end of
// the 32-bit offsets, and a wrapped sum would land at the archive's start, in
// another entry's bytes. A position before the entry is refused and the read
// position stays, as a disk file's failed seek leaves it.
void PackedFile::Seek(std::int32_t position) {
    IsOpen();
    if (position < 0) return;
    SeekArchive(stream, std::int64_t{offset} + position);
}

bool PackedFile::IsEof() {
    IsOpen();
    return std::int64_t{HostTell(stream)} >= std::int64_t{offset} + size;
}

void CloseFile(FileHandle* handle) {
    if (handle == nullptr) return;
    handle->Close();
    delete handle;
}
