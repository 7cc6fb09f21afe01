// fffpack: what it packs is read back through the file core itself; what it
// lists and extracts is checked line by line and file by file, on sound and
// damaged archives, and extract never writes outside its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../fs/FsTestFixture.h"
#include "FffArchive.h"
#include "FileCore.h"
#include "Platform.h"
#include "TestSupport.h"
#include "WindowsNameTable.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The path of a name of the game's bytes (an archive entry's), as the kit
// names the file it writes for it: on Windows the ANSI code page's characters.
fs::path GamePath(const std::string& name) {
    // PathTextOfGameName turns the entry name's bytes into the host's text for that name; building
    // the path from a std::u8string makes the standard library read that text as UTF-8, whatever
    // the narrow encoding of the host is.
    const std::string text = PathTextOfGameName(name.c_str());
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Every file below root, by its path relative to root ("/" between folders),
// with its bytes. Links are listed as "-> target".
std::map<std::string, Bytes> FilesBelow(const fs::path& root) {
    std::map<std::string, Bytes> files;
    // The iterator does not descend into links to folders, so a link that leads out of root is
    // listed as one "-> target" entry and what lies behind it is not listed.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        // The link test must come before the regular-file test, because is_regular_file follows a
        // link and would read the target's bytes under the link's name. Folders themselves get no
        // entry; only the files and links in them do.
        if (it->is_symlink())
            files[rel] = "-> " + fs::read_symlink(it->path()).generic_string();
        else if (it->is_regular_file())
            files[rel] = ReadBytes(it->path());
    }
    return files;
}

// The listing with each character beyond ASCII as "#": a name written from
// the archive's bytes is listed in the host's own encoding (UTF-8 on
// Windows' side of the standard library), so only where such a character
// stands is compared; the name itself is checked by opening the file at its
// GamePath.
std::map<std::string, Bytes> HighCharactersMasked(const std::map<std::string, Bytes>& files) {
    std::map<std::string, Bytes> masked;
    for (const auto& [name, bytes] : files) {
        std::string m;
        // A UTF-8 sequence and a single ANSI byte both become one "#", so "caf\xC3\xA9" and
        // "caf\xE9" both mask to "caf#" and compare equal.
        for (std::size_t i = 0; i < name.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x80) {
                m += name[i];
                continue;
            }
            m += '#';
            // Only a byte of 0xC0 or more swallows the continuation bytes (top bits 10) that
            // follow it; a stray byte from 0x80 to 0xBF stands for one "#" alone.
            if (c >= 0xC0)  // a UTF-8 lead byte takes its continuation bytes along
                while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
        }
        masked[m] = bytes;
    }
    return masked;
}

RunResult Fffpack(const ScratchDir& dir, const std::vector<std::string>& args) {
    // Every run of fffpack here starts in the scratch folder, so the relative archive and file
    // names in args resolve inside it.
    return RunProgram(FFFPACK_EXE, dir.path(), {}, args);
}

// Exit code 2 always comes with exactly this text on the error stream; the tests compare it whole.
const std::string kUsage =
    "usage: fffpack pack OUT.cod [--as NAME] FILE [[--as NAME] FILE]...\n"
    "       fffpack list ARCHIVE.cod\n"
    "       fffpack extract ARCHIVE.cod [-C DIR] [--force] [NAME...]\n";

// --- pack -------------------------------------------------------------------

