// Host helpers: the four operations on the host that the file core lacks,
// used by the installer. Each is one plain call that keeps no state, prints
// nothing and never ends the process.
//
//  - ReadRegistryString: true when the key opens (the value may still be
//    missing), false when it does not. The value's text lands in the caller's
//    buffer of at least REGISTRY_READ_SIZE bytes and always ends in a zero
//    within them. A missing value, one that is not a string (REG_SZ), or
//    one that does not fit (more than 255 characters), leaves the buffer as
//    it was, so a caller that hands over a zero-filled buffer gets an empty
//    text in each case.
//  - HasRegistryValue: true when the key opens and holds the value, of any
//    type or size; false when either is missing.
//  - WriteRegistryString: opens the key, creating it and any missing keys
//    above it, and stores the text as a string value (its size counts the
//    terminating zero). A key that cannot be opened or created means nothing
//    is written; nothing is reported either way.
//  - Both registry helpers look at the 32-bit view of the registry, where a
//    32-bit installer leaves the game's key, whatever the width of this build.
//  - MakeDirectory: creates one folder whose parent exists; an existing
//    folder, a missing parent or any other failure passes in silence. The path
//    is handed to the host unchanged.
//  - RemoveFile: deletes one file; "/" in the name counts as "\". Failures go
//    to the debug log only. Names are at most 255 characters; a longer one is
//    refused rather than cut, so it never deletes a different file.
//  - RemoveFileIfThere: deletes one file as RemoveFile does and tells the
//    outcome: true when no file is left at the name (deleted, or none was
//    there, nor its folder); false when something stands there that could
//    not be deleted: a folder, a file the host refuses to let go, or a name
//    of more than 255 characters (which the file layer never names).
//  - IsLink: true when the last name of the path is a symbolic link (on
//    Windows any reparse point: a folder link, a junction); false for a plain
//    file or folder and when nothing is there.
//  - RemoveEmptyFolder: removes one folder when it is empty; a folder holding
//    anything, a file, a link's target and a missing name all stay as they
//    are, in silence. Paths of these three as for RemoveFile.
//  - LockFolder: takes the lock tied to a folder that one process at a time
//    may hold, waiting up to waitMs milliseconds for another holder to let
//    go; none when it is still held then (stillHeld true), or at once when
//    it cannot be taken at all, the folder missing say (stillHeld false).
//    UnlockFolder gives it back; the system also releases it when the
//    process ends in any way, so a killed run leaves no stale lock.
#pragma once

#include <cstddef>

#include "WinApi.h"

// The most a registry read places in the caller's buffer, zero included.
constexpr std::size_t REGISTRY_READ_SIZE = 256;

bool ReadRegistryString(HKEY root, const char* subKey, const char* valueName, char* buffer);
bool HasRegistryValue(HKEY root, const char* subKey, const char* valueName);
void WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text);
void MakeDirectory(const char* path);
void RemoveFile(const char* name);
bool RemoveFileIfThere(const char* name);
bool IsLink(const char* path);
void RemoveEmptyFolder(const char* path);

struct HostFolderLock;
using FolderLock = HostFolderLock;
FolderLock* LockFolder(const char* folder, unsigned waitMs, bool& stillHeld);
void UnlockFolder(FolderLock* lock);
