// The steps the programs that work on the game share, in the order a run
// takes them: banner, the game's folder from the registry, the game's
// archives, the skin description, the game's paths, and the closing.
//
//  - The game is found under HKEY_LOCAL_MACHINE "Software\Tarnwick\Gravelmax",
//    value "Installpath" (one trailing backslash cut).
//  - The archives "Language.cod" then "Game.cod" of the game's folder are
//    registered in that order: the one registered first wins.
//  - The skin description is read and checked by SkinDescription.h.
//  - Every program that changes the game ends through CloseRun, in one order:
//    this run's "vehicle.tmp" removed and the game's lock given back (only
//    when the run holds it), the closing blank line, the installer's
//    registry marker, the archives closed.
#pragma once

#include <cstddef>

// Banner and ResetArchives.
void StartRun(const char* title);

// Reads the game's folder into InstallPath. False (its error line printed)
// when the game is not installed, or its "Installpath" value is missing,
// empty, not a string or longer than 255 characters; the caller then goes
// to its closing steps as for a game that is not installed.
bool FindGame();

// Registers "Language.cod" then "Game.cod" of the game's folder.
void RegisterGameArchives();

// "\nGravelmax found:\t'<path>'\n" (ShownPath), VehicleCfgPath, VehicleOldPath and
// VehicleNewPath, and the game's Cfg folder made.
void SetGamePaths();

// One run at a time changes a game: the lock tied to the game's Cfg folder
// is taken before Vehicle.cfg is read and given back once the skin files are
// copied or the configuration rolled back, and once this run's
// "vehicle.tmp" is removed (so a run that waits never finds it half gone).
// The system drops it when the process ends in any way, so a killed run
// leaves no stale lock. A run waits up to 10 s for another to finish; then
// it prints "\n***\tERROR: another skin installation is running on this
// game!\n" and LockGame is false: the caller prints its own refusal line
// and goes to closing, leaving "vehicle.tmp" alone (another run in the same
// skin folder may be writing it). No run goes on without the lock: a Cfg
// folder the user may not write is refused at once with "\n***\tERROR: the
// game's folder can't be written!\n", one that cannot be locked for any
// other reason (missing, no folder, not to be opened) with "\n***\tERROR:
// the game can't be locked!\n"; LockGame is false as above.
bool LockGame();
void UnlockGame();

// LockGame, then, when the lock is had, the healing of a run that was
// killed on this game (RunRecord.h): what every program that changes the
// game does first.
bool LockAndHealGame();

// One skin folder below the game's folder, the car's and the skin's names
// being the game's (blanks in car become underscores):
// <InstallPath>\Car\<car>\single\txt\<dir> or ...\multi\txt\<dir>, in
// the text of paths (Platform.h).
void FormatSkinFolder(char* out, std::size_t size, const char* car, const char* dir, bool single);

// The car's two skin folders, with CarName and SkinDirName as they stand,
// into SingleSkinDir and MultiSkinDir.
void FormatSkinFolders();

// Writes the installer's marker "Brisqueval" = "IGEN :)" under the game's key.
void WriteRunMarker();

// The closing of a run, the same for every program: when locked (LockGame
// was true), this run's "vehicle.tmp" is removed, its run record removed
// (its last step is done) and the lock given back, in that order; then "\n", the marker when writeMarker is set, and the
// archives closed. A run that never got the lock leaves "vehicle.tmp" alone:
// it never wrote one, and another run in the same skin folder may be
// writing it.
void CloseRun(bool locked, bool writeMarker);

void BlanksToUnderscores(char* text);

// printf-style formatting of a path into a buffer of size bytes.
void FormatPath(char* out, std::size_t size, const char* format, ...);
