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
