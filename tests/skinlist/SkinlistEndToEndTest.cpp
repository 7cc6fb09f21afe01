// skinlist end to end: a table of game folders (skins on disk, in either
// archive, partly missing; unequal lists; CAR filters; folders no car
// lists; the lookup errors), the console compared byte for byte and the
// whole scratch tree and registry unchanged by every run; then a round trip
// with the installer and the remover.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstallerFixture.h"

namespace {

using namespace installertest;

// The lister's banner title, spaces included: Banner builds the expected first lines from it, and
// the output is compared byte for byte, so the padding must match exactly.
const std::string kListTitle = "---             Gravelmax Skin List v1.0              ---";

// The nine files of one skin below the game folder, in the installer's order.
std::vector<std::string> NineFiles(const std::string& car, const std::string& dir) {
    // Each kCopies row gives one file name and picks Single or Multi by its single flag. For
    // example, NineFiles("Full", "s1") gives paths of the form "Car/Full/Single/txt/s1/<name>" or
    // "Car/Full/Multi/txt/s1/<name>". Callers pass the car's folder name with underscores
    // ("Dune_Buggy"), not its Name.
    std::vector<std::string> files;
    for (const auto& row : kCopies)
        files.push_back("Car/" + car + (row.single ? "/Single/txt/" : "/Multi/txt/") + dir + "/" + row.name);
    return files;
}

// Concatenates the lists in the order given, so the installer order inside each part is kept.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The nine files less those whose index (0 to 8, installer order) is given.
std::vector<std::string> Without(std::vector<std::string> files, std::vector<int> drop) {
    // An index in drop that is out of range or repeated changes nothing. For example, dropping {3,
    // 4, 5, 6, 7, 8} from NineFiles keeps indices 0, 1 and 2: the first three files in installer
    // order.
    std::vector<std::string> kept;
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
        if (std::find(drop.begin(), drop.end(), i) == drop.end()) kept.push_back(files[static_cast<std::size_t>(i)]);
    return kept;
}

// One game folder to list: the expected console after the "found" line and the expected exit code.
// Archive lists left empty write no archive file.
struct ListCase {
    const char* what;
    std::vector<std::string> cars;      // the car sections of Vehicle.cfg
    std::vector<std::string> disk;      // files below the game folder; a name ending in "/" is a folder
    std::vector<std::string> language;  // entries of Language.cod
    std::vector<std::string> game;      // entries of Game.cod
    // The CAR filters on the command line; an empty list lists every car.
    std::vector<std::string> args;
    std::string listing;                // everything after the "Gravelmax found" line
    int exitCode;
};

// The index serves as the section number and, as text, as the fourth CarKeys argument.
std::string Car(int index, const std::string& name, const std::string& colors, const std::string& dirs) {
    return Section(index, CarKeys(name, colors, dirs, std::to_string(index)));
}

std::vector<ListCase> Cases() {
    // Two skins, so each listing of it says "2 of 9 skins".
    const std::string buggy = Car(0, "Dune Buggy", "Sand,Lime", "sand,lime");
    const std::string truck = Car(1, "Big Truck", "Blue", "blue");
    // In the split case, sand's files 0 to 2 are on disk, 3 to 5 in Language.cod and 6 to 8 in
    // Game.cod, so all nine are found and it shows [OK]. Blue has only an empty Single folder on
    // disk and Game.cod lacks indices 0, 4 and 8, which gives [3 of 9 files missing]. In the
    // filter case, "Big_Truck" does not match the Name "Big Truck", so it prints an error and the
    // run exits 1, while the cars it did match are still listed.
    return {
        {"a car with no skins and a full car of nine on disk",
         {Car(0, "Empty Car", "", ""), Car(1, "Full", Items("Skin", 9), Items("s", 9))},
         Join({NineFiles("Full", "s1"), NineFiles("Full", "s2"), NineFiles("Full", "s3"), NineFiles("Full", "s4"),
               NineFiles("Full", "s5"), NineFiles("Full", "s6"), NineFiles("Full", "s7"), NineFiles("Full", "s8"),
               NineFiles("Full", "s9")}),
         {},
         {},
         {},
         "\nEmpty Car\t0 of 9 skins\n"
         "\nFull\t9 of 9 skins\n\tSkin1\ts1\t[OK]\n\tSkin2\ts2\t[OK]\n\tSkin3\ts3\t[OK]\n\tSkin4\ts4\t[OK]\n"
         "\tSkin5\ts5\t[OK]\n\tSkin6\ts6\t[OK]\n\tSkin7\ts7\t[OK]\n\tSkin8\ts8\t[OK]\n\tSkin9\ts9\t[OK]\n\n",
         0},
        {"skins in an archive only, split over disk and both archives, partly missing",
         {buggy, truck},
         Join({Without(NineFiles("Dune_Buggy", "sand"), {3, 4, 5, 6, 7, 8}), {"Car/Big_Truck/Single/txt/blue/"}}),
         Without(NineFiles("Dune_Buggy", "sand"), {0, 1, 2, 6, 7, 8}),
         Join({Without(NineFiles("Dune_Buggy", "sand"), {0, 1, 2, 3, 4, 5}), NineFiles("Dune_Buggy", "lime"),
               Without(NineFiles("Big_Truck", "blue"), {0, 4, 8})}),
         {},
         "\nDune Buggy\t2 of 9 skins\n\tSand\tsand\t[OK]\n\tLime\tlime\t[OK]\n"
         "\nBig Truck\t1 of 9 skins\n\tBlue\tblue\t[3 of 9 files missing]\n\n",
         0},
        {"names on disk in other letter case; a skin with no files; a folder in a file's place",
         {Car(0, "Dune Buggy", "Sand,Gone,Odd", "sand,gone,odd")},
         Join({{"Car/dune_BUGGY/Single/txt/Sand/T9.TEX", "Car/dune_BUGGY/Single/txt/Sand/t10.tex",
                "Car/dune_BUGGY/Single/txt/Sand/t11.tex", "Car/dune_BUGGY/Single/txt/Sand/t9.tex.big.tga",
                "Car/dune_BUGGY/Single/txt/Sand/T10.tex.big.tga", "Car/dune_BUGGY/Single/txt/Sand/t11.tex.big.tga",
                "Car/dune_BUGGY/Multi/txt/SAND/t9.tex", "Car/dune_BUGGY/Multi/txt/SAND/t10.tex",
                "Car/dune_BUGGY/Multi/txt/SAND/t11.tex"},
               Without(NineFiles("dune_BUGGY", "odd"), {0}),
               {"Car/dune_BUGGY/Single/txt/odd/t9.tex/"}}),
         {},
         {},
         {},
         "\nDune Buggy\t3 of 9 skins\n\tSand\tsand\t[OK]\n\tGone\tgone\t[9 of 9 files missing]\n"
         "\tOdd\todd\t[1 of 9 files missing]\n\n",
         0},
        {"DirName items that name no folder: a device, a way up, a path; never looked at",
         {Car(0, "Dune Buggy", "Dev,Up,Path,Sand", "CON,..,sand\\..\\sand,sand")},
         NineFiles("Dune_Buggy", "sand"),
         {},
         Join({NineFiles("Dune_Buggy", "CON"), NineFiles("Dune_Buggy", ".."),
               NineFiles("Dune_Buggy", "sand\\..\\sand")}),
         {},
         "\nDune Buggy\t4 of 9 skins\n\tDev\tCON\t[9 of 9 files missing]\n\tUp\t..\t[9 of 9 files missing]\n"
         "\tPath\tsand\\..\\sand\t[9 of 9 files missing]\n\tSand\tsand\t[OK]\n\n",
         0},
        {"a car with unequal lists between two sound ones",
         {buggy, Car(1, "Bent", "A,B,C", "a,b"), Car(2, "Big Truck", "Blue", "blue")},
         {},
         {},
         NineFiles("Big_Truck", "blue"),
         {},
         "\nDune Buggy\t2 of 9 skins\n\tSand\tsand\t[9 of 9 files missing]\n\tLime\tlime\t[9 of 9 files missing]\n"
         "\nBent\tlists differ: 3 Color, 2 DirName\n"
         "\nBig Truck\t1 of 9 skins\n\tBlue\tblue\t[OK]\n\n",
         0},
        {"CAR filters in other letter case, in the order given, blanks kept",
         {buggy, truck},
         {},
         {},
         NineFiles("Big_Truck", "blue"),
         {"BIG truck", "dune buggy", "Big_Truck"},
         "\nBig Truck\t1 of 9 skins\n\tBlue\tblue\t[OK]\n"
         "\nDune Buggy\t2 of 9 skins\n\tSand\tsand\t[9 of 9 files missing]\n\tLime\tlime\t[9 of 9 files missing]\n"
         "\n***\tERROR: 'Big_Truck' car not found!\n\n",
         1},
        {"folders no car lists: one left by a hand-edited list, one in Multi only; files and unlisted cars left out",
         {buggy, truck},
         Join({NineFiles("Dune_Buggy", "sand"), NineFiles("Dune_Buggy", "old_red"),
               {"Car/Dune_Buggy/Multi/txt/Zebra/", "Car/Dune_Buggy/Multi/txt/LIME/", "Car/Dune_Buggy/Single/txt/notes.txt",
                "Car/Other_Car/Single/txt/stray/", "Car/Big_Truck/Multi/txt/Aqua/"}}),
         {},
         {},
         {"Dune Buggy", "big truck"},
         "\nDune Buggy\t2 of 9 skins\n\tSand\tsand\t[OK]\n\tLime\tlime\t[9 of 9 files missing]\n"
         "\nBig Truck\t1 of 9 skins\n\tBlue\tblue\t[9 of 9 files missing]\n"
         "\nSkin folders that no car lists:\n"
         "\tCar\\Big_Truck\\Multi\\txt\\Aqua\n"
         "\tCar\\Dune_Buggy\\Multi\\txt\\Zebra\n"
         "\tCar\\Dune_Buggy\\Multi\\txt\\old_red\n"
         "\tCar\\Dune_Buggy\\Single\\txt\\old_red\n\n",
         0},
        {"a car in two sections: the folders both list are not stray, a stray one is shown once",
         {Car(0, "Twin", "A", "a"), Car(1, "twin", "B", "b")},
         {"Car/Twin/Single/txt/a/", "Car/Twin/Single/txt/B/", "Car/Twin/Single/txt/c/"},
         {},
         {},
         {},
         "\nTwin\t1 of 9 skins\n\tA\ta\t[9 of 9 files missing]\n"
         "\ntwin\t1 of 9 skins\n\tB\tb\t[9 of 9 files missing]\n"
         "\nSkin folders that no car lists:\n\tCar\\Twin\\Single\\txt\\c\n\n",
         0},
        {"a CAR that matches nothing: only its line, and no folders",
         {buggy},
         {"Car/Dune_Buggy/Single/txt/stray/"},
         {},
         {},
         {"Nope"},
         "\n***\tERROR: 'Nope' car not found!\n\n",
         1},
    };
}

// Runs skinlist against the same scratch game, registry file and Vehicle.cfg helpers that the
// installer tests use.
class Skinlist : public Installer {
protected:
    // The run uses the registry file and kGameKey, so the lister finds the scratch game and never
    // touches the real registry.
    RunResult List(const std::vector<std::string>& args = {}) {
        return RunWithRegistryFileAndArgs(SKINLIST_EXE, work, registry, {kGameKey}, args);
    }
    // Every listing starts with the banner and the found line holding the host path of the game
    // folder. Banner is given the actual output.
    std::string ListHead(const std::string& out) const {
        return Banner(out, kListTitle) + "\nGravelmax found:\t'" + game.string() + "'\n";
    }

