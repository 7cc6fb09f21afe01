// The skin description "Skin.cfg": read from the working folder first, then
// the game's archives; section "SKINAPPEND", keys "Name", "SkinName" and
// "SkinDirName", read in that order. Each key's checks end before the next
// key is read; the first key that fails ends the run at once with its error
// line and exit code -1, before anything is written:
//  - missing or empty: "Wrong '<key>' key in Skin.cfg skin file !";
//  - longer than 255 characters.
#pragma once

// Prints "SkinFile:\t'Skin.cfg'", reads the three keys into CarName,
// SkinName and SkinDirName (blanks of SkinDirName turned into underscores)
// and completes the line with "\t( <car> / <skin> )\n". Ends the process with
// exit code -1 when the description is missing or a key fails its checks.
void ReadSkinDescription();
