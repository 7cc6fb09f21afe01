// The platform layer: everything that differs between Windows and other hosts.
// The files of fs/platform/<host>/ provide these, one job per file and the
// same file names on each host (HostFiles, DurableWrites, MemoryHint,
// HostNames, Folders, FolderLock, Registry, and for several skins in one
// run ChildRuns, CommandLine, ConsoleWindow); the file core, the archives,
// the host helpers and the game's run steps call nothing else of the host.
//
// Paths given here use "\" between folders, as the file layer builds them,
// in the text of paths (PathText below). On Windows they go to the host's
// wide calls, turned from UTF-8 to UTF-16 and otherwise unchanged. Elsewhere the layer behaves like a
// Windows file system: "\" separates folders, and each folder or file name is
// matched without regard to the case of A to Z against what exists, so
// "cfg\vehicle.CFG" opens Cfg/Vehicle.cfg. A name that does not exist keeps the
// case it was given (that is the name a write creates).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The text of paths. The file layer's paths are in the host's text: on
// Windows UTF-8, so that a folder whose name the ANSI code page cannot spell
// (a game in "D:\Игры\Gravelmax" on a Western-European system) is named
// whole; elsewhere the bytes as the host takes them. The game's own names
// (from Skin.cfg, Vehicle.cfg, the archives and the run record) are bytes of
// the ANSI code page, as the game reads them, and are turned into the text
// of paths where they are joined to one.
//  - PathTextOfGameName: a game's name as it goes into a path (Windows: from
//    the ANSI code page to UTF-8; elsewhere unchanged, the POSIX layer
//    spelling names below a Wine game's folder as Wine does by itself).
//  - GameNameOfPathText: a name of the host (one given on the command line,
//    say) as the game's bytes; false when the code page has no character for
//    one of its characters (Windows) or the text is not UTF-8 there.
//  - ShownPath: a path as the programs print it: on Windows in the ANSI code
//    page, as the game's names they print, "?" for each character the code
//    page lacks; elsewhere unchanged.
//  - PathCharacters: the length of a path as the host's limits count it
//    (Windows: UTF-16 code units, as MAX_PATH; elsewhere bytes). The file
//    layer's rule of at most 255 characters counts these; a path of 255 of
//    them takes at most PATH_TEXT_BYTES - 1 bytes of text.
std::string PathTextOfGameName(const char* name);
bool GameNameOfPathText(const std::string& text, std::string& name);
std::string ShownPath(const char* path);
std::size_t PathCharacters(const char* path);
constexpr std::size_t PATH_TEXT_BYTES = 3 * 256;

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
// lock outlives its holder. TryLockHostFolder tries once and never waits; it
// gives none, and tells why in refusal, when
//  - HeldElsewhere: another process holds the lock (worth waiting for);
//  - NotWritable: the user may not write in the folder, so no run could
//    change anything there;
//  - Failed: it cannot be taken for any other reason (the folder missing or
//    no folder, a folder that cannot be opened).
// refusal is None when the lock is taken.
enum class LockRefusal { None, HeldElsewhere, NotWritable, Failed };
struct HostFolderLock;
HostFolderLock* TryLockHostFolder(const char* folder, LockRefusal& refusal);
void UnlockHostFolder(HostFolderLock* lock);

// Folders and files by path, none of which opens what it names (so none waits
// on a FIFO or a device) and none of which goes through a link at the last
// name: a link there is taken as the entry itself.
//  - MakeHostFolder makes one folder whose parent exists. A name that exists
//    already, as whatever kind of entry, stays as it is: AlreadyThere.
//  - RemoveHostFile removes one entry that is no folder; a link is removed
//    itself, never what it points at. A folder (or a link to one) and a
//    read-only file are Refused, as is anything the host will not let go.
//    NotThere: no entry of the name; FolderNotThere: not even its folder.
//  - RemoveEmptyHostFolder removes one folder when it is empty; true when it
//    did. A folder holding anything, a file, a link and a missing name stay.
//  - IsHostLink: true when the last name of the path is a symbolic link (on
//    Windows any reparse point: a folder link, a junction); false for a plain
//    file or folder and when nothing is there.
enum class FolderMade { Made, AlreadyThere, NoParent, Refused };
enum class FileRemoval { Removed, NotThere, FolderNotThere, Refused };
FolderMade MakeHostFolder(const char* path);
FileRemoval RemoveHostFile(const char* path);
bool RemoveEmptyHostFolder(const char* path);
bool IsHostLink(const char* path);

