// The skin description "Skin.cfg": read from the working folder first, then
// the game's archives; section "SKINAPPEND", keys "Name", "SkinName" and
// "SkinDirName", read in that order. Each key's checks end before the next
// key is read; the first key that fails ends the run at once with its error
// line and exit code -1, before anything is written. The checks, in order:
//  - missing or empty: "Wrong '<key>' key in Skin.cfg skin file !";
//  - longer than 255 characters;
//  - SkinName and SkinDirName: none of "," "[" "]" "=", which would split the
//    car's lists or end its section when the vehicle configuration is read
//    back; the first one in the value is named;
//  - Name and SkinDirName become folder names below the game (blanks as
//    underscores, judged so): not ending in "." (so not "." or ".."), no
//    byte below 0x20 nor any of \ / : * ? " < > |, and not a Windows device
//    name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 in any letter
//    case, alone or followed by "." and more). Bytes of 0x80 and more are
//    allowed ("Café Noir").
// The skin remover reads its description through the same call, so both
// programs refuse the same names.
#pragma once

// Prints "SkinFile:\t'Skin.cfg'", reads the three keys into CarName,
// SkinName and SkinDirName (blanks of SkinDirName turned into underscores)
// and completes the line with "\t( <car> / <skin> )\n". Ends the process with
// exit code -1 when the description is missing or a key fails its checks.
void ReadSkinDescription();

// Whether value passes the checks of key ("Name", "SkinName" or
// "SkinDirName") that ReadSkinDescription makes, for names that come from
// elsewhere (the run record): the same names are refused.
bool IsAcceptedSkinValue(const char* key, const char* value);