    // Rebuilds the game for each case: the cars into Vehicle.cfg, then the disk entries, then the
    // two archives.
    void BuildGame(const ListCase& c) {
        FreshGame();
        WriteVehicleCfg(JoinSections(c.cars));
        for (const std::string& at : c.disk) {
            // A trailing "/" marks a folder to create, not a file.
            if (at.back() == '/') {
                fs::create_directories(game / at);
            } else {
                fs::create_directories((game / at).parent_path());
                // Each file's bytes name its own path, so no two files hold the same content.
                WriteBytes(game / at, "disk:" + at);
            }
        }
        // The archives are given as pairs of file name and entry list, so one loop writes both.
        const std::pair<const char*, const std::vector<std::string>*> archives[] = {{"Language.cod", &c.language},
                                                                                   {"Game.cod", &c.game}};
        for (const auto& [file, names] : archives) {
            // An empty list writes no archive at all, so the case has no Language.cod or Game.cod.
            // It is not an archive with no entries.
            if (names->empty()) continue;
            std::vector<std::pair<std::string, Bytes>> entries;
            // An entry's bytes name its archive and path, so they differ from the disk copy of the
            // same file.
            for (const std::string& n : *names) entries.emplace_back(n, std::string(file) + ":" + n);
            WriteBytes(game / file, BuildArchive(entries));
        }
    }
};

TEST_F(Skinlist, ListsEachGameAsTheGameFindsItsFilesAndChangesNothing) {
    for (const ListCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        BuildGame(c);
        // Taken after the build, so only the lister's own writes could show up as changes.
        const auto before = ScratchTree();
        const RunResult r = List(c.args);
        EXPECT_EQ(r.output, ListHead(r.output) + c.listing);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The lister must not write anything, not even in cases that end with exit code 1.
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// Failures to find the game or its Vehicle.cfg: the banner, at most the found line, one error
// line, and exit code 1.
TEST_F(Skinlist, LookupErrorsEndWithExitCodeOneAndNothingMore) {
    struct ErrorCase {
        const char* what;
        bool gameKey;
        bool vehicleCfg;
        std::string tail;
    };
    const ErrorCase cases[] = {
        {"no game key", false, true, "\n***\tERROR: Gravelmax not installed!\n\n"},
        {"no Vehicle.cfg", true, false, ""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        FreshGame();
        if (c.vehicleCfg) WriteVehicleCfg(Section(0, CarKeys("Dune Buggy", "Sand", "sand")));
        if (c.gameKey)
            WriteRegistry(game.string());
        else
            WriteBytes(registry, "REGEDIT4\r\n\r\n");
        const auto before = ScratchTree();
        // A CAR filter is given, so neither case can get as far as matching a car.
        const RunResult r = List({"Dune Buggy"});
        const std::string tail = c.gameKey ? "\nGravelmax found:\t'" + game.string() + "'\n\n***\tERROR: '" +
                                                 VehicleCfgPath() + "' not found\n\n"
                                           : c.tail;
        EXPECT_EQ(r.output, Banner(r.output, kListTitle) + tail);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// Install, list, lose a file, list, remove, list: the lister follows what
// the other two programs did.
TEST_F(Skinlist, FollowsAnInstallALostFileAndARemoval) {
    // The install adds Red Line to Big Truck's lists in Vehicle.cfg, so the lister then counts 2
    // skins.
    WriteVehicleCfg(JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))}));
    WriteSkin("Big Truck", "Red Line", "red line");
    EXPECT_EQ(RunWithRegistryFile(SKININSTALL_EXE, work, registry, {kGameKey}).exitCode, 0);
    // Blue has no files anywhere in this game, so it is always shown with all nine missing.
    const std::string head = "\nBig Truck\t2 of 9 skins\n\tBlue\tblue\t[9 of 9 files missing]\n";

    RunResult r = List();
    // The installer gave the skin the folder red_line, and all nine of its files are found.
    EXPECT_EQ(r.output, ListHead(r.output) + head + "\tRed Line\tred_line\t[OK]\n\n");
    EXPECT_EQ(r.exitCode, 0);

    // Deleting one Multi copy is enough to turn [OK] into a count of missing files.
    fs::remove(game / "Car" / "Big_Truck" / "Multi" / "txt" / "red_line" / "t10.tex");
    r = List();
    EXPECT_EQ(r.output, ListHead(r.output) + head + "\tRed Line\tred_line\t[1 of 9 files missing]\n\n");
    EXPECT_EQ(r.exitCode, 0);

    // The remover takes the skin out of Vehicle.cfg and deletes its folders, so the count goes
    // back to 1 and no stray folder is listed.
    EXPECT_EQ(RunWithRegistryFile(SKINREMOVE_EXE, work, registry, {kGameKey}).exitCode, 0);
    r = List();
    EXPECT_EQ(r.output, ListHead(r.output) + "\nBig Truck\t1 of 9 skins\n\tBlue\tblue\t[9 of 9 files missing]\n\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(game / "Car" / "Big_Truck" / "Single" / "txt" / "red_line"));
    EXPECT_FALSE(fs::exists(game / "Car" / "Big_Truck" / "Multi" / "txt" / "red_line"));
}

}  // namespace