TEST(FffpackPack, PackedFilesAreFoundByTheirNames) {
    ScratchDir dir;
    fs::create_directories(dir / "in/sub");
    const std::string binary("\0\x01\xff\r\n", 5);
    // The bytes hold a NUL, 0xFF and CR LF, so any text-mode translation or C-string handling in
    // pack would change them.
    WriteBytes(dir / "in/sub/b.bin", binary);
    WriteBytes(dir / "vehicle.txt", "[Car0]\r\n");
    WriteBytes(dir / "empty", "");
    const std::vector<std::string> args = {"pack",        "out/Game.cod", "in/sub/b.bin", "--as", "Cfg\\Vehicle.cfg",
                                           "vehicle.txt", "./empty"};

    // Pack does not create the output's folder: the first run fails with exit code 1, and the same
    // arguments succeed once out/ exists.
    RunResult r = Fffpack(dir, args);
    EXPECT_EQ(r.exitCode, 1) << "the folder of the output does not exist";
    EXPECT_EQ(r.errors, "fffpack: cannot write out/Game.cod\n");
    fs::create_directory(dir / "out");
    r = Fffpack(dir, args);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");

    // The archive is registered by a relative name, so the working folder must be out/ while the
    // file core reads it.
    WorkingDir cwd(dir.path() / "out");
    // Archives is state the file core keeps between tests; it is reset before registering and
    // closed at the end so that other tests start from nothing.
    ResetArchives();
    RegisterFFF("Game.cod");
    ASSERT_EQ(Archives.count, 1);
    ASSERT_EQ(Archives.slots[0].entryCount, 3);
    // Names are stored as given after --as or on the command line, except that "\\" is stored as
    // "/" and a leading "./" is dropped.
    EXPECT_STREQ(Archives.slots[0].entries[0].name, "in/sub/b.bin");
    EXPECT_STREQ(Archives.slots[0].entries[1].name, "Cfg/Vehicle.cfg");
    EXPECT_STREQ(Archives.slots[0].entries[2].name, "empty");
    // The core finds entries whatever the case of the letters and whether "\\" or "/" separates
    // folders.
    EXPECT_EQ(OpenedText("IN\\SUB\\B.BIN"), binary);
    EXPECT_EQ(OpenedText("cfg\\vehicle.cfg"), "[Car0]\r\n");
    EXPECT_EQ(OpenedText("empty"), "");
    CloseArchives();
}

TEST(FffpackPack, RefusesWhatCouldNotBeFound) {
    ScratchDir dir;
    WriteBytes(dir / "a.txt", "a");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::string errors;
    } cases[] = {
        {"no verb", {}, 2, kUsage},
        {"the old form without a verb", {"x.cod", "a.txt"}, 2, kUsage},
        {"no files", {"pack", "x.cod"}, 2, kUsage},
        {"--as without file", {"pack", "x.cod", "--as", "n"}, 2, kUsage},
        {"missing input", {"pack", "x.cod", "nothere.txt"}, 1, "fffpack: cannot read nothere.txt\n"},
        {"name of 128 characters",
         {"pack", "x.cod", "--as", std::string(128, 'n'), "a.txt"},
         1,
         "fffpack: entry name must be 1 to 127 characters: \"" + std::string(128, 'n') + "\"\n"},
        {"same name twice, other case",
         {"pack", "x.cod", "a.txt", "--as", "A.TXT", "a.txt"},
         1,
         "fffpack: entry name given twice: \"A.TXT\"\n"},
    };
    // Usage faults exit with 2, faults found while packing with 1; in every case nothing goes to
    // standard output and no x.cod is left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = Fffpack(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_FALSE(FileExists(dir / "x.cod"));
    }
}

// --- Archives for list and extract --------------------------------------------

const std::string k128(128, 'L');  // fills the name field, no terminator

// The archive cases both verbs are run on.
struct ArchiveCase {
    // The case's name is also the key of its expected results in the list and extract tests.
    const char* what;
    // Each case is built fresh by ArchiveCases, so a test can copy or build it without affecting
    // another.
    ArchiveBuilder archive;
};

