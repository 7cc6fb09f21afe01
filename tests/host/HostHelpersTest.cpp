// The host helpers and the platform layer's registry, folder and file calls:
// the registry calls in a registry of the test's own (RegistrySandbox), the
// folder and file helpers in a scratch folder. Each case checks the registry
// through the 32-bit view, where the calls must read and write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FileCore.h"
#include "HostHelpers.h"
#include "Platform.h"
#include "RegistrySandbox.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;
using testsupport::WorkingDir;

namespace {

// A key of the running test's own, below which its cases write.
std::string OwnKey() {
    // The key joins a fixed base path with the running test's suite and name and a random number,
    // so the cases of different tests write below different keys, and the random part makes a
    // clash with a key left by an earlier run unlikely.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::random_device rd;
    return std::string("Software\\Tarnwick\\SkinkitTests\\") + info->test_suite_name() + "." +
           info->name() + "." + std::to_string(rd());
}

// Only the bytes a to z are raised, by subtracting 0x20 (for example 'q', 0x71, becomes 'Q',
// 0x51). Every other byte, backslashes included, stays as it is, so a key path keeps its
// separators.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    return s;
}

// The key text is appended as it stands to the key it is written below, so a subkey is given with
// a leading backslash.
struct Write {
    const char* key;   // below the test's own key ("" for the key itself)
    const char* name;
    std::string text;
};

// Every write must report success. The trace names the key and the value, so a failing write can
// be told apart from the others in the same case.
void WriteAll(const std::string& own, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        SCOPED_TRACE(std::string(w.key) + " " + w.name);
        EXPECT_TRUE(WriteRegistryText((own + w.key).c_str(), w.name, w.text.c_str()));
    }
}

// Everything below a folder, as relative paths with "/", folders ending in "/".
std::vector<std::string> Listing(const fs::path& dir) {
    // The paths are made relative and given with "/" on any host. They are sorted, so a comparison
    // with an expected list does not depend on the order the folder yields its entries.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(e.path(), dir).generic_string();
        if (e.is_directory()) name += '/';
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// An entry ending in "/" becomes a folder, with any folders above it. Any other entry becomes a
// file holding "data of " and its own name, which ListingAfter later checks to spot a file whose
// contents changed.
void Populate(const fs::path& dir, const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
        if (e.back() == '/') fs::create_directories(dir / e);
        else testsupport::WriteBytes(dir / e, "data of " + e);
    }
}

