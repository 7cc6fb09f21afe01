// Host helpers: the operations on the host that the file core lacks, used by
// the programs that change a game, written once over the platform layer
// (Platform.h). Each is one plain call that keeps no state, prints nothing
// and never ends the process.
//
//  - MakeDirectory: creates one folder whose parent exists; an existing
//    folder, a missing parent or any other failure passes in silence. The path
//    is handed to the host unchanged; one of more than 255 characters is not
//    made (the file layer could open nothing in it).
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
//    go. None when it is not had, refusal telling why (Platform.h):
//    HeldElsewhere when it is still held after the wait; NotWritable or
//    Failed at once, without waiting. UnlockFolder gives it back; the system
//    also releases it when the process ends in any way, so a killed run
//    leaves no stale lock.
#pragma once

#include <cstddef>

#include "Platform.h"

// The most a read of the game's registry places in the caller's buffer, zero
// included: a longer text reads as TooLong.
constexpr std::size_t REGISTRY_READ_SIZE = 256;

void MakeDirectory(const char* path);
void RemoveFile(const char* name);
bool RemoveFileIfThere(const char* name);
bool IsLink(const char* path);
void RemoveEmptyFolder(const char* path);

using FolderLock = HostFolderLock;
FolderLock* LockFolder(const char* folder, unsigned waitMs, LockRefusal& refusal);
void UnlockFolder(FolderLock* lock);
