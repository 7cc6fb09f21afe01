// skinnew end to end: the new folder's files byte for byte, taken from where
// the game finds them; the console byte for byte; nothing written but the
// new folder; the refusals; the usage; and a made folder that installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinnewFixture.h"

namespace {

using namespace skinnewtest;

// Printed to standard output with --help and to standard error otherwise, as
// UsageWithoutArgumentsOrWithHelp checks.
const std::string kUsage =
    "usage: skinnew CAR SKINDIR NEWFOLDER\n"
    "  Makes NEWFOLDER (new, or an empty folder) with the skin files of the\n"
    "  skin SKINDIR of the car CAR as the game has them, and a Skin.cfg to\n"
    "  edit: the start of a new skin. CAR is a car's Name, SKINDIR one of its\n"
    "  DirName items, as skinlist shows them.\n";

// The Skin.cfg that skinnew writes, with CRLF line ends. AMadeFolderInstalls overwrites it before
// installing.
const std::string kMadeCfg = "[SKINAPPEND]\r\nName=Big Truck\r\nSkinName=My Skin\r\nSkinDirName=my_skin\r\n";

// One console line for each file: the name, two tabs, then the verdict.
std::string Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string s;
    for (const auto& [name, verdict] : rows) s += "--> " + name + "\t\t" + verdict + "\n";
    return s;
}

// Disk first, then Language.cod, then Game.cod, the first entry of an
// archive winning; archive names in any letter case; the Multi copies of the
// ".tex" files are not taken; a file the game lacks is reported.
TEST_F(Skinnew, TakesEachFileWhereTheGameFindsItAndWritesNothingElse) {
    // Traced: t9.tex and its .big.tga are on disk, so both archives are passed over. t10.tex comes
    // from Language.cod's entry in other letter case. t11.tex is in Language.cod only for the red
    // skin, so Game.cod's first entry wins over "second t11". t11.tex.big.tga exists only as a
    // Multi entry, so it is reported as not in the game.
    WriteCars();
    fs::create_directories(SkinFolder("blue", true));
    fs::create_directories(SkinFolder("blue", false));
    WriteBytes(SkinFolder("blue", true) / "t9.tex", SkinFileData("t9.tex", "disk"));
    WriteBytes(SkinFolder("blue", true) / "T9.TEX.big.tga", SkinFileData("t9.tex.big.tga", "disk"));
    // The Multi disk copies hold "multi", which must appear in none of the new files.
    for (const char* f : {"t9.tex", "t10.tex", "t11.tex"}) WriteBytes(SkinFolder("blue", false) / f, "multi");
    WriteBytes(game / "Language.cod",
               BuildArchive({{"Car/Big_Truck/Single/txt/blue/t9.tex", "language t9"},
                             {"car/BIG_TRUCK/single/TXT/Blue/t10.tex", SkinFileData("t10.tex", "language")},
                             {"Car/Big_Truck/Single/txt/blue/t10.tex.big.tga", SkinFileData("t10.tex.big.tga", "lang")},
                             {"Car/Big_Truck/Single/txt/red/t11.tex", "the red skin's"}}));
    WriteBytes(game / "Game.cod", BuildArchive({{"Car/Big_Truck/Single/txt/blue/t9.tex", "game t9"},
                                                {"Car/Big_Truck/Single/txt/blue/t10.tex", "game t10"},
                                                {"Car/Big_Truck/Single/txt/blue/t11.tex", SkinFileData("t11.tex", "g")},
                                                {"Car/Big_Truck/Single/txt/blue/t11.tex", "second t11"},
                                                {"Car/Big_Truck/Multi/txt/blue/t11.tex.big.tga", "multi's"}}));
    const auto before = ScratchTree();

    // The car and the skin folder are both given in other letter case than in Vehicle.cfg.
    const RunResult r = New({"BIG TRUCK", "Blue", made.string()});

    EXPECT_EQ(r.output, NewHead(r.output) + "\nNew skin folder:\t'" + made.string() + "'\n" +
                            Rows({{"t9.tex", "[OK]"},
                                  {"t10.tex", "[OK]"},
                                  {"t11.tex", "[OK]"},
                                  {"t9.tex.big.tga", "[OK]"},
                                  {"t10.tex.big.tga", "[OK]"},
                                  {"t11.tex.big.tga", "[NOT IN THE GAME]"},
                                  {"Skin.cfg", "[OK]"}}) +
                            "\n***\tWARNING: 1 of the skin's files are not in the game: add them before installing.\n\n");
    EXPECT_EQ(r.exitCode, 0);
    const std::map<std::string, Bytes> want = {
        {"t9.tex", SkinFileData("t9.tex", "disk")},
        {"t10.tex", SkinFileData("t10.tex", "language")},
        {"t11.tex", SkinFileData("t11.tex", "g")},
        {"t9.tex.big.tga", SkinFileData("t9.tex.big.tga", "disk")},
        {"t10.tex.big.tga", SkinFileData("t10.tex.big.tga", "lang")},
        {"Skin.cfg", kMadeCfg},
    };
    // A file reported as not in the game is not written, so the expected changes are the folder
    // and the six files in want.
    std::set<std::string> changed = {"new skin"};
    for (const auto& [name, data] : want) {
        EXPECT_TRUE(ReadBytes(made / name) == data) << name << " differs";
        changed.insert("new skin/" + name);
    }
    EXPECT_EQ(ChangedSince(before), changed);
}

