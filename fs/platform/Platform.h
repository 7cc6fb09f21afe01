// The platform layer: everything that differs between Windows and other hosts.
// The files of fs/platform/<host>/ provide these; the file core, the
// archives and the host helpers call nothing else of the host.
//
// Paths given here use "\" between folders, as the file layer builds them.
// On Windows they go to the host unchanged. Elsewhere the layer behaves like a
// Windows file system: "\" separates folders, and each folder or file name is
// matched without regard to the case of A to Z against what exists, so
// "cfg\vehicle.CFG" opens Cfg/Vehicle.cfg. A name that does not exist keeps the
// case it was given (that is the name a write creates).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Opens a host stream for the path in the given stdio mode ("rb" or "wb").
// Returns null when the file cannot be opened. Where the host is not Windows,
// only a plain file opens, an open never waits (on a FIFO, say) and a write
// never goes through a link (posix/HostFiles.cpp); Windows opens as it does.
std::FILE* OpenHostFile(const char* path, const char* mode);

// A hint that the size bytes at data, freshly allocated, are about to be
// filled whole (an archive's entry table): the host may back them with large
// pages. Changes nothing that anybody can observe but the time.
void AdviseLargeBlock(void* data, std::size_t size);

// Puts what was written to the stream on the disk itself (the stream's own
// buffer is flushed first): after a true result, a power cut no longer loses
// those bytes. False when the stream has an error or the host refuses.
bool SyncHostStream(std::FILE* stream);

// Replaces the file at path by the file at tempPath in one step that no kill
// can split: whoever looks at path sees its old bytes or the new file whole,
// never a mix. path may exist or not; what stands at path is replaced, a
// symbolic link itself rather than its target. tempPath is expected to be
// complete and on the disk (SyncHostStream) and to lie in path's folder.
// False when the host refuses; path is then as it was and tempPath stays.
bool ReplaceHostFile(const char* tempPath, const char* path);

// A lock tied to a folder, exclusive between processes, that the system
// releases when the process ends in any way (also when it is killed), so no
// lock outlives its holder. TryLockHostFolder tries once and never waits:
// none when another process holds the lock (heldElsewhere set true), or when
// it cannot be taken at all, the folder missing say (heldElsewhere false).
struct HostFolderLock;
HostFolderLock* TryLockHostFolder(const char* folder, bool& heldElsewhere);
void UnlockHostFolder(HostFolderLock* lock);

// Names as the host's file system matches them, for the checks that must
// agree with it (is this skin folder already another skin's?).
//  - SameHostName: true when the host takes the two names (one component
//    each, the game's bytes) for the same entry of a folder. Here and on
//    every host for now: A to Z folded (FoldAZ.h).
//  - StoredHostName: when something stands at path, the name it is stored
//    under (its last component) into out, size bytes, and true; it differs
//    from the name given when the host found the entry by another name (any
//    letter case; on Windows a short 8.3 name). False when nothing is there
//    or the name does not fit.
bool SameHostName(const char* a, const char* b);
bool StoredHostName(const char* path, char* out, std::size_t size);

// The game's registry, where the host has more than one place for it (on
// Linux: the kit's own file, Wine prefixes; see posix/GameRegistry.cpp).
//  - ChooseGameRegistry picks the registry that the registry calls of this
//    process then use, for the key subKey holding the value valueName. On
//    Windows there is one registry: nothing to choose, true. False when
//    several places hold the key and none was chosen; several lists them
//    (the calls then find no key, and write where a run that finds no game
//    writes).
//  - HostGameFolder turns the game folder read from that registry into a
//    path of the file layer, in place within size bytes; false when it names
//    no folder that can be used. On Windows the folder stays as it is.
bool ChooseGameRegistry(const char* subKey, const char* valueName, std::vector<std::string>& several);
bool HostGameFolder(char* folder, std::size_t size);
