// The nine skin files of a skin, the same rows for every program, in this
// order: the three ".tex" files and the three ".tex.big.tga" files in the
// skin's single folder, then the three ".tex" files in its multi folder.
// A skin file is found as the game finds it: the working folder (or the
// disk path given) first, then the archives in the order they were
// registered.
#pragma once

// One skin file of the nine rows: its name and whether it belongs to the
// single folder (else the multi folder).
struct SkinFileRow {
    const char* name;
    bool single;
};
extern const SkinFileRow SKIN_FILE_ROWS[9];

// The progress prefix of one skin file row ("--> single \ %s\t\t" or
// "--> multi  \ %s\t\t"); the row stays open for its verdict.
void PrintSkinFileRow(const char* name, bool single);

// Copies one skin file (working folder first, then the archives) into
// targetDir under its own name; single only chooses the progress line,
// which ends with "[OK]" or "[ERROR]". A file of 2 GiB or more, one that
// cannot be read whole or a target that cannot be written whole fails.
bool InstallSkinFile(const char* name, const char* targetDir, bool single);

// True when the folder at path is the skin folder dirName names: nothing
// stands there yet, or it is stored under a name the host takes for dirName.
// False when the host found it by another of its names (on Windows a short
// 8.3 name of a folder with a different long name): that folder belongs to
// whichever skin bears its stored name, never to dirName.
bool IsSkinFolderOf(const char* path, const char* dirName);

// IsSkinFolderOf for both skin folders of the skin in the installer state
// (CarName with or without its blanks, SkinDirName).
bool SkinFoldersAreOwn();

// True when the DirName item listed names the same skin folders of the car
// (CarName) as dirName: the two names are one as the host matches names, or
// a folder listed names is stored on disk under dirName (listed is its
// short 8.3 name on Windows). A listed item that is no plain folder name
// names no folder.
bool NamesSameSkinFolder(const char* listed, const char* dirName);

// Whether the skin in the installer state is one of the game's own: a
// registered archive holds one of its nine files at the skin's place,
// "Car/<car>/single/txt/<dir>/<file>" or "Car/<car>/multi/txt/<dir>/<file>"
// (the car's blanks as underscores; names matched as the file layer matches
// archive names, A to Z folded, whole).
bool IsGamesOwnSkin();

// Deletes the nine skin files from a skin's single and multi folders, then
// each folder when it is empty. A folder that is a link is never entered:
// its rows fail and it stays. With report, "\nRemove Files:\n" and each
// row's progress line with its verdict are printed; without, nothing. True
// when all nine files are gone (deleted, or never there).
bool DeleteSkinFiles(const char* singleDir, const char* multiDir, bool report);
