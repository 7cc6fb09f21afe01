// Stream calls of the file core's hot paths. Both programs run one thread, so
// the unlocked forms are safe and save a lock per byte.
#pragma once

#include <cstddef>
#include <cstdio>

#include <sys/types.h>

inline int HostPutByte(int c, std::FILE* f) { return putc_unlocked(c, f); }
inline std::size_t HostWriteItem(const void* data, std::size_t n, std::FILE* f) {
    return fwrite_unlocked(data, n, 1, f);
}
inline std::size_t HostReadBytes(void* data, std::size_t n, std::FILE* f) {
    return fread_unlocked(data, 1, n, f);
}

// A stream's position in 64 bits, -1 when the host cannot tell; and a seek to
// a 64-bit position (whence as for fseek), 0 on success. Archives reach 4 GiB.
inline long long HostTell(std::FILE* f) { return ftello(f); }
inline int HostSeek(std::FILE* f, long long position, int whence) { return fseeko(f, position, whence); }

// The length of a stream's file in 64 bits, the position left where it was;
// -1 when the host cannot tell.
inline long long HostStreamLength(std::FILE* f) {
    const off_t here = ftello(f);
    if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(f);
    fseeko(f, here, SEEK_SET);
    return end;
}
