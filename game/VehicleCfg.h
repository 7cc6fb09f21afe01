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
//  - Vehicle.old, Vehicle.cfg and the rollback are never written in place:
//    each is written to "Cfg\Vehicle.new", put on the disk and renamed over
//    its target in one step. So after a kill at any instant Vehicle.cfg holds
//    its bytes from before the run or the new configuration whole, and
//    Vehicle.old its bytes from before (or is absent) or the previous
//    configuration whole. A write that fails leaves its target as it was and
//    removes the temporary.
//  - A rollback that cannot be done leaves the live file as it stands (with
//    the skin) and tells the user which file to copy back by hand.
//  - Lines of any length are carried over whole (the reader's WholeValue).
//  - Files below 2 GiB are copied whole, through one 256 KiB work buffer; a
//    live configuration of 2 GiB or more is refused before anything is
//    written ("'<path>' is too large!").
#pragma once

#include <string>
#include <vector>

class FileHandle;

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
// matching car, then backs the live file up and replaces it. Without a
// match, the files are replaced only when replaceWithoutMatch is set (the
// installer's rule); otherwise nothing is written but "vehicle.tmp".
RewriteOutcome RewriteVehicleCfg(SkinListEdit edit, bool replaceWithoutMatch);

// The rewrite's closing line, the same for every change: "updated" when the
// configuration was replaced, "car not found" (with CarName) when no car
// matched; a failure has printed its own. True when replaced.
bool ReportRewrite(RewriteOutcome outcome);

bool UpdateVehicleCfg();
void CopyCfgKey(FileHandle* temp, const char* key);
void RestoreVehicleCfg();

// The temporary configuration, in the working folder.
inline constexpr const char* VEHICLE_TEMP_NAME = "vehicle.tmp";