TEST_F(Skinnew, RefusesWithOneLineAndWritesNothing) {
    WriteCars();
    // One folder that holds a file and one plain file, as places the new folder may not take.
    fs::create_directories(root / "full");
    WriteBytes(root / "full" / "old.txt", "mine");
    WriteBytes(root / "a file", "mine");
    struct Refusal {
        const char* what;
        std::vector<std::string> args;
        std::string line;
    };
    // Each refusal prints only its line, and no case may create made or any other file.
    const Refusal cases[] = {
        {"no such car", {"Monster Truck", "blue", made.string()}, "\n***\tERROR: 'Monster Truck' car not found!\n"},
        {"a skin of another car",
         {"big truck", "sand", made.string()},
         "\n***\tERROR: the 'big truck' car has no skin in the 'sand' skin directory!\n"},
        {"a folder that holds something",
         {kCar, "blue", (root / "full").string()},
         "\n***\tERROR: '" + (root / "full").string() + "' exists and is not empty!\n"},
        {"a file in the folder's place",
         {kCar, "blue", (root / "a file").string()},
         "\n***\tERROR: '" + (root / "a file").string() + "' is not a folder!\n"},
        {"no folder at all: the working folder is not taken", {kCar, "blue", ""}, "\n***\tERROR: '' can't be made!\n"},
        {"a folder whose parent is missing",
         {kCar, "blue", (root / "nowhere" / "new").string()},
         "\n***\tERROR: '" + (root / "nowhere" / "new").string() + "' can't be made!\n"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.args, c.line);
    }

    // Run last, because removing Vehicle.cfg would make every case after it fail for the wrong
    // reason.
    SCOPED_TRACE("no Vehicle.cfg");
    fs::remove(game / "Cfg" / "Vehicle.cfg");
    ExpectRefused({kCar, "blue", made.string()}, "\n***\tERROR: '" + VehicleCfgPath() + "' not found\n");
}

// An archive entry that promises more bytes than the archive holds: its row
// fails, nothing of it is left in the new folder, and the run ends with 1.
TEST_F(Skinnew, AFileThatCannotBeReadWholeFailsTheRun) {
    WriteCars();
    ArchiveBuilder builder;
    // The record claims 1000000 bytes from offset 0 of an archive far shorter than that, so t9.tex
    // cannot be read whole.
    builder.SetHeaderBytes("FFF test archive 1.0").AddRecord("Car/Big_Truck/Single/txt/blue/t9.tex", 0, 1000000);
    WriteBytes(game / "Game.cod", builder.Build());
    const auto before = ScratchTree();
    const RunResult r = New({kCar, "blue", made.string()});
    EXPECT_EQ(r.output, NewHead(r.output) + "\nNew skin folder:\t'" + made.string() + "'\n" +
                            Rows({{"t9.tex", "[ERROR]"},
                                  {"t10.tex", "[NOT IN THE GAME]"},
                                  {"t11.tex", "[NOT IN THE GAME]"},
                                  {"t9.tex.big.tga", "[NOT IN THE GAME]"},
                                  {"t10.tex.big.tga", "[NOT IN THE GAME]"},
                                  {"t11.tex.big.tga", "[NOT IN THE GAME]"},
                                  {"Skin.cfg", "[OK]"}}) +
                            "\n***\tERROR: '" + made.string() + "' could not be written whole!\n\n");
    EXPECT_EQ(r.exitCode, 1);
    // Skin.cfg is still written and stays, but no partial t9.tex is left; the closing error line
    // turns the exit code into 1.
    EXPECT_EQ(ChangedSince(before), (std::set<std::string>{"new skin", "new skin/Skin.cfg"}));
}

