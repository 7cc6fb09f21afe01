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

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// A handle that is closed when it goes.
struct OwnedHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~OwnedHandle() {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
    }
};

// A scratch file the child's output goes to, inheritable, gone when closed.
HANDLE OutputFile() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, dir) == 0 || GetTempFileNameW(dir, L"out", 0, name) == 0)
        return INVALID_HANDLE_VALUE;
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// What the child wrote to the file, "\r\n" read as "\n".
std::string ReadBack(HANDLE file) {
    std::string raw;
    char buf[4096];
    DWORD n = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    while (ReadFile(file, buf, sizeof buf, &n, nullptr) && n > 0) raw.append(buf, n);
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
    return text;
}

// fffpack started with CreateProcessW in workDir: every argument (none holds
// a blank or a quote here) and the folder reach it whole.
RunResult RunWide(const fs::path& workDir, const std::vector<std::wstring>& args) {
    std::wstring exe = fs::path(FFFPACK_EXE).wstring();
    if (!exe.empty() && exe[0] == L'/') exe = L"Z:" + exe;  // the build's Unix path, as Wine's drive Z:
    for (wchar_t& c : exe)
        if (c == L'/') c = L'\\';
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::wstring& arg : args) line += L" " + arg;

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle nul, out, err;
    nul.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    out.h = OutputFile();
    err.h = OutputFile();
    RunResult result;
    result.exitCode = -999;
    if (out.h == INVALID_HANDLE_VALUE || err.h == INVALID_HANDLE_VALUE) return result;

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul.h;
    si.hStdOutput = out.h;
    si.hStdError = err.h;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, workDir.wstring().c_str(), &si,
                        &pi))
        return result;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    result.exitCode = static_cast<int>(code);
    result.output = ReadBack(out.h);
    result.errors = ReadBack(err.h);
    return result;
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
