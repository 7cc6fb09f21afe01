// Names on this host: the layer matches each name without regard to the case
// of A to Z (HostFiles.cpp), so two names are the same entry when they are
// equal with A to Z folded, and an entry is stored under the name that the
// case-matching resolution finds on disk. For a game in a Wine prefix names
// are Wine's (HostFiles.h, UseWineNames): the game's bytes are compared as
// UTF-8 with Wine's letter case, and a stored name is given back in the
// game's bytes (code page 1252); one it cannot spell does not fit.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "FoldAZ.h"
#include "HostFiles.h"
#include "Platform.h"
#include "wine/Unicode.h"

bool SameHostName(const char* a, const char* b) {
    if (WineNamesInUse()) return SameWineName(wineunicode::Cp1252ToUtf8(a), wineunicode::Cp1252ToUtf8(b));
    return EqualFoldAZ(a, b);
}

bool StoredHostName(const char* path, char* out, std::size_t size) {
    const std::string host = ResolveHostPath(path);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return false;
    const std::size_t slash = host.find_last_of('/');
    std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (WineNamesInUse() && !wineunicode::Utf8ToCp1252(name, name)) return false;
    if (name.size() + 1 > size) return false;
    std::snprintf(out, size, "%s", name.c_str());
    return true;
}
