// The skin starter's run: a new skin folder made from one of a car's own
// skins, ready to paint and install.
//
// skinnew CAR SKINDIR NEWFOLDER: the game is found as the installer finds
// it, CAR is a car's Name and SKINDIR one of that car's DirName items (both
// A to Z folded; the first car of that Name listing SKINDIR). NEWFOLDER gets
// the skin's files flat, under the names the installer copies from: the
// three ".tex" and the three ".tex.big.tga" of its Single folder, each as
// the game finds it (disk, then Language.cod, then Game.cod); the Multi
// folder's ".tex" files are the same names, and the installer copies the
// one flat file into both, so the Single copy is taken. Then a Skin.cfg
// naming the car, "My Skin" and "my_skin", for the author to edit.
//
// Rules:
//  - Nothing is written but NEWFOLDER and the files in it: not the game, not
//    the registry. NEWFOLDER is made when missing (its parent must exist) or
//    taken when it is an empty folder; one that holds anything, a file in its
//    place, or a path that leads through a link (a symbolic link or, on
//    Windows, any reparse point, at NEWFOLDER or above it as given) is
//    refused before anything is written. Files are written fresh.
//  - A file the game does not have is reported on its row and the folder is
//    still made: exit code 0 with a warning line.
//  - Exit code 1 when the game, its Vehicle.cfg, the car or the skin is not
//    found, NEWFOLDER is refused, or a file cannot be written; 2 with the
//    usage on standard error for a wrong command line; 0 with the usage on
//    standard output for --help.
#pragma once

int SkinNewMain(int argc, char** argv);
