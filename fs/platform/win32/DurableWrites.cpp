// Durable writes on Windows: a stream's bytes put on the disk itself
// (FlushFileBuffers), and a file replaced by another in one move that
// returns once the new name is on the disk (write-through), the paths
// handed to the wide call.
#include <io.h>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

bool SyncHostStream(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

bool ReplaceHostFile(const char* tempPath, const char* path) {
    std::wstring from;
    std::wstring to;
    if (!WideOfUtf8(tempPath, from) || !WideOfUtf8(path, to)) return false;
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
