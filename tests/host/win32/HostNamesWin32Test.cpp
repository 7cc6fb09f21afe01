// Names on Windows as its file systems match them: every letter of the ANSI
// code page folds, and an entry found by its short 8.3 name is stored under
// its long name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Platform.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;

namespace {

// The ANSI code page's bytes for a text, or none when it has no character
// for one of its letters.
bool Ansi(const wchar_t* text, std::string& out) {
    char buffer[64] = {};
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, &lost);
    if (n <= 0 || lost) return false;
    out = buffer;
    return true;
}

TEST(HostNamesWin32, EveryLetterOfTheCodePageFolds) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"CAF\u00C9", L"caf\u00E9", true},
        {L"GR\u00DCN", L"gr\u00FCn", true},
        {L"CAFE", L"caf\u00E9", false},
        {L"GRUN", L"gr\u00FCn", false},
        {L"gr\u00FCn", L"gr\u00FCne", false},
    };
    for (const Case& c : cases) {
        std::string a;
        std::string b;
        if (!Ansi(c.a, a) || !Ansi(c.b, b)) GTEST_SKIP() << "the ANSI code page " << GetACP() << " lacks these letters";
        SCOPED_TRACE(a + " / " + b);
        EXPECT_EQ(SameHostName(a.c_str(), b.c_str()), c.same);
    }
}

TEST(HostNamesWin32, AnEntryFoundByItsShortNameIsStoredUnderItsLongName) {
    ScratchDir dir;
    const fs::path folder = dir / "Racing_Stripes_Special";
    fs::create_directory(folder);
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(folder.wstring().c_str(), shortPath, MAX_PATH);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
    const fs::path shortName = fs::path(shortPath).filename();
    if (shortName == folder.filename()) GTEST_SKIP() << "this file system gives no short name";

    const std::string asShort = (dir.path() / shortName).string();
    char out[64] = {};
    EXPECT_TRUE(StoredHostName(asShort.c_str(), out, sizeof out)) << asShort;
    EXPECT_STREQ(out, "Racing_Stripes_Special");
    EXPECT_FALSE(SameHostName(shortName.string().c_str(), "Racing_Stripes_Special"))
        << "a short name is another name: the check asks StoredHostName";
}

}  // namespace
