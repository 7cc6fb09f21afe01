// Stream calls of the file core's hot paths. Both programs run one thread, so
// the no-lock form of the C runtime's character write is safe and saves a lock
// per byte. Block reads and writes take the runtime's lock once per call,
// which costs nothing worth saving (msvcrt.dll, which MinGW-w64 targets, has
// no no-lock forms of them).
#pragma once

#include <cstddef>
#include <cstdio>

inline int HostPutByte(int c, std::FILE* f) { return _fputc_nolock(c, f); }
inline std::size_t HostWriteItem(const void* data, std::size_t n, std::FILE* f) {
    return std::fwrite(data, n, 1, f);
}
inline std::size_t HostReadBytes(void* data, std::size_t n, std::FILE* f) {
    return std::fread(data, 1, n, f);
}

// A stream's position in 64 bits, -1 when the host cannot tell; and a seek to
// a 64-bit position (whence as for fseek), 0 on success. Archives reach 4 GiB.
inline long long HostTell(std::FILE* f) { return _ftelli64(f); }
inline int HostSeek(std::FILE* f, long long position, int whence) { return _fseeki64(f, position, whence); }

// The length of a stream's file in 64 bits, the position left where it was;
// -1 when the host cannot tell.
inline long long HostStreamLength(std::FILE* f) {
    const long long here = _ftelli64(f);
    if (here < 0 || _fseeki64(f, 0, SEEK_END) != 0) return -1;
    const long long end = _ftelli64(f);
    _fseeki64(f, here, SEEK_SET);
    return end;
}
