/*
 * Prints, for the game's cars, each skin's Color and DirName items with how many of its files the
 * game lacks, then the skin folders on disk that no listed car names; it only reads. SkinListMain
 * gets the cars from StartReadingGame, takes all of them or those whose Name matches an argument,
 * and prints each with PrintCar. The same chosen cars then go to UnlistedFolders, so a car left
 * out by the arguments never makes a folder look unlisted. One GameFileFinder serves both the
 * per-skin file checks and the folder listings.
 */
#include "SkinListDriver.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CarSkins.h"
#include "FileCore.h"
#include "InstallerState.h"
#include "RunSteps.h"

namespace {

// Printed as the count a car's skins and a skin's files are measured against, as in "3 of 9
// skins".
constexpr unsigned SKIN_PLACES = 9;

// Folds each byte with FoldAZ, so folder and DirName texts compare A to Z folded as set and map
// keys.
std::string Folded(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(FoldAZ(static_cast<unsigned char>(c)));
    return out;
}

// A car's line and its skins' lines, or its line of unequal lists.
void PrintCar(const GameCar& car, GameFileFinder& finder) {
    // Color and DirName items pair up by index, so with unequal counts dirs[i] could run out of
    // range; such a car gets one line and no skin lines.
    if (car.colours.size() != car.dirs.size()) {
        std::printf("\n%s\tlists differ: %u Color, %u DirName\n", car.name.c_str(),
                    static_cast<unsigned>(car.colours.size()), static_cast<unsigned>(car.dirs.size()));
        return;
    }
    std::printf("\n%s\t%u of %u skins\n", car.name.c_str(), static_cast<unsigned>(car.colours.size()), SKIN_PLACES);
    const std::string folder = CarFolderName(car.name);
    for (std::size_t i = 0; i < car.colours.size(); ++i) {
        const unsigned missing = finder.MissingSkinFiles(folder, car.dirs[i]);
        std::printf("\t%s\t%s\t", car.colours[i].c_str(), car.dirs[i].c_str());
        if (missing == 0)
            std::printf("[OK]\n");
        else
            std::printf("[%u of %u files missing]\n", missing, SKIN_PLACES);
    }
}

// The folders below the listed cars' Single\txt and Multi\txt that none of
// their DirName items names; a car listed in two sections counts with the
// items of both.
std::vector<std::string> UnlistedFolders(const std::vector<const GameCar*>& listed, GameFileFinder& finder) {
    // Each car folder once (A to Z folded), in the order first listed, with
    // the DirName items of every listed car that has it.
    std::map<std::string, std::size_t> byFolder;
    // byFolder maps a folded folder name to its index here; try_emplace adds only the first
    // spelling seen, so "Alpha" and "ALPHA" share one entry whose set gathers the DirName items of
    // both cars.
    std::vector<std::pair<std::string, std::set<std::string>>> carFolders;
    for (const GameCar* car : listed) {
        const std::string folder = CarFolderName(car->name);
        // A car folder name that IsPlainName refuses is never listed on disk.
        if (!IsPlainName(folder)) continue;
        auto [it, added] = byFolder.try_emplace(Folded(folder), carFolders.size());
        if (added) carFolders.emplace_back(folder, std::set<std::string>());
        for (const std::string& dir : car->dirs)
            carFolders[it->second].second.insert(Folded(PathTextOfGameName(dir.c_str())));
    }
    std::set<std::string> unlisted;
    for (const auto& [folder, named] : carFolders) {
        // true looks in the Single folder, false in the Multi one; each is checked against the
        // same named set.
        for (bool single : {true, false}) {
            const std::string skins = SkinsFolder(folder, single);
            const std::vector<HostFolderEntry>* entries = finder.Listing(skins);
            // A missing skins folder has no listing and adds nothing.
            if (entries == nullptr) continue;
            for (const HostFolderEntry& e : *entries)
                if (e.folder && named.count(Folded(e.name)) == 0)
                    unlisted.insert(PathTextOfGameName(skins.c_str()) + "\\" + e.name);
        }
    }
    // The std::set gives byte order and drops a path reached twice.
    return {unlisted.begin(), unlisted.end()};
}

}  // namespace

int SkinListMain(int argc, char** argv) {
    std::vector<GameCar> cars;
    if (!StartReadingGame("Gravelmax Skin List v1.0", cars)) {
        CloseRun(false, false);
        return 1;
    }

    GameFileFinder finder;
    std::vector<const GameCar*> listed;
    bool allFound = true;
    // With no arguments every car is listed, in Vehicle.cfg order.
    if (argc < 2) {
        for (const GameCar& car : cars) listed.push_back(&car);
        for (const GameCar* car : listed) PrintCar(*car, finder);
    } else {
        for (int a = 1; a < argc; ++a) {
            bool found = false;
            // No break: every car whose Name matches is printed, so a Name found in two sections
            // gives two blocks.
            for (const GameCar& car : cars) {
                if (!EqualFoldAZ(car.name.c_str(), argv[a])) continue;
                found = true;
                listed.push_back(&car);
                PrintCar(car, finder);
            }
            if (!found) std::printf("\n***\tERROR: '%s' car not found!\n", argv[a]);
            // Once an argument matches nothing, the exit code stays 1, but the remaining arguments
            // and the folder listing still run.
            allFound = allFound && found;
        }
    }

    const std::vector<std::string> unlisted = UnlistedFolders(listed, finder);
    if (!unlisted.empty()) {
        std::printf("\nSkin folders that no car lists:\n");
        for (const std::string& path : unlisted) std::printf("\t%s\n", ShownPath(path.c_str()).c_str());
    }
    CloseRun(false, false);
    return allFound ? 0 : 1;
}
