// Durable writes on Windows: a stream's bytes put on the disk itself
// (FlushFileBuffers), and a file replaced by another in one move that
// returns once the new name is on the disk (write-through).
#include <io.h>

#include "Platform.h"
#include "WinApi.h"

bool SyncHostStream(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

bool ReplaceHostFile(const char* tempPath, const char* path) {
    return MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