// Runs one helper call in a fresh folder holding before and gives back the
// folder's listing afterwards. Nothing is asserted here: what the call printed
// is added to the listing as "<printed: ...>", and a file of before that is
// still there with other contents as "<changed: name>", so the caller's
// comparison with the listing it expects fails.
template <typename Call>
std::vector<std::string> ListingAfter(const std::vector<std::string>& before, Call call) {
    ScratchDir dir;
    Populate(dir.path(), before);
    std::string printed;
    {
        // The inner block limits the working-folder change and the output capture to the call
        // itself, so relative names in the cases resolve inside the fresh folder.
        WorkingDir in(dir.path());
        testing::internal::CaptureStdout();
        call();
        printed = testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> after = Listing(dir.path());
    // Only files of before that are still listed are compared. A removed file already shows by its
    // absence from the listing, and folders have no contents to compare.
    for (const std::string& e : before) {
        if (e.back() != '/' && std::find(after.begin(), after.end(), e) != after.end() &&
            testsupport::ReadBytes(dir.path() / e) != "data of " + e)
            after.push_back("<changed: " + e + ">");
    }
    // The printed text is added after the listing is sorted. Any output therefore makes the
    // caller's comparison fail, since no expected listing holds such an entry.
    if (!printed.empty()) after.push_back("<printed: " + printed + ">");
    return after;
}

// Members are built in the order they are declared, so the sandbox and the scratch folder exist
// before own is computed. Each test gets all three afresh.
class HostHelpers : public testing::Test {
protected:
    RegistrySandbox registry;
    ScratchDir scratch;
    std::string own = OwnKey();
};

constexpr std::size_t kBufferSize = 300;  // more than the read capacity, to see overruns

TEST_F(HostHelpers, ReadRegistryText) {
    const std::string longest(255, 'a');
    using enum RegistryRead;
    // When expected is nullptr, the read must leave all kBufferSize bytes as they were, whatever
    // result it gives. The 255 and 256 character cases put the limit between those two lengths.
    struct Case {
        const char* label;
        std::vector<Write> stored;
        std::string readKey;     // below the test's own key
        bool shout;              // key path and value name in upper case
        const char* valueName;
        bool zeroFilled;         // else the buffer starts as "previous" and garbage
        RegistryRead result;
        const char* expected;    // nullptr: the buffer is untouched
    } cases[] = {
        {"value present", {{"", "Installpath", "C:\\Games\\Gravelmax"}}, "", false, "Installpath", false, Text,
         "C:\\Games\\Gravelmax"},
        {"key without the value", {{"", "Brisqueval", "IGEN :)"}}, "", false, "Installpath", true, ValueMissing,
         nullptr},
        {"key without the value keeps the buffer", {{"", "Brisqueval", "IGEN :)"}}, "", false, "Installpath",
         false, ValueMissing, nullptr},
        {"missing key", {}, "", false, "Installpath", false, KeyMissing, nullptr},
        {"a name that only begins like a key", {{"\\Gravelmax2", "Installpath", "x"}}, "\\Gravelmax", false,
         "Installpath", false, KeyMissing, nullptr},
        {"key that exists through a subkey", {{"\\Sub", "Installpath", "x"}}, "", false, "Installpath", false,
         ValueMissing, nullptr},
        {"names in another case", {{"", "Installpath", "/games/gm"}}, "", true, "INSTALLPATH", false, Text,
         "/games/gm"},
        {"empty text", {{"", "Installpath", ""}}, "", false, "Installpath", false, Text, ""},
        {"255 characters fit", {{"", "Installpath", longest}}, "", false, "Installpath", false, Text,
         longest.c_str()},
        {"256 characters do not fit", {{"", "Installpath", longest + "b"}}, "", false, "Installpath", false,
         TooLong, nullptr},
        {"1000 characters do not fit", {{"", "Installpath", std::string(1000, 'c')}}, "", false, "Installpath",
         true, TooLong, nullptr},
    };
    // n gives each case its own subkey, own + ".0", own + ".1" and so on, so no case sees
    // another's values. For example, "missing key" is the fourth case and reads own + ".3", which
    // nothing created, so the read gives KeyMissing.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string key = own + "." + std::to_string(n++);
        WriteAll(key, c.stored);

        char buffer[kBufferSize];
        // The buffer starts either all zero, or as 0x5A bytes with "previous" and its terminating
        // zero (9 bytes) at the front. The second pattern shows both a partial write and a missing
        // terminator.
        std::memset(buffer, c.zeroFilled ? 0 : 0x5A, sizeof buffer);
        if (!c.zeroFilled) std::memcpy(buffer, "previous", 9);
        char before[kBufferSize];
        std::memcpy(before, buffer, sizeof buffer);

        std::string path = key + c.readKey;
        // The whole path is upper-cased, the test's own key included, to check that key lookup
        // ignores case. The value name's case comes from the case itself.
        if (c.shout) path = Upper(path);
        testing::internal::CaptureStdout();
        // Only REGISTRY_READ_SIZE is passed as the capacity, though the buffer is larger. The
        // bytes beyond the capacity therefore reveal any write past it.
        const RegistryRead result = ReadRegistryText(path.c_str(), c.valueName, buffer, REGISTRY_READ_SIZE);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(result, c.result);
        if (c.expected == nullptr) {
            EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
        } else {
            EXPECT_STREQ(buffer, c.expected);
            // On success only the bytes past the capacity must be unchanged; bytes inside it after
            // the terminator may differ.
            EXPECT_EQ(std::memcmp(buffer + REGISTRY_READ_SIZE, before + REGISTRY_READ_SIZE,
                                  kBufferSize - REGISTRY_READ_SIZE),
                      0)
                << "written beyond the read capacity";
        }
    }
}

TEST_F(HostHelpers, ReadRegistryTextSeesTheThirtyTwoBitView) {
    // Where a 32-bit installer leaves the game's key.
    registry.Seed(own, "Installpath", "/games/gravelmax");
    char buffer[REGISTRY_READ_SIZE] = {};
    // The buffer here is exactly REGISTRY_READ_SIZE bytes, zero-filled, and the value is seeded
    // into the sandbox directly, without WriteRegistryText.
    EXPECT_EQ(ReadRegistryText(own.c_str(), "Installpath", buffer, sizeof buffer), RegistryRead::Text);
    EXPECT_STREQ(buffer, "/games/gravelmax");
}

