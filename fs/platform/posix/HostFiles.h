// Files on this host as the file layer sees them; HostFiles.cpp states the
// rules. For the other parts of the POSIX platform layer.
#pragma once

#include <cstdio>
#include <string>

// The host path that names the same file as the file-layer path ("\" or "/"
// between folders, names in any case of A to Z).
std::string ResolveHostPath(const char* path);

// Opens the file at a host path, taken as it is (no case matching), under the
// file policy: regular files only, never blocking, and a write never through
// a link. mode is "rb" or "wb". Null with errno set when it cannot be opened.
std::FILE* OpenRegularFile(const std::string& hostPath, const char* mode);
