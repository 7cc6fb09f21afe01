// The skin remover's run, from its banner to its exit code: the mirror of the
// installer, run in the same skin folder, taking out exactly what the
// installer added.
//
// Order: the installer's steps up to the game's paths (registry, the archives
// "Language.cod" then "Game.cod", the skin description "Skin.cfg" with the
// installer's checks), the game's lock and the healing of an interrupted
// run (RunRecord.h), the vehicle configuration rewrite with
// the skin taken out of every car whose Name matches (A to Z folded), then the
// nine skin files deleted from the skin's single and multi folders and those
// two folders removed when empty.
//
// Rules:
//  - In a matching car the first Color item equal to SkinName (letter case
//    counts) goes, with the DirName item at its place, which must name the
//    skin's folder (A to Z folded). The installer's list checks come first;
//    the cars are taken in file order and the first failing check decides.
//    There is no limit of nine skins here.
//  - One of the game's own skins (an archive holds one of its nine files at
//    the skin's place, SkinFiles.h) is refused before anything is read or
//    written: "'<skin>' is one of the game's own skins!".
//  - Nothing is written to the game unless some car lists the skin: no
//    rewrite and no backup then.
//  - Only the nine skin file names are deleted, and only inside the skin's
//    two folders; a skin folder that is a link is never entered. The folders
//    above the skin folders stay.
//  - The remover writes nothing to the registry.
//
// Exit code 0 on every run that reaches its closing, whatever the outcome;
// -1 on the installer's early ends (the skin description, a damaged archive).
#pragma once

inline constexpr char REMOVER_TITLE[] = "Gravelmax Skin Remover v1.0";

// removed, when given, is set when the run prints "Skin removed!".
int SkinRemoveMain(bool* removed = nullptr);