TEST_F(HostHelpers, WriteRegistryText) {
    // The text holds backslashes, quotes and a trailing backslash, all of which must be stored
    // byte for byte.
    const std::string tricky = "C:\\Program Files\\\"GM\"\\";
    const std::string longText(1000, 'z');
    struct Expect {
        const char* key;
        const char* name;
        const char* text;  // nullptr: the key opens, the value is absent
    };
    // An expectation with a nullptr text names a key above the written one: it must open but hold
    // no value, so the write created it only on the way down.
    struct Case {
        const char* label;
        std::vector<Write> writes;
        std::vector<Expect> expects;
    } cases[] = {
        {"creates the key and the keys above it; 7 characters are 8 bytes",
         {{"\\Tarnwick\\Gravelmax", "Brisqueval", "IGEN :)"}},
         {{"\\Tarnwick\\Gravelmax", "Brisqueval", "IGEN :)"}, {"\\Tarnwick", "Brisqueval", nullptr}}},
        {"replaces an existing value, longer by shorter",
         {{"", "Brisqueval", "a much longer value"}, {"", "Brisqueval", "IGEN :)"}},
         {{"", "Brisqueval", "IGEN :)"}}},
        {"keeps the key's other values",
         {{"", "Installpath", "/games/gm"}, {"", "Brisqueval", "IGEN :)"}},
         {{"", "Installpath", "/games/gm"}, {"", "Brisqueval", "IGEN :)"}}},
        {"a name in another case is the same value",
         {{"", "Brisqueval", "old"}, {"", "BRISQUEVAL", "IGEN :)"}},
         {{"", "brisqueval", "IGEN :)"}}},
        {"empty text is one byte", {{"", "Brisqueval", ""}}, {{"", "Brisqueval", ""}}},
        {"backslashes and quotes", {{"", "Installpath", tricky}}, {{"", "Installpath", tricky.c_str()}}},
        {"a long text is stored whole", {{"", "Installpath", longText}}, {{"", "Installpath", longText.c_str()}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string key = own + "." + std::to_string(n++);
        testing::internal::CaptureStdout();
        WriteAll(key, c.writes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        for (const Expect& e : c.expects) {
            SCOPED_TRACE(std::string(e.key) + " " + e.name);
            // The stored value is read straight from the sandbox rather than through
            // ReadRegistryText. A write is thus checked on its own, and the 1000-character text,
            // which would not fit the read buffer, can still be checked.
            StoredValue s = registry.Stored(key + e.key, e.name);
            EXPECT_TRUE(s.keyOpens);
            if (e.text == nullptr) {
                EXPECT_FALSE(s.present);
                continue;
            }
            EXPECT_TRUE(s.present);
            EXPECT_TRUE(s.isText);
            // For example, "IGEN :)" is 7 characters and must be stored as 8 bytes; the empty text
            // is stored as 1 byte.
            EXPECT_EQ(s.data.size(), std::strlen(e.text) + 1) << "the stored size counts the zero";
            EXPECT_EQ(s.data, std::string(e.text) + '\0');
        }
    }
}

// MakeDirectory makes one level only. A missing parent leaves nothing behind, and a file at the
// name, an empty path or no path leave the folder as it was. An existing folder in another case is
// reused rather than doubled.
TEST_F(HostHelpers, MakeDirectory) {
    struct Case {
        const char* label;
        std::vector<std::string> before;  // folders end in "/"
        const char* path;
        std::vector<std::string> after;
    } cases[] = {
        {"below an existing folder", {"Car/"}, "Car\\Single", {"Car/", "Car/Single/"}},
        {"forward slashes", {"Car/"}, "Car/Multi", {"Car/", "Car/Multi/"}},
        {"existing folder keeps its contents", {"Car/", "Car/t9.tex"}, "Car", {"Car/", "Car/t9.tex"}},
        {"existing folder in another case", {"Car/", "Car/Single/"}, "car\\SINGLE", {"Car/", "Car/Single/"}},
        {"parent in another case", {"Car/"}, "CAR\\Single", {"Car/", "Car/Single/"}},
        {"missing parent", {}, "Car\\Single", {}},
        {"a file of that name", {"Cfg"}, "Cfg", {"Cfg"}},
        {"empty path", {"Cfg/"}, "", {"Cfg/"}},
        {"no path", {"Cfg/"}, nullptr, {"Cfg/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An unexpected printout also fails this comparison, since ListingAfter adds it to the
        // listing.
        EXPECT_EQ(ListingAfter(c.before, [&] { MakeDirectory(c.path); }), c.after);
    }
}

TEST_F(HostHelpers, FolderMadeCapitalisedIsWrittenThroughLowerCase) {
    std::string base = scratch.path().string();
    MakeDirectory((base + "\\Car").c_str());
    MakeDirectory((base + "\\Car\\Single").c_str());
    // The file is opened through lower-case names. The listing must show only the capitalised
    // folders as they were made, with no second lower-case folder beside them.
    std::FILE* f = OpenHostFile((base + "\\car\\single\\t9.tex").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("skin", f);
    std::fclose(f);
    EXPECT_EQ(Listing(scratch.path()), (std::vector<std::string>{"Car/", "Car/Single/", "Car/Single/t9.tex"}));
}

// Both separators and any case name the same file. A missing file, a missing folder, a folder, an
// empty name or no name change nothing and print nothing.
TEST_F(HostHelpers, RemoveFile) {
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* name;
        std::vector<std::string> after;
    } cases[] = {
        {"bare name", {"Skin.cfg", "vehicle.tmp"}, "vehicle.tmp", {"Skin.cfg"}},
        {"backslash", {"Cfg/", "Cfg/Vehicle.tmp"}, "Cfg\\Vehicle.tmp", {"Cfg/"}},
        {"slash names the same file", {"Cfg/", "Cfg/Vehicle.tmp"}, "Cfg/Vehicle.tmp", {"Cfg/"}},
        {"another case", {"Cfg/", "Cfg/Vehicle.tmp"}, "CFG/vehicle.TMP", {"Cfg/"}},
        {"missing file", {"Skin.cfg"}, "vehicle.tmp", {"Skin.cfg"}},
        {"missing folder", {"Skin.cfg"}, "Cfg/vehicle.tmp", {"Skin.cfg"}},
        {"a folder is not a file", {"Cfg/"}, "Cfg", {"Cfg/"}},
        {"empty name", {"Skin.cfg"}, "", {"Skin.cfg"}},
        {"no name", {"Skin.cfg"}, nullptr, {"Skin.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ListingAfter(c.before, [&] { RemoveFile(c.name); }), c.after);
    }
}

TEST_F(HostHelpers, RemoveFileRefusesANameLongerThan255) {
    // The first 255 characters of the long name name another file: cutting
    // the name would delete that one. Neither is touched.
    fs::create_directory(scratch / "d");
    // "d/" and 253 characters make 255 in all.
    const std::string shortName = "d/" + std::string(253, 'n');  // 255 characters
    WorkingDir in(scratch.path());
    for (std::size_t length : {256, 257}) {
        SCOPED_TRACE(length);
        // The long name extends shortName with more 'n' characters, to 256 or 257 in all, so its
        // first 255 characters are exactly shortName.
        const std::string longName = shortName + std::string(length - shortName.size(), 'n');
        for (const std::string& name : {shortName, longName}) {
            std::ofstream(name) << "x";
            // A host that cannot hold a name of this length skips the test rather than failing it.
            if (!testsupport::FileExists(name)) GTEST_SKIP() << "this host holds no name of " << name.size();
        }
        RemoveFile(longName.c_str());
        EXPECT_TRUE(testsupport::FileExists(shortName));
        EXPECT_TRUE(testsupport::FileExists(longName));
    }
}

// What the skin remover asks of a deletion: whether no file is left at the
// name. A name over 255 characters cannot be checked, so it is never "gone".
TEST_F(HostHelpers, RemoveFileIfThere) {
    // "d/", 150 characters, "/" and 150 more make 303. Nothing exists at this name, yet the result
    // must be false, unlike "not there", whose name is short and gives true.
    const std::string overlong = "d/" + std::string(150, 'n') + "/" + std::string(150, 'n');
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* name;
        bool gone;
        std::vector<std::string> after;
    } cases[] = {
        {"deleted", {"Skin.cfg", "t9.tex"}, "t9.tex", true, {"Skin.cfg"}},
        {"another case and a backslash", {"Car/", "Car/T9.TEX"}, "car\\t9.tex", true, {"Car/"}},
        {"not there", {"Skin.cfg"}, "t9.tex", true, {"Skin.cfg"}},
        {"its folder not there", {"Skin.cfg"}, "Car\\t9.tex", true, {"Skin.cfg"}},
        {"a file where its folder should be", {"Car"}, "Car\\t9.tex", true, {"Car"}},
        {"a folder at the name", {"t9.tex/", "t9.tex/a"}, "t9.tex", false, {"t9.tex/", "t9.tex/a"}},
        {"a name over 255 characters", {"d/"}, overlong.c_str(), false, {"d/"}},
        {"empty name", {"Skin.cfg"}, "", false, {"Skin.cfg"}},
        {"no name", {"Skin.cfg"}, nullptr, false, {"Skin.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // gone starts as the opposite of the expected value, so a call that never assigns it fails
        // the check.
        bool gone = !c.gone;
        EXPECT_EQ(ListingAfter(c.before, [&] { gone = RemoveFileIfThere(c.name); }), c.after);
        EXPECT_EQ(gone, c.gone);
    }
}

// A folder goes only when empty; nothing here is a link.
TEST_F(HostHelpers, RemoveEmptyFolderAndIsLink) {
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* path;
        std::vector<std::string> after;
    } cases[] = {
        {"empty folder", {"Car/", "Car/red_line/"}, "Car\\red_line", {"Car/"}},
        {"another case", {"Car/", "Car/Red_Line/"}, "car/RED_LINE", {"Car/"}},
        {"holding a file", {"red_line/", "red_line/notes.txt"}, "red_line", {"red_line/", "red_line/notes.txt"}},
        {"holding a folder", {"red_line/", "red_line/drafts/"}, "red_line", {"red_line/", "red_line/drafts/"}},
        {"a file", {"red_line"}, "red_line", {"red_line"}},
        {"missing", {"Car/"}, "Car\\red_line", {"Car/"}},
        {"empty path", {"Car/"}, "", {"Car/"}},
        {"no path", {"Car/"}, nullptr, {"Car/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // link starts true for the same reason. IsLink must report false in every case and leave
        // the folder exactly as populated, which is why the listing is compared with c.before.
        bool link = true;
        EXPECT_EQ(ListingAfter(c.before, [&] { link = IsLink(c.path); }), c.before);
        EXPECT_FALSE(link);
        EXPECT_EQ(ListingAfter(c.before, [&] { RemoveEmptyFolder(c.path); }), c.after);
    }
}

// The platform layer's folder and removal calls themselves, as the helpers
// and the installer meet them.
TEST_F(HostHelpers, PlatformFolderCalls) {
    // Only the returned FolderMade is checked here, not the folder's listing. A folder that exists
    // in another case counts as already there.
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* path;
        FolderMade made;
    } cases[] = {
        {"new folder", {}, "Single", FolderMade::Made},
        {"folder exists in another case", {"single/"}, "Single", FolderMade::AlreadyThere},
        {"missing parent", {}, "Car\\Single", FolderMade::NoParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        Populate(dir.path(), c.before);
        WorkingDir in(dir.path());
        EXPECT_EQ(MakeHostFolder(c.path), c.made);
    }
}

// A folder at the name is Refused rather than NotThere. A missing folder above the file is told
// apart from a missing file.
TEST_F(HostHelpers, PlatformRemovalCalls) {
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* path;
        FileRemoval removal;
    } cases[] = {
        {"delete in another case", {"Cfg/", "Cfg/X.TMP"}, "cfg\\x.tmp", FileRemoval::Removed},
        {"delete a missing file", {}, "x.tmp", FileRemoval::NotThere},
        {"delete in a missing folder", {}, "Cfg\\x.tmp", FileRemoval::FolderNotThere},
        {"delete a folder", {"Cfg/"}, "Cfg", FileRemoval::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        Populate(dir.path(), c.before);
        WorkingDir in(dir.path());
        EXPECT_EQ(RemoveHostFile(c.path), c.removal);
    }
}

TEST_F(HostHelpers, ReadRegistryTextTellsANumberFromAText) {
    // A number stored under the value name gives NotText, and the buffer keeps "previous", so only
    // the result tells this case apart from a text read.
    registry.SeedNumber(own, "Installpath", 1);
    char buffer[REGISTRY_READ_SIZE] = "previous";
    EXPECT_EQ(ReadRegistryText(own.c_str(), "Installpath", buffer, sizeof buffer), RegistryRead::NotText);
    EXPECT_STREQ(buffer, "previous");
}

}  // namespace
