// The file core's platform calls on Windows: the host's own, unchanged. Windows
// takes "\" between folders and matches names without regard to case, which
// is what the file layer expects.
#include "Platform.h"

#include <io.h>

#include "WinApi.h"

std::FILE* OpenHostFile(const char* path, const char* mode) { return std::fopen(path, mode); }

// Windows keeps its own counsel on large pages for ordinary allocations.
void AdviseLargeBlock(void*, std::size_t) {}

bool SyncHostStream(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

// Write-through: the call returns once the new name is on the disk.
bool ReplaceHostFile(const char* tempPath, const char* path) {
    return MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
