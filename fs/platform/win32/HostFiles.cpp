// Files on Windows: the C runtime's wide open, the path turned from UTF-8
// into UTF-16 (a path that is not UTF-8 opens nothing). Windows takes "\"
// between folders and matches names without regard to case, which is what
// the file layer expects.
#include "Platform.h"
#include "WideText.h"

std::FILE* OpenHostFile(const char* path, const char* mode) {
    std::wstring widePath;
    std::wstring wideMode;
    if (!WideOfUtf8(path, widePath) || !WideOfUtf8(mode, wideMode)) return nullptr;
    return _wfopen(widePath.c_str(), wideMode.c_str());
}