TEST_F(Skinnew, WithoutTheGameEndsAfterItsLine) {
    // With no game key, the run ends after the banner and the not-installed line, before it
    // touches the folder argument.
    WriteBytes(registry, "REGEDIT4\r\n\r\n");
    const auto before = ScratchTree();
    const RunResult r = New({kCar, "blue", made.string()});
    EXPECT_EQ(r.output, Banner(r.output, kNewTitle) + "\n***\tERROR: Gravelmax not installed!\n\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
}

// Two, three minus one and four arguments are all wrong counts. Only --help counts as asked-for
// usage.
TEST_F(Skinnew, UsageWithoutArgumentsOrWithHelp) {
    WriteCars();
    struct UsageCase {
        std::vector<std::string> args;
        bool help;
    };
    const UsageCase cases[] = {{{}, false}, {{kCar, "blue"}, false}, {{kCar, "blue", "a", "b"}, false},
                               {{"--help"}, true}};
    for (const UsageCase& c : cases) {
        // The argument count is enough to tell the four cases apart in a failure.
        SCOPED_TRACE(c.args.size());
        const auto before = ScratchTree();
        const RunResult r = New(c.args);
        EXPECT_EQ(r.output, c.help ? kUsage : "");
        EXPECT_EQ(r.errors, c.help ? "" : kUsage);
        // A wrong call exits 2 with the usage on standard error; --help exits 0 with the usage on
        // standard output.
        EXPECT_EQ(r.exitCode, c.help ? 0 : 2);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// A whole skin copied into an empty folder that exists; its Skin.cfg edited
// as an author would; the installer then installs it with nine [OK].
TEST_F(Skinnew, AMadeFolderInstalls) {
    // The Single copies hold the red data and the Multi copies hold "multi", so the result shows
    // which copies were taken.
    WriteCars();
    for (const auto& row : kCopies) {
        fs::create_directories(SkinFolder("red", row.single));
        WriteBytes(SkinFolder("red", row.single) / row.name, SkinFileData(row.name, row.single ? "red" : "multi"));
    }
    // The folder already exists but is empty, which is accepted.
    fs::create_directories(made);
    RunResult r = New({kCar, "red", made.string()});
    EXPECT_EQ(r.output, NewHead(r.output) + "\nNew skin folder:\t'" + made.string() + "'\n" +
                            Rows({{"t9.tex", "[OK]"},
                                  {"t10.tex", "[OK]"},
                                  {"t11.tex", "[OK]"},
                                  {"t9.tex.big.tga", "[OK]"},
                                  {"t10.tex.big.tga", "[OK]"},
                                  {"t11.tex.big.tga", "[OK]"},
                                  {"Skin.cfg", "[OK]"}}) +
                            "\n---\tNew skin in '" + made.string() + "': edit its Skin.cfg, paint, install!  ---\n\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(made / "Skin.cfg"), kMadeCfg);

    // Points the made folder at a new skin directory, gold, so the install adds a skin instead of
    // meeting red.
    WriteBytes(made / "Skin.cfg", SkinCfg(kCar, "Gold", "gold"));
    r = RunWithRegistryFile(SKININSTALL_EXE, made, registry, {kGameKey});
    EXPECT_EQ(r.output, Head(r.output, kCar, "Gold") + kUpdated + CopyLines() + InstalledTail("Gold"));
    // Every row, Multi ones included, must hold the red Single data: nothing of "multi" reached
    // the made folder.
    for (const auto& row : kCopies)
        EXPECT_EQ(ReadBytes(SkinFolder("gold", row.single) / row.name), SkinFileData(row.name, "red")) << row.name;
}

}  // namespace
