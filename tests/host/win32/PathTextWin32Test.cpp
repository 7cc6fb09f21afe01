// The text of paths on Windows: UTF-8 in the file layer, so a folder the ANSI
// code page cannot spell is used whole by every call; the game's names
// converted from the code page where they meet a path; paths printed in the
// code page with "?" for what it lacks; the 255-character rule counted in
// characters, not bytes.
#include <gtest/gtest.h>

#include <windows.h>
#undef ReplaceFile  // the file layer's own, not the system's

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "FileCore.h"
#include "HostHelpers.h"
#include "Platform.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ScratchDir;

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

bool CodePageHasCyrillic() { return GetACP() == 1251 || GetACP() == 866; }

TEST(PathTextWin32, GameNamesAndShownPaths) {
    if (GetACP() != 1252) GTEST_SKIP() << "these rows are for the Western-European code page, not " << GetACP();
    std::string name;
    EXPECT_EQ(PathTextOfGameName("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(PathTextOfGameName("Big Truck"), "Big Truck");
    EXPECT_TRUE(GameNameOfPathText("caf\xc3\xa9", name));
    EXPECT_EQ(name, "caf\xe9");
    EXPECT_FALSE(GameNameOfPathText("\xd0\x96uk", name));  // Cyrillic: not in the code page
    EXPECT_FALSE(GameNameOfPathText("caf\xe9", name));     // no UTF-8 at all

    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"D:\\\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b\\Gravelmax", "D:\\????\\Gravelmax"},
        {"C:\\caf\xc3\xa9", "C:\\caf\xe9"},
        {"C:\\\xc5\x82\xc3\xb3" "d\xc5\xba", "C:\\?\xf3" "d?"},  // never a look-alike: not "lodz"
        {"C:\\Games", "C:\\Games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShownPath(c.path), c.shown);
    }
}

TEST(PathTextWin32, PathsAreCountedInCharacters) {
    EXPECT_EQ(PathCharacters("C:\\Games"), 8u);
    EXPECT_EQ(PathCharacters("\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b"), 4u);
    EXPECT_EQ(PathCharacters("\xf0\x9f\x98\x80"), 2u);  // two UTF-16 units, as MAX_PATH counts
    EXPECT_EQ(PathCharacters("caf\xe9"), std::numeric_limits<std::size_t>::max());

    // A file 200 characters deep that takes more than 255 bytes opens; one of
    // 256 characters does not. Folders of 40 letters each: a longer name
    // could pass the host's own limit for one name in bytes below Wine.
    ScratchDir dir;
    std::string deep = Utf8(dir.path());
    while (PathCharacters(deep.c_str()) + 41 + 5 <= 200) {
        deep += "\\";
        for (int i = 0; i < 40; ++i) deep += "\xd0\x96";
        MakeDirectory(deep.c_str());
    }
    deep += "\\";
    while (PathCharacters(deep.c_str()) + 4 < 200) deep += "x";
    deep += ".tex";
    const std::string base = deep.substr(0, deep.rfind('\\') + 1);
    ASSERT_EQ(PathCharacters(deep.c_str()), 200u);
    ASSERT_GT(deep.size(), 255u);
    {
        OwnedFile out(TryOpenFile(deep.c_str(), FS_WRITE));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("abc", 3), 1);
    }
    OwnedFile in(TryOpenFile(deep.c_str(), FS_READ));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->GetSize(), 3);
    in.reset();

    std::string tooDeep = base;
    while (PathCharacters(tooDeep.c_str()) < 256) tooDeep += "\xd0\x96";
    EXPECT_EQ(OwnedFile(TryOpenFile(tooDeep.c_str(), FS_WRITE)), nullptr);
}

// Every call of the platform layer in a folder whose name the ANSI code page
// cannot spell: open, replace, folders, lock, listing, stored name, removal.
TEST(PathTextWin32, EveryCallTakesAFolderTheCodePageCannotSpell) {
    if (CodePageHasCyrillic()) GTEST_SKIP() << "the code page " << GetACP() << " spells Cyrillic";
    ScratchDir dir;
    const fs::path games = dir.path() / fs::path(u8"\u0418\u0433\u0440\u044b");
    const std::string folder = Utf8(games);
    MakeDirectory(folder.c_str());
    ASSERT_TRUE(fs::is_directory(games));

    const std::string temp = folder + "\\Vehicle.new";
    const std::string target = folder + "\\Vehicle.cfg";
    {
        OwnedFile out(OpenFile(temp.c_str(), FS_WRITE));
        ASSERT_NE(out, nullptr);
        out->PutString("[Car0]");
        EXPECT_TRUE(out->SyncToDisk());
    }
    EXPECT_TRUE(ReplaceFile(temp.c_str(), target.c_str()));
    EXPECT_EQ(testsupport::ReadBytes(games / "Vehicle.cfg"), Bytes("[Car0]"));

    MakeDirectory((folder + "\\" + PathTextOfGameName("caf\xe9")).c_str());
    std::vector<HostFolderEntry> entries;
    ASSERT_TRUE(ListHostFolder(folder.c_str(), entries));
    std::vector<std::string> names;
    for (const HostFolderEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Vehicle.cfg", "caf\xc3\xa9"}));

    char stored[FS_NAME_SIZE] = {};
    ASSERT_TRUE(StoredHostName((folder + "\\VEHICLE.CFG").c_str(), stored, sizeof stored));
    EXPECT_STREQ(stored, "Vehicle.cfg");

    LockRefusal refusal = LockRefusal::Failed;
    FolderLock* lock = LockFolder(folder.c_str(), 0, refusal);
    EXPECT_NE(lock, nullptr);
    EXPECT_EQ(refusal, LockRefusal::None);
    UnlockFolder(lock);

    EXPECT_FALSE(IsLink(target.c_str()));
    EXPECT_TRUE(RemoveFileIfThere(target.c_str()));
    EXPECT_FALSE(fs::exists(games / "Vehicle.cfg"));
    RemoveEmptyFolder((folder + "\\" + PathTextOfGameName("caf\xe9")).c_str());
    EXPECT_TRUE(fs::is_empty(games));
}

}  // namespace
