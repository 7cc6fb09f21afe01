// The steps the skin installer and the skin remover share, in the order a run
// takes them: banner, the game's folder from the registry, the game's
// archives, the skin description, the game's paths, and the closing.
//
//  - The game is found under HKEY_LOCAL_MACHINE "Software\Tarnwick\Gravelmax",
//    value "Installpath" (one trailing backslash cut).
//  - The archives "Language.cod" then "Game.cod" of the game's folder are
//    registered in that order: the one registered first wins.
//  - The skin description is read and checked by SkinDescription.h.
//  - The nine skin files are the same rows for both programs, in this order:
//    the three ".tex" files and the three ".tex.big.tga" files into the
//    skin's single folder, then the three ".tex" files into its multi folder.
#pragma once

#include <cstddef>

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

// Banner and ResetArchives.
void StartRun(const char* title);

// Reads the game's folder into InstallPath. False (its error line printed)
// when the game is not installed, or its "Installpath" value is missing,
// empty, not a string or longer than 255 characters; the caller then goes
// to its closing steps as for a game that is not installed.
bool FindGame();

// Registers "Language.cod" then "Game.cod" of the game's folder.
void RegisterGameArchives();

// "\nGravelmax found:\t'<path>'\n", VehicleCfgPath and VehicleOldPath, and
// the game's Cfg folder made.
void SetGamePaths();

// The car's two skin folders below the game's folder, with CarName and
// SkinDirName as they stand (blanks as underscores): Car\<car>\single\txt\<dir>
// and Car\<car>\multi\txt\<dir>, into SingleSkinDir and MultiSkinDir.
void FormatSkinFolders();

// Writes the installer's marker "Brisqueval" = "IGEN :)" under the game's key.
void WriteRunMarker();

// Ends the run early (the skin description): standard output flushed,
// exit code -1.
[[noreturn]] void EndRunEarly();

void BlanksToUnderscores(char* text);

// printf-style formatting of a path into a buffer of size bytes.
void FormatPath(char* out, std::size_t size, const char* format, ...);