// The game's registry: text values of one key of the local machine, in the
// 32-bit view, where a 32-bit installer leaves them (whatever the width of
// this build). Keys and value names are matched without regard to case.
// Windows keeps them in its registry. Elsewhere the registry is the one of
// several places that holds the key (posix/registry/RegistryChoice.cpp says
// which, in order): a REGEDIT4 file of the kit (posix/registry/RegFile.cpp)
// or the registry of a Wine prefix the game was installed into.
//
// ReadRegistryText reads value valueName of key into out, in the text of
// paths, and tells what it found; out is written only when the result is
// Text. size counts the text's characters as PathCharacters does, its
// terminating zero included; out has room for size characters of that
// text (on Windows up to three bytes each, elsewhere one):
//  - Text: the value is a text and fits in size.
//  - KeyMissing: the key is not there, or cannot be opened or read (a
//    registry file that cannot be parsed counts as none).
//  - ValueMissing: the key is there, the value is not.
//  - NotText: the value is there but holds no text (a number, raw bytes).
//  - TooLong: a text that does not fit in size with its zero.
//  - InSeveralPlaces: more than one of the host's registries holds the key
//    (Wine prefixes) and none was read; RegistryPlace(i) names each.
// WriteRegistryText stores text as the text value valueName of key, making
// the key and any missing keys above it, in the registry the last read of
// that key found it in (on Windows the one registry there is; elsewhere,
// when it was found in none or in several, the kit's own file). True when it
// was stored; a registry that cannot be written is left as it was, as is a
// Wine prefix's while a program of that prefix may run.
//
// RegistryPlace gives, after a read that found its key InSeveralPlaces, the
// index-th of those places (a host folder) and null past the last; on
// Windows always null.
//
// HostFolderFromRegistry turns a folder read from the registry into a path of
// the file layer, in place within size bytes; false when it names no folder
// that can be used. On Windows the folder stays as it is. Elsewhere a folder
// read from a Wine prefix is a Windows path that the prefix's drives map to
// a host folder; from then on the file layer names the files below it as
// Wine stores them (posix/HostFiles.h).
enum class RegistryRead { Text, KeyMissing, ValueMissing, NotText, TooLong, InSeveralPlaces };
RegistryRead ReadRegistryText(const char* key, const char* valueName, char* out, std::size_t size);
bool WriteRegistryText(const char* key, const char* valueName, const char* text);
const char* RegistryPlace(std::size_t index);
bool HostFolderFromRegistry(char* folder, std::size_t size);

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

// ---------------------------------------------------------------------------
// Several skins in one run (batch/): the programs' arguments, running the
// program again in a skin's folder, and the console window.
//
// Folder names given here are UTF-8 text, whole whatever the host's code
// page (Windows: from the wide command line, entered with the wide calls);
// elsewhere the bytes as the host gave them.

// The program's command-line arguments after its own name.
std::vector<std::string> HostArguments(int argc, char** argv);

// Starts this same program again, without arguments, in folder, with the
// environment variable mark set to "1" for it (and nothing else changed), its
// standard streams this program's own, and waits for its end: true and its
// exit code in exitCode. False when it cannot be started (folder cannot be
// entered, say). What this program printed is flushed first.
bool RunAgainInFolder(const std::string& folder, const char* mark, int& exitCode);

// The separator the host's users write between folders ("\" on Windows,
// "/" elsewhere); IsHostSeparator also takes "/" on Windows.
char HostSeparator();
bool IsHostSeparator(char c);

// The host's own way of asking a program for help besides -h and --help:
// "/?" on Windows, none elsewhere.
bool IsHostHelpSwitch(const std::string& argument);

// What the program can tell of its console: how many processes share it
// (0: none, or no console at all), whether standard input reads from it,
// and whether it is the terminal of a host system underneath (Wine run
// from a Unix terminal: the program is the console's only process there
// too, but the terminal is no window of its own).
struct ConsoleFacts {
    unsigned processes = 0;
    bool inputIsConsole = false;
    bool hostTerminal = false;
};
ConsoleFacts ReadConsoleFacts();

// The entries of one folder, as the host lists them (its own spelling of
// each name, in no particular order; "." and ".." left out). folder: the
// entry is a folder or leads to one; file: a plain file or a link to one.
// Anything else (a FIFO, a device, a dangling link) is neither. Listing
// opens nothing but the folder and never waits. False when no folder
// stands at the path (the path as every path of the file layer, names
// matched as the host matches them).
struct HostFolderEntry {
    std::string name;
    bool folder = false;
    bool file = false;
};
bool ListHostFolder(const char* path, std::vector<HostFolderEntry>& entries);