std::vector<ArchiveCase> ArchiveCases() {
    const std::string head = "FFF test archive";
    return {
        {"normal", ArchiveBuilder().SetHeaderBytes(head).Add("Readme.txt", "hello").Add("Cfg/Vehicle.cfg", "[Car0]\r\n")
                       .Add("Car/Big/t9.tex", std::string("\0\xff\x01", 3)).Add("empty.txt", "")},
        // BXO9XL.tex and CDATBA.tex share one NameHash.
        {"duplicates", ArchiveBuilder().Add("Data/File.txt", "first").Add("data/FILE.txt", "second")
                           .Add("BXO9XL.tex", "x").Add("CDATBA.tex", "c")},
        {"escaping names", ArchiveBuilder()
                               .Add("good.txt", "g")
                               .Add("../evil.txt", "e1")
                               .Add("/abs.txt", "e2")
                               .Add("C:evil.txt", "e3")
                               .Add("sub\\evil.txt", "e4")
                               .Add("sub/../../evil.txt", "e5")
                               .Add("./dot.txt", "e6")
                               .Add("", "e7")
                               .Add("sub//x.txt", "e8")
                               .Add("sub/nul.txt", "e9")
                               .Add("trailing.", "e10")
                               .Add("bell\a.txt", "e11")
                               .Add(k128, "long")},
        {"entry past the end", ArchiveBuilder().Add("before.txt", "b").AddRecord("far.bin", 60000, 10)
                                   .AddRecord("edge.bin", 0, 4000)},
        // Two records promised, one and a half present; the first points at the
        // header's own bytes, so it is whole.
        {"damaged table", ArchiveBuilder().SetHeaderBytes("HEAD").AddRecord("head.bin", 0, 4)
                              .AddRecord("lost.bin", 0, 4).TruncateTo(28 + 136 + 50)},
        {"short header", ArchiveBuilder().TruncateTo(27)},
        {"table tail", ArchiveBuilder().Add("a.txt", "A").AddTableTail(std::string(50, 'z'))},
    };
}

TEST(FffpackList, ListsEveryRecordAndReportsDamage) {
    struct Expect {
        int exitCode;
        std::string output, errors;
    };
    // Sizes are right-aligned in ten columns, then two blanks and the name. The totals add the
    // listed sizes only: 5 + 8 + 3 + 0 = 16, and 1 + 9 × 2 + 2 × 3 + 4 = 29 for the escaping
    // names. A control character is listed as "?", and the 128-byte name with no terminator is
    // listed in full.
    const std::map<std::string, Expect> expected = {
        {"normal",
         {0,
          "         5  Readme.txt\n"
          "         8  Cfg/Vehicle.cfg\n"
          "         3  Car/Big/t9.tex\n"
          "         0  empty.txt\n"
          "4 entries, 16 bytes\n",
          ""}},
        {"duplicates",
         {0,
          "         5  Data/File.txt\n"
          "         6  data/FILE.txt\n"
          "         1  BXO9XL.tex\n"
          "         1  CDATBA.tex\n"
          "4 entries, 13 bytes\n",
          ""}},
        {"escaping names",
         {0,
          "         1  good.txt\n"
          "         2  ../evil.txt\n"
          "         2  /abs.txt\n"
          "         2  C:evil.txt\n"
          "         2  sub\\evil.txt\n"
          "         2  sub/../../evil.txt\n"
          "         2  ./dot.txt\n"
          "         2  \n"
          "         2  sub//x.txt\n"
          "         2  sub/nul.txt\n"
          "         3  trailing.\n"
          "         3  bell?.txt\n"
          "         4  " + k128 + "\n"
          "13 entries, 29 bytes\n",
          ""}},
        {"entry past the end",
         {1,
          "         1  before.txt\n"
          "1 entries, 1 bytes\n",
          "fffpack: game.cod: entry 1 \"far.bin\" (10 bytes at offset 60000) lies past the end of the file "
          "(437 bytes)\n"
          "fffpack: game.cod: entry 2 \"edge.bin\" (4000 bytes at offset 0) lies past the end of the file "
          "(437 bytes)\n"}},
        {"damaged table",
         {1,
          "         4  head.bin\n"
          "1 entries, 4 bytes\n",
          "fffpack: game.cod: the entry table of 272 bytes runs past the end of the file (214 bytes); 1 of 2 "
          "records are complete\n"}},
        {"short header", {1, "", "fffpack: game.cod: 27 bytes, shorter than the 28-byte header of an archive\n"}},
        {"table tail",
         {0,
          "         1  a.txt\n"
          "1 entries, 1 bytes\n",
          ""}},
    };
    // A damaged record is not listed and not counted, and any damage makes the exit code 1. The
    // 437 bytes fit 28 header bytes, three records of 136 bytes and before.txt's one byte;
    // edge.bin starts at offset 0 but its 4000 bytes still end past 437. A table of 272 bytes is
    // two records of 136, and 28 + 136 + 50 = 214 leaves one of them whole.
    for (const ArchiveCase& c : ArchiveCases()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        c.archive.WriteTo(dir / "game.cod");
        RunResult r = Fffpack(dir, {"list", "game.cod"});
        const Expect& e = expected.at(c.what);
        EXPECT_EQ(r.exitCode, e.exitCode);
        EXPECT_EQ(r.output, e.output);
        EXPECT_EQ(r.errors, e.errors);
    }
}

