// Vehicle configuration rewrite: adds one skin to one car of the game's
// vehicle configuration, keeps the old file as a backup, and can put it back.
//
// Rules:
//  - The new configuration is written to "vehicle.tmp" in the working folder:
//    the sections Car0, Car1, ... up to the first one without a "Name", each
//    with the same eighteen keys in a fixed order (a missing key gives an
//    empty line "Key="; other keys, sections and text are not carried over).
//  - A section whose Name equals the skin's car (A to Z folded) gets the skin
//    appended to its "Color" list and its folder to its "DirName" list, after
//    these checks: the lists are of equal length, fewer than 9 skins, no item
//    over 255 characters, at most 100 items, the skin name not listed (case
//    counts) and the folder not listed (A to Z folded). A failed check leaves
//    the live configuration and the backup untouched.
//  - The live configuration is replaced only after "vehicle.tmp" and the
//    backup "Cfg\Vehicle.old" were both written whole; it is rewritten (and
//    backed up) even when no car matched, which is then reported.
//  - Before the live configuration is replaced for the first time, it is
//    kept as it was, byte for byte, as "Cfg\Vehicle.orig": written once, when
//    nothing stands at that name, and never changed or removed afterwards.
//  - Just before the live configuration is replaced, the run record
//    (RunRecord.h) tells what the run is doing, so that the next run can
//    undo or finish it when this one is killed.
//  - Vehicle.orig, Vehicle.old, the run record, Vehicle.cfg and the rollback
//    are never written in place: each is written to a temporary beside it
//    ("Cfg\Vehicle.new" for the configuration and its backup), put on the
//    disk and renamed over its target in one step. So after a kill at any instant Vehicle.cfg holds
//    its bytes from before the run or the new configuration whole, and
//    Vehicle.old its bytes from before (or is absent) or the previous
//    configuration whole. A write that fails leaves its target as it was and
//    removes the temporary.
//  - A rollback that cannot be done leaves the live file as it stands (with
//    the skin) and tells the user which file to copy back by hand.
//  - Lines of any length are carried over whole (the reader's WholeValue).
//  - A live configuration that is there but cannot be opened (the game holds
//    it, no permission) is told apart from a missing one: "'<path>' can't be
//    opened: is the game running?" in place of "'<path>' not found".
//  - Files below 2 GiB are copied whole, through one 256 KiB work buffer; a
//    live configuration of 2 GiB or more is refused before anything is
//    written ("'<path>' is too large!").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RunRecord.h"

class FileHandle;

// Every whole-file copy goes through one work buffer of this size.
inline constexpr std::size_t WORK_BUFFER_SIZE = 262144;

// The skin lists of one car, item for item: "Color" holds the skins' names,
// "DirName" their folders.
struct SkinLists {
    std::vector<std::string> colours;
    std::vector<std::string> dirs;
};

// How the rewrite changes the lists of a car whose Name matches CarName
// (A to Z folded); the lists arrive checked (at most 100 items of at most
// 255 characters each, equal lengths). False stops the rewrite, its reason
// printed; nothing is then replaced.
using SkinListEdit = bool (*)(SkinLists& lists);

enum class RewriteOutcome {
    Failed,        // stopped or could not be done; its line is printed
    NoCarMatched,  // no section matched CarName
    Replaced,      // some section matched; backup and live file written
};

// Writes the new configuration into "vehicle.tmp" with edit applied to every
// matching car, then keeps the original, backs the live file up, records
// the run as kind and replaces the live file. Without a match, the files
// are replaced only when replaceWithoutMatch is set (the installer's rule);
// otherwise nothing is written but "vehicle.tmp".
RewriteOutcome RewriteVehicleCfg(SkinListEdit edit, bool replaceWithoutMatch, RunKind kind);

// The rewrite's closing line, the same for every change: "updated" when the
// configuration was replaced, "car not found" (with CarName) when no car
// matched; a failure has printed its own. True when replaced.
bool ReportRewrite(RewriteOutcome outcome);

bool UpdateVehicleCfg();
void CopyCfgKey(FileHandle* temp, const char* key);
void RestoreVehicleCfg();
// The rollback's copy alone, silent: true when Vehicle.cfg holds the
// backup's bytes whole.
bool PutBackupBack();

// Puts size bytes from the current position of from at path, never torn:
// they are written to tempPath (beside path), put on the disk, and tempPath
// is then renamed over path in one step. So whoever looks at path, also
// after a kill at any instant, sees its old bytes or the new ones whole.
// False when a step fails: path is then as it was and tempPath is gone. The
// game's lock lets one run at a time write; a temporary left by a killed
// run is emptied by the next write and read by nobody. work: a buffer of
// WORK_BUFFER_SIZE bytes.
bool WriteReplacing(FileHandle* from, std::int32_t size, const char* path, const char* tempPath, char* work);

// The print of a whole file, read from its first byte (the position is put
// back at 0); false when it cannot be read whole (2 GiB or more, short).
bool TakePrint(FileHandle* file, CfgPrint& print, char* work);

// The temporary configuration, in the working folder.
inline constexpr const char* VEHICLE_TEMP_NAME = "vehicle.tmp";
