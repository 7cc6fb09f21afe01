// What the installer and the remover never do to a game, whatever they are
// given: remove one of the game's own skins, lose the configuration as the
// game shipped it, or act on a run record (Cfg\Vehicle.run) that is not one
// they wrote.
#include <cinttypes>
#include <cstdio>

#include "RemoverFixture.h"

using namespace removertest;

namespace {

// ---------------------------------------------------------------------------
// The game's own skins

// A skin whose file the game's archives hold at the skin's place is the
// game's: refused before anything is read or written. Archive names match
// with A to Z folded, whole; a longer name or another skin's place does not
// count.
TEST_F(Remover, TheGamesOwnSkinsStay) {
    struct Case {
        const char* label;
        const char* archive;  // Language.cod or Game.cod
        std::string entry;
        bool refused;
    };
    const Case cases[] = {
        {"a single file in Game.cod", "Game.cod", "Car/Big_Truck/single/txt/red_line/t10.tex.big.tga", true},
        {"a multi file in Language.cod", "Language.cod", "Car/Big_Truck/multi/txt/red_line/t9.tex", true},
        {"any letter case", "Game.cod", "CAR/big_truck/SINGLE/TXT/Red_Line/T11.TEX", true},
        {"a longer folder name", "Game.cod", "Car/Big_Truck/single/txt/red_line2/t10.tex", false},
        {"a longer file name", "Game.cod", "Car/Big_Truck/single/txt/red_line/t10.tex.bak", false},
        {"another car", "Game.cod", "Car/Buggy/single/txt/red_line/t10.tex", false},
        {"the bare file name", "Game.cod", "t10.tex", false},
    };
    const std::string own = "\n***\tERROR: 'Red Line' is one of the game's own skins!\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        const Bytes cfg = ListedAndInPlace("Blue,Red Line", "blue,red_line");
        WriteBytes(game / c.archive, BuildArchive({{"readme.txt", "text\r\n"}, {c.entry, "packed\r\n"}}));
        const auto treeBefore = CarTree();
        const Bytes regBefore = ReadBytes(registry);

        RunResult r = Remove();
        ExpectRemoverEnd(r, regBefore);
        if (c.refused) {
            EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + own + kNotRemovedTail);
            EXPECT_EQ(VehicleCfg(), cfg);
            EXPECT_FALSE(HasBackup());
            EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.orig"));
            EXPECT_EQ(CarTree(), treeBefore);
        } else {
            EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
            EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue", "blue"))}));
        }
    }
}

// ---------------------------------------------------------------------------
// The configuration as shipped