// An archive of 2 GiB and a byte (a hole, then its one entry's bytes at the
// very end): listed, and its entry extracted from behind 2 GiB.
TEST(FffpackList, AnArchiveOf2GiBAndAByte) {
    // The entry starts at 2^31 − 3 and its 4 bytes end at 2^31 + 1, one past the largest signed
    // 32-bit value, so the end must be computed without wrapping.
    constexpr std::uint32_t k2GiB = 0x80000000u;
    ScratchDir dir;
    const fs::path archive = dir / "game.cod";
    // The builder writes only the header and one record; resize_file then pads with zero bytes up
    // to the entry's offset, which on file systems with holes takes little disk.
    ArchiveBuilder().AddRecord("far.bin", k2GiB - 3, 4).WriteTo(archive);
    fs::resize_file(archive, k2GiB - 3);
    {
        // Opening in append mode adds "tail" after the padding, which makes it the entry's four
        // bytes.
        std::ofstream out(archive, std::ios::binary | std::ios::app);
        out << "tail";
    }
    ASSERT_EQ(fs::file_size(archive), std::uintmax_t{k2GiB} + 1);
    RunResult r = Fffpack(dir, {"list", "game.cod"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "         4  far.bin\n1 entries, 4 bytes\n");
    EXPECT_EQ(r.errors, "");
    r = Fffpack(dir, {"extract", "game.cod", "-C", "out"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(ReadBytes(dir / "out" / "far.bin"), "tail");
}

TEST(FffpackList, WrongCommandLinesAndMissingArchive) {
    ScratchDir dir;
    // One archive is the only shape list takes: none or two is a usage fault with code 2, while a
    // missing file is a run-time fault with code 1.
    RunResult r = Fffpack(dir, {"list"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.errors, kUsage);
    r = Fffpack(dir, {"list", "a.cod", "b.cod"});
    EXPECT_EQ(r.exitCode, 2);
    r = Fffpack(dir, {"list", "nothere.cod"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "fffpack: cannot open nothere.cod\n");
}

// --- extract ----------------------------------------------------------------

TEST(FffpackExtract, WritesWhatTheGameSeesAndNothingOutsideTheFolder) {
    struct Case {
        // Looked up by name in the archives map built below.
        const char* archive;  // one of ArchiveCases()
        std::vector<std::string> names;
        int exitCode;
        std::string output, errors;
        // Paths relative to out/; the check below also proves that nothing was written anywhere
        // else.
        std::map<std::string, Bytes> files;  // below out/
    } cases[] = {
        {"normal",
         {},
         0,
         "         5  Readme.txt\n"
         "         8  Cfg/Vehicle.cfg\n"
         "         3  Car/Big/t9.tex\n"
         "         0  empty.txt\n",
         "",
         {{"Readme.txt", "hello"},
          {"Cfg/Vehicle.cfg", "[Car0]\r\n"},
          {"Car/Big/t9.tex", std::string("\0\xff\x01", 3)},
          {"empty.txt", ""}}},
        {"normal",
         {"CFG\\VEHICLE.CFG", "readme.TXT", "Cfg/Vehicle.cfg", "missing.txt"},
         1,
         "         8  Cfg/Vehicle.cfg\n"
         "         5  Readme.txt\n",
         "fffpack: game.cod: no entry named \"missing.txt\"\n",
         {{"Cfg/Vehicle.cfg", "[Car0]\r\n"}, {"Readme.txt", "hello"}}},
        {"duplicates",
         {},
         0,
         "         5  Data/File.txt\n"
         "         1  BXO9XL.tex\n"
         "         1  CDATBA.tex\n",
         "fffpack: passed over \"data/FILE.txt\": the game finds entry 0 \"Data/File.txt\" by that name\n",
         {{"Data/File.txt", "first"}, {"BXO9XL.tex", "x"}, {"CDATBA.tex", "c"}}},
        {"duplicates",
         {"DATA/file.txt", "cdatba.TEX"},
         0,
         "         5  Data/File.txt\n"
         "         1  CDATBA.tex\n",
         "",
         {{"Data/File.txt", "first"}, {"CDATBA.tex", "c"}}},
        {"escaping names",
         {},
         1,
         "         1  good.txt\n"
         "         4  " + k128 + "\n",
         "fffpack: refused \"../evil.txt\": the name holds a \".\" or \"..\" component\n"
         "fffpack: refused \"/abs.txt\": the name is absolute\n"
         "fffpack: refused \"C:evil.txt\": the name holds \":\" (a drive)\n"
         "fffpack: refused \"sub\\evil.txt\": the name holds \"\\\"\n"
         "fffpack: refused \"sub/../../evil.txt\": the name holds a \".\" or \"..\" component\n"
         "fffpack: refused \"./dot.txt\": the name holds a \".\" or \"..\" component\n"
         "fffpack: refused \"\": the name is empty\n"
         "fffpack: refused \"sub//x.txt\": the name holds an empty component\n"
         "fffpack: refused \"sub/nul.txt\": the name holds a Windows device name\n"
         "fffpack: refused \"trailing.\": a component ends in \".\" or a blank, which Windows drops\n"
         "fffpack: refused \"bell?.txt\": the name holds a character that Windows forbids in file names\n",
         {{"good.txt", "g"}, {k128, "long"}}},
        {"escaping names",
         {"../evil.txt", "sub\\evil.txt"},
         1,
         "",
         "fffpack: game.cod: no entry named \"sub/evil.txt\"\n"
         "fffpack: refused \"../evil.txt\": the name holds a \".\" or \"..\" component\n",
         {}},
        {"entry past the end",
         {},
         1,
         "         1  before.txt\n",
         "fffpack: game.cod: entry 1 \"far.bin\" (10 bytes at offset 60000) lies past the end of the file "
         "(437 bytes)\n"
         "fffpack: game.cod: entry 2 \"edge.bin\" (4000 bytes at offset 0) lies past the end of the file "
         "(437 bytes)\n",
         {{"before.txt", "b"}}},
        {"damaged table",
         {},
         1,
         "         4  head.bin\n",
         "fffpack: game.cod: the entry table of 272 bytes runs past the end of the file (214 bytes); 1 of 2 "
         "records are complete\n",
         {{"head.bin", "HEAD"}}},
        {"short header", {}, 1, "", "fffpack: game.cod: 27 bytes, shorter than the 28-byte header of an archive\n", {}},
        {"table tail", {"A.TXT"}, 0, "         1  a.txt\n", "", {{"a.txt", "A"}}},
    };
    std::map<std::string, ArchiveBuilder> archives;
    // Keyed by case name; each builder is kept so that Build gives the exact archive bytes, which
    // the file check expects to find unchanged.
    for (const ArchiveCase& a : ArchiveCases()) archives.emplace(a.what, a.archive);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + ", " + std::to_string(c.names.size()) + " names");
        ScratchDir dir;
        // The archive sits in work/ and the output in work/out/, so a name that climbs one level
        // would land in work/ and one that climbs two would land in dir; both would show up in the
        // file map.
        fs::create_directories(dir / "work/out");
        const Bytes archive = archives.at(c.archive).Build();
        WriteBytes(dir / "work/game.cod", archive);
        std::vector<std::string> args = {"extract", "game.cod", "-C", "out"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        RunResult r = RunProgram(FFFPACK_EXE, dir / "work", {}, args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.errors, c.errors);
        // Nothing anywhere but the archive and the files below out/.
        std::map<std::string, Bytes> expected = {{"work/game.cod", archive}};
        for (const auto& [name, bytes] : c.files) expected["work/out/" + name] = bytes;
        EXPECT_EQ(FilesBelow(dir.path()), expected);
    }
}

// The Windows name rule's table, a row per entry name, each extracted alone.
// A name the rule refuses is refused with the reason its fault gives (":"
// and "\\" have reasons of their own, "/" is the separator between folders);
// a name it takes is written. The reason stands after the name as shown.
std::string FffpackReason(const WindowsNameRow& row) {
    // ":" and "\\" are checked before the table's fault, so their own reasons win over any other
    // fault the same name has.
    if (row.name.find(':') != std::string::npos) return "the name holds \":\" (a drive)";
    if (row.name.find('\\') != std::string::npos) return "the name holds \"\\\"";
    switch (row.fault) {
    case WindowsNameFault::TrailingDotOrBlank:
        return "a component ends in \".\" or a blank, which Windows drops";
    case WindowsNameFault::ForbiddenCharacter:
        return "the name holds a character that Windows forbids in file names";
    case WindowsNameFault::DeviceName:
        return "the name holds a Windows device name";
    case WindowsNameFault::None:
        break;
    }
    // An empty reason means fffpack must accept the name and write it.
    return "";
}

TEST(FffpackExtract, TheWindowsNameRuleTable) {
    for (const WindowsNameRow& row : WindowsNameRows()) {
        SCOPED_TRACE(row.label);
        ScratchDir dir;
        fs::create_directories(dir / "work/out");
        ArchiveBuilder().Add(row.name, "data").WriteTo(dir / "work/game.cod");
        const Bytes archive = ReadBytes(dir / "work/game.cod");
        std::string shown = row.name;
        // Control characters are shown as "?" in fffpack's output lines, for example "bell\a"
        // becomes "bell?".
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';

        RunResult r = RunProgram(FFFPACK_EXE, dir / "work", {}, {"extract", "game.cod", "-C", "out"});
        std::map<std::string, Bytes> expected = {{"work/game.cod", archive}};
        // A name with "/" is taken to name a file in a subfolder, so such a row is expected to be
        // written whatever fault the table gives it.
        const bool separator = row.name.find('/') != std::string::npos;
        const std::string reason = separator ? "" : FffpackReason(row);
        if (reason.empty()) {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.output, "         4  " + shown + "\n");
            EXPECT_EQ(r.errors, "");
            expected["work/out/" + row.name] = "data";
            // The name is opened as the host reads these bytes; the masked comparison below only
            // checks where the characters beyond ASCII stand.
            EXPECT_EQ(ReadBytes(dir / "work/out" / row.name), "data");
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.output, "");
            EXPECT_EQ(r.errors, "fffpack: refused \"" + shown + "\": " + reason + "\n");
        }
        EXPECT_EQ(HighCharactersMasked(FilesBelow(dir.path())), HighCharactersMasked(expected));
    }
}

// A name is found only whole: a NAME that begins an entry's name, or that an
// entry's name begins, finds nothing. The longest name a record holds with
// its terminator (127 characters) is packed, listed and extracted whole.
TEST(FffpackExtract, NamesAreMatchedWhole) {
    const std::string k127(127, 'n');
    ScratchDir dir;
    WriteBytes(dir / "a.txt", "A");
    // "t9.tex" and these four bytes more have the NameHash of "t9.tex": only the
    // comparison of the names tells the two apart.
    const std::string sameHash = std::string("t9.tex") + "\x87\xe8_!";
    // One input file is packed four times under different names; each entry holds "A", so an entry
    // that is found shows up as a one-byte file.
    RunResult r = Fffpack(dir, {"pack", "game.cod", "--as", "t9.tex.big.tga", "a.txt", "--as", "Car/Big", "a.txt",
                                "--as", k127, "a.txt", "--as", sameHash, "a.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    r = Fffpack(dir, {"list", "game.cod"});
    EXPECT_EQ(r.output, "         1  t9.tex.big.tga\n         1  Car/Big\n         1  " + k127 + "\n         1  " +
                            sameHash + "\n4 entries, 4 bytes\n");

    struct Case {
        std::string name;
        std::string stored;  // the entry it finds, or "" for none
    } const cases[] = {{"t9.tex", ""},
                       {"t9.tex.big.tga.bak", ""},
                       {"Car/Big Truck", ""},
                       {"Car/Bi", ""},
                       {"car/big", "Car/Big"},
                       {k127.substr(1), ""},
                       {k127 + "n", ""},
                       {k127, k127},
                       {"T9.TEX\x87\xe8_!", sameHash}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty output folder, so a file left by an earlier case cannot
        // make a later one pass.
        fs::remove_all(dir / "out");
        r = Fffpack(dir, {"extract", "game.cod", "-C", "out", c.name});
        const bool found = !c.stored.empty();
        EXPECT_EQ(r.exitCode, found ? 0 : 1);
        EXPECT_EQ(r.errors, found ? "" : "fffpack: game.cod: no entry named \"" + c.name + "\"\n");
        std::map<std::string, Bytes> expected;
        if (found) expected[c.stored] = "A";
        EXPECT_EQ(HighCharactersMasked(FilesBelow(dir / "out")), HighCharactersMasked(expected));
        if (found) {
            // The stored name may hold bytes beyond ASCII, so the file is opened at its GamePath
            // and not through a narrow path.
            EXPECT_EQ(ReadBytes(dir / "out" / GamePath(c.stored)), "A");
        }
    }
}

TEST(FffpackExtract, KeepsExistingFilesUnlessForced) {
    ScratchDir dir;
    ArchiveBuilder().Add("a.txt", "new").Add("sub/b.txt", "B").Add("game.cod", "not me").WriteTo(dir / "game.cod");
    const Bytes archive = ReadBytes(dir / "game.cod");
    WriteBytes(dir / "a.txt", "old");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "sub/b.txt");

    // Without -C the files go to the working folder, which is why the messages name "./a.txt". All
    // three names are refused, so nothing is written and standard output stays empty.
    RunResult r = Fffpack(dir, {"extract", "game.cod", "a.txt", "sub/b.txt", "game.cod"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors,
              "fffpack: refused \"a.txt\": ./a.txt exists (--force overwrites it)\n"
              "fffpack: refused \"sub/b.txt\": ./sub/b.txt exists (--force overwrites it)\n"
              "fffpack: refused \"game.cod\": ./game.cod exists (--force overwrites it)\n");
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "old");

    // --force replaces an existing file only: a folder in the place of sub/b.txt is kept, and the
    // archive being read is never written over, even under its own entry name.
    r = Fffpack(dir, {"extract", "game.cod", "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "         3  a.txt\n");
    EXPECT_EQ(r.errors,
              "fffpack: refused \"sub/b.txt\": ./sub/b.txt is there and is not a file\n"
              "fffpack: refused \"game.cod\": that file is the archive itself\n");
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "new");
    EXPECT_EQ(ReadBytes(dir / "game.cod"), archive);
}

TEST(FffpackExtract, NeverWritesThroughALink) {
    ScratchDir dir;
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "work/out");
    std::error_code ec;
    // A folder link inside out/ that leads outside the scratch tree; a Cfg/ entry must not write
    // through it.
    fs::create_directory_symlink(dir / "outside", dir / "work/out/Cfg", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    // The link is made before its target exists; WriteBytes then writes the target directly, not
    // through the link.
    fs::create_symlink(dir / "outside/target.txt", dir / "work/out/link.txt");
    WriteBytes(dir / "outside/target.txt", "kept");
    ArchiveBuilder().Add("Cfg/Vehicle.cfg", "x").Add("link.txt", "y").WriteTo(dir / "work/game.cod");

    RunResult r = RunProgram(FFFPACK_EXE, dir / "work", {}, {"extract", "game.cod", "-C", "out", "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "         1  link.txt\n");
    // The link to a folder is refused as "not a folder", while the link to a file is replaced by a
    // plain file holding the entry's bytes and its target keeps "kept".
    EXPECT_EQ(r.errors, "fffpack: refused \"Cfg/Vehicle.cfg\": out/Cfg is there and is not a folder\n");
    EXPECT_EQ(FilesBelow(dir / "outside"), (std::map<std::string, Bytes>{{"target.txt", "kept"}}));
    EXPECT_FALSE(fs::is_symlink(dir / "work/out/link.txt"));
    EXPECT_EQ(ReadBytes(dir / "work/out/link.txt"), "y");
}

TEST(FffpackExtract, WrongCommandLines) {
    ScratchDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"extract"}, {"extract", "game.cod", "-C"}, {"extract", "game.cod", "--overwrite"}, {"unpack", "g"}}) {
        RunResult r = Fffpack(dir, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.errors, kUsage);
    }
}

// --- Round trip ---------------------------------------------------------------

TEST(FffpackRoundTrip, PackListExtractGivesTheSameBytes) {
    ScratchDir dir;
    std::map<std::string, Bytes> files;
    std::string all256;
    for (int i = 0; i < 256; ++i) all256 += static_cast<char>(i);
    files["Cfg/Vehicle.cfg"] = "[Car0]\r\nName=Big Truck\r\n";
    files["Car/Big_Truck/Single/txt/t9.tex"] = all256 + all256;
    files["Text/English.txt"] = "";
    // 3 << 20 is 3,145,728 bytes, plus 256, giving 3,145,984; extract must loop over several reads
    // to copy it.
    files["big.bin"] = Bytes(3 << 20, '\x5a') + all256;  // beyond extract's 1 MiB buffer
    std::vector<std::string> args = {"pack", "game.cod"};
    std::string listing;
    unsigned long long total = 0;
    // std::map walks the names in sorted order, and pack gets them in that order, so the expected
    // listing follows the same order. The total here is 24 + 512 + 0 + 3,145,984 = 3,146,520
    // bytes.
    for (const auto& [name, bytes] : files) {
        fs::create_directories((dir / ("in/" + name)).parent_path());
        WriteBytes(dir / ("in/" + name), bytes);
        args.insert(args.end(), {"--as", name, "in/" + name});
        std::string size = std::to_string(bytes.size());
        // Pads the size to ten columns, for example 3145984 gets three blanks in front.
        listing += std::string(10 - size.size(), ' ') + size + "  " + name + "\n";
        total += bytes.size();
    }
    ASSERT_EQ(Fffpack(dir, args).exitCode, 0);

    RunResult r = Fffpack(dir, {"list", "game.cod"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, listing + "4 entries, " + std::to_string(total) + " bytes\n");

    // out/new does not exist beforehand, so extract has to make the -C folder and its parent,
    // unlike pack, which does not create its output's folder.
    r = Fffpack(dir, {"extract", "game.cod", "-C", "out/new"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, listing);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(FilesBelow(dir / "out/new"), files);
}

}  // namespace
