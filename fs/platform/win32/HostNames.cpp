// Names on Windows: for now two names are the same entry when they are equal
// with A to Z folded, and an entry is stored under the name it was given.
#include <cstdio>
#include <cstring>

#include "FoldAZ.h"
#include "Platform.h"
#include "WinApi.h"

bool SameHostName(const char* a, const char* b) { return EqualFoldAZ(a, b); }

bool StoredHostName(const char* path, char* out, std::size_t size) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash == nullptr ? path : slash + 1;
    if (std::strlen(name) + 1 > size) return false;
    std::snprintf(out, size, "%s", name);
    return true;
}