// Kept as Cfg\Vehicle.orig by the first run that replaces Vehicle.cfg, byte
// for byte (its comments and other lines too), and never written again: not
// by a refused install that rewrites the configuration, an install, a
// removal, nor when a file of another kind stands at its name.
TEST_F(Remover, TheShippedConfigurationIsKeptOnce) {
    const Bytes shipped = "; as the game shipped it\r\n" + Section(0, CarKeys("Big Truck", "Blue", "blue")) +
                          "Extra=kept only in the original\r\n";
    const fs::path orig = game / "Cfg" / "Vehicle.orig";
    WriteVehicleCfg(shipped);

    WriteSkin("No Such Car", "Red Line", "red line");
    RunResult refused = Run();
    EXPECT_EQ(refused.output, Head(refused.output, "No Such Car", "Red Line") +
                                  "\n***\tERROR: 'No Such Car' car not found!\n" + kRefusedTail);
    EXPECT_NE(VehicleCfg(), shipped);  // rewritten in the normal form
    EXPECT_EQ(ReadBytes(orig), shipped);

    WriteSkin(kCar, kSkin, "red line");
    RunResult installed = Run();
    EXPECT_EQ(installed.output, Head(installed.output, kCar, kSkin) + kUpdated + CopyLines() + InstalledTail(kSkin));
    EXPECT_EQ(ReadBytes(orig), shipped);

    RunResult removed = Remove();
    EXPECT_EQ(removed.output, RemoverHead(removed.output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
    EXPECT_EQ(ReadBytes(orig), shipped);
    EXPECT_EQ(VehicleOld(), JoinSections({Section(0, CarKeys("Big Truck", "Blue,Red Line", "blue,red_line"))}));

    // A folder at the name is left as it is, and the install goes on.
    fs::remove(orig);
    fs::create_directory(orig);
    RunResult again = Run();
    EXPECT_EQ(again.output, Head(again.output, kCar, kSkin) + kUpdated + CopyLines() + InstalledTail(kSkin));
    EXPECT_TRUE(fs::is_directory(orig));
    EXPECT_TRUE(fs::is_empty(orig));
    EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.orig.new"));
}

// ---------------------------------------------------------------------------
// Run records

// The print a run record keeps of a configuration: its size and the 64-bit
// FNV-1a hash of its bytes, in hex.
std::string PrintOf(const Bytes& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char text[40];
    std::snprintf(text, sizeof text, "%zu %016" PRIx64, bytes.size(), hash);
    return text;
}

std::string Record(const std::string& kind, const std::string& car, const std::string& skin, const std::string& dir,
                   const std::string& before, const std::string& after) {
    return "[RUN]\r\nKind=" + kind + "\r\nName=" + car + "\r\nSkinName=" + skin + "\r\nSkinDirName=" + dir +
           "\r\nBefore=" + before + "\r\nAfter=" + after + "\r\n";
}

// A record left in the Cfg folder, as a killed removal of the Buggy's Red
// would leave it, or forged or damaged: the next install (of Red Line on
// the Big Truck) finishes the removal only when the record is whole, its
// names pass Skin.cfg's checks and Vehicle.cfg is the configuration it
// names; otherwise it says nothing, deletes nothing, and drops the record.
// Files stand where a name that escaped the skin's folders would point.
TEST_F(Remover, OnlyAWholeRecordOfTheRunItselfIsHealed) {
    const Bytes cfg = JoinSections({Section(0, CarKeys("Buggy", "", "", "1")), Section(1, CarKeys(kCar, "Blue", "blue", "2"))});
    const Bytes withRed = JoinSections({Section(0, CarKeys("Buggy", "Red", "red", "1")), Section(1, CarKeys(kCar, "Blue", "blue", "2"))});
    const std::string before = PrintOf(withRed), after = PrintOf(cfg);
    struct Case {
        const char* label;
        std::string record;
        bool heals;
    };
    const Case cases[] = {
        {"a whole record of a removal", Record("Removal", "Buggy", "Red", "red", before, after), true},
        {"a configuration changed since", Record("Removal", "Buggy", "Red", "red", before, PrintOf(withRed)), false},
        {"a folder up", Record("Removal", "Buggy", "Red", "..", before, after), false},
        {"a separator in the folder", Record("Removal", "Buggy", "Red", "red\\..\\..", before, after), false},
        {"a separator in the car", Record("Removal", "..\\..\\Cfg", "Red", "red", before, after), false},
        {"a list breaker in the skin", Record("Removal", "Buggy", "Red,Blue", "red", before, after), false},
        {"a device name", Record("Removal", "Buggy", "Red", "CON", before, after), false},
        {"an unknown kind", Record("Erase", "Buggy", "Red", "red", before, after), false},
        {"a line more", Record("Removal", "Buggy", "Red", "red", before, after) + "More=1\r\n", false},
        {"cut short", Record("Removal", "Buggy", "Red", "red", before, after).substr(0, 60), false},
        {"a print not in its form", Record("Removal", "Buggy", "Red", "red", before, after + "0"), false},
        {"too large", Record("Removal", "Buggy", "Red", "red", before, after) + std::string(5000, ';'), false},
    };
    const std::string finished = "\n***\tAn interrupted removal of 'Red' is finished.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(kCar, kSkin, "red line");
        WriteVehicleCfg(cfg);
        PlaceSkinFiles("Buggy", "red");
        // Where the hostile names point: the car's txt folders and the Cfg folder.
        for (const auto& row : kCopies) {
            WriteBytes(game / "Car" / "Buggy" / (row.single ? "Single" : "Multi") / row.name, "bystander\r\n");
            WriteBytes(game / "Cfg" / row.name, "bystander\r\n");
        }
        WriteBytes(game / "Cfg" / "Vehicle.run", c.record);
        const auto treeBefore = CarTree();

        RunResult r = Run();
        EXPECT_EQ(r.output, Head(r.output, kCar, kSkin) + (c.heals ? finished : "") + kUpdated + CopyLines() +
                                InstalledTail(kSkin));
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.run"));
        auto tree = CarTree();
        for (const auto& row : kCopies) {
            const std::string part = row.single ? "Single" : "Multi";
            EXPECT_EQ(tree.erase("Car/Big_Truck/" + part + "/txt/red_line/" + row.name), 1u);
            EXPECT_EQ(ReadBytes(game / "Cfg" / row.name), "bystander\r\n");
            EXPECT_EQ(fs::exists(SkinFolder("Buggy", "red", row.single)), !c.heals);
        }
        for (const char* folder : {"Car/Big_Truck/", "Car/Big_Truck/Single/", "Car/Big_Truck/Single/txt/",
                                   "Car/Big_Truck/Single/txt/red_line/", "Car/Big_Truck/Multi/",
                                   "Car/Big_Truck/Multi/txt/", "Car/Big_Truck/Multi/txt/red_line/"})
            EXPECT_EQ(tree.erase(folder), 1u) << folder;
        auto expected = treeBefore;
        if (c.heals)
            std::erase_if(expected, [](const auto& e) { return e.first.rfind("Car/Buggy/Single/txt/red", 0) == 0 ||
                                                               e.first.rfind("Car/Buggy/Multi/txt/red", 0) == 0; });
        EXPECT_EQ(tree, expected);
    }
}

}  // namespace
