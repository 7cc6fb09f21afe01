// The skin lister's run: which skins each car of the game lists, whether
// the game finds all nine files of each, and which skin folders no car
// lists any more. It only looks: nothing is written anywhere, not even the
// installer's registry marker.
//
// Order: banner, the game lookup as the installer does it, the archives
// "Language.cod" then "Game.cod", "Cfg\Vehicle.cfg", then for every car
// (or for every car whose Name equals a CAR argument, A to Z folded, blanks
// kept, in the order of the arguments) its line and one line per skin, and
// last the folders below a listed car's Single\txt and Multi\txt on disk
// that no DirName item of that car names (A to Z folded), in byte order.
//
// Exit code 0 when the listing was printed, broken skins and folders no car
// lists included; 1 when the game or its Vehicle.cfg cannot be read, or a
// CAR argument matches no car (after the whole listing).
#pragma once

int SkinListMain(int argc, char** argv);
