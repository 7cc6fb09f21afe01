// Files on this host as the file layer sees them; HostFiles.cpp states the
// rules. For the other parts of the POSIX platform layer.
#pragma once

#include <cstdio>
#include <string>

// The host path that names the same file as the file-layer path ("\" or "/"
// between folders, names in any case of A to Z).
std::string ResolveHostPath(const char* path);

// True when a plain file stands at the host path (not through a link) and
// has no write permission for anyone: the read-only attribute of Windows,
// which holds for an administrator too. Such a file is not written over,
// replaced or deleted.
bool IsReadOnlyFile(const std::string& hostPath);

// Opens the file at a host path, taken as it is (no case matching), under the
// file policy: regular files only, never blocking, and a write never through
// a link. mode is "rb" or "wb". Null with errno set when it cannot be opened.
std::FILE* OpenRegularFile(const std::string& hostPath, const char* mode);

// Puts the list of names of the folder that holds the host path on the
// disk, so that a rename into it survives a power cut (DurableWrites.cpp).
void SyncFolderOf(const std::string& hostPath);

// From now on, names are those of a game in a Wine prefix whose folder is
// the host path root (UseWineNames, once the game is found there): the names
// of a relative path, and those after root in a path below it, are bytes of
// code page 1252 and become UTF-8 on disk, as Wine stores them; and names
// match without regard to letter case the way Wine matches them, every
// letter and not only A to Z (wine/Unicode.h, FoldCase). Other paths, and
// root itself, stay as they are.
void UseWineNames(const std::string& root);
bool WineNamesInUse();

// True when two names (UTF-8) are the same under Wine's letter case.
bool SameWineName(const std::string& a, const std::string& b);
