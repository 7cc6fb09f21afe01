// fffpack on Windows with paths the ANSI code page cannot spell: an archive,
// its inputs and the -C folder below a folder named "Игры" on a
// Western-European system (code page 1252), entry names that are bytes of
// that code page ("café" as byte 0xE9) written to files of their UTF-16
// names, and a name the code page lacks refused when packing. The program is
// started with the wide call, so its arguments arrive whole; what it prints
// is in the code page, "?" for what it lacks.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "TestSupport.h"
#include "WideRun.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// fffpack started with the wide call in workDir: every argument and the
// folder reach it whole.
RunResult RunWide(const fs::path& workDir, const std::vector<std::wstring>& args) {
    return RunProgramWide(FFFPACK_EXE, workDir, {}, args);
}

// The names in folder as the system stores them (UTF-16).
std::vector<std::wstring> StoredNames(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder.wstring() + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

const std::wstring kGames = L"\u0418\u0433\u0440\u044b";  // "Игры"

class FffpackWidePaths : public ::testing::Test {
protected:
    void SetUp() override {
        // The lines below are the code page's bytes: "?" for Cyrillic, 0xE9 for "é".
        if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
        fs::create_directories(games / "in");
    }

    ScratchDir dir;
    fs::path games = dir.path() / kGames;
};

TEST_F(FffpackWidePaths, PackListAndExtractBelowAFolderTheCodePageCannotSpell) {
    WriteBytes(games / "in" / "a.tex", "alpha");
    WriteBytes(games / "b.tex", "beta");
    const std::wstring archive = kGames + L"\\out.cod";

    // Run in the folder itself: an input named below it, one by its own name.
    RunResult r = RunWide(games, {L"pack", fs::absolute(games / "out.cod").wstring(), L"--as", L"car/a.tex",
                                  L"in\\a.tex", L"b.tex"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(ReadBytes(games / "out.cod"), ArchiveBuilder().Add("car/a.tex", "alpha").Add("b.tex", "beta").Build());

    r = RunWide(dir.path(), {L"list", archive});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, "         5  car/a.tex\n         4  b.tex\n2 entries, 9 bytes\n");

    r = RunWide(dir.path(), {L"extract", archive, L"-C", kGames + L"\\x"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, "         5  car/a.tex\n         4  b.tex\n");
    EXPECT_EQ(ReadBytes(games / "x" / "car" / "a.tex"), "alpha");
    EXPECT_EQ(ReadBytes(games / "x" / "b.tex"), "beta");

    // The paths it prints are in the code page.
    r = RunWide(dir.path(), {L"extract", archive, L"-C", kGames + L"\\x", L"b.tex"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, "fffpack: refused \"b.tex\": ????\\x/b.tex exists (--force overwrites it)\n");
    r = RunWide(dir.path(), {L"list", kGames + L"\\missing.cod"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, "fffpack: cannot open ????\\missing.cod\n");
}

TEST_F(FffpackWidePaths, AnEntryNameInTheCodePageBecomesItsUtf16Name) {
    ArchiveBuilder().Add("car/caf\xE9/t9.tex", "t9").Add("car/\xC9t\xE9.tex", "ete").WriteTo(games / "game.cod");

    RunResult r = RunWide(games, {L"extract", L"game.cod", L"-C", L"out"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, "         2  car/caf\xE9/t9.tex\n         3  car/\xC9t\xE9.tex\n");
    std::vector<std::wstring> names = StoredNames(games / "out" / "car");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"caf\u00e9", L"\u00c9t\u00e9.tex"}));
    EXPECT_EQ(ReadBytes(games / "out" / "car" / L"caf\u00e9" / "t9.tex"), "t9");

    // A name given on the command line finds the entry of the same characters.
    r = RunWide(games, {L"extract", L"game.cod", L"-C", L"again", L"CAR/caf\u00e9/T9.TEX"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, "         2  car/caf\xE9/t9.tex\n");
    EXPECT_EQ(ReadBytes(games / "again" / "car" / L"caf\u00e9" / "t9.tex"), "t9");
}

TEST_F(FffpackWidePaths, ANameTheCodePageLacksIsRefused) {
    WriteBytes(games / L"\u0416.tex", "zhe");
    WriteBytes(games / "a.tex", "alpha");
    ArchiveBuilder().Add("a.tex", "alpha").WriteTo(games / "game.cod");
    struct Case {
        const char* label;
        std::vector<std::wstring> args;
        std::string errors;
    } const cases[] = {
        {"a file's own name", {L"pack", L"new.cod", L"a.tex", L"\u0416.tex"},
         "fffpack: entry name holds a character the ANSI code page lacks: \"?.tex\"\n"},
        {"a name given with --as", {L"pack", L"new.cod", L"--as", L"car/\u0416.tex", L"a.tex"},
         "fffpack: entry name holds a character the ANSI code page lacks: \"car/?.tex\"\n"},
        {"a name to extract", {L"extract", L"game.cod", L"-C", L"out", L"\u0416.tex"},
         "fffpack: game.cod: no entry named \"?.tex\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult r = RunWide(games, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_FALSE(fs::exists(games / "new.cod"));
        EXPECT_FALSE(fs::exists(games / "out" / L"\u0416.tex"));
    }
}

}  // namespace
