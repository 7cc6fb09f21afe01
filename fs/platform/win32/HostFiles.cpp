// Files on Windows: the host's own open, unchanged. Windows takes "\" between
// folders and matches names without regard to case, which is what the file
// layer expects.
#include "Platform.h"

std::FILE* OpenHostFile(const char* path, const char* mode) { return std::fopen(path, mode); }
