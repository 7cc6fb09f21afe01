// Names as the host's file system matches them: the rows every host shares
// (A to Z fold, whole names only) and the name an entry is stored under.
#include <gtest/gtest.h>

#include <string>

#include "Platform.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;

namespace {

TEST(HostNames, SameHostNameOnEveryHost) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"red_line", "red_line", true},
        {"Red_Line", "RED_LINE", true},
        {"Big", "Big Truck", false},
        {"Big Truck", "Big", false},
        {"red_line", "red_lime", false},
        {"red", "", false},
        {"", "", true},
        {"skin1", "skin2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(SameHostName(c.a, c.b), c.same);
    }
}

TEST(HostNames, StoredHostNameGivesTheNameOnDisk) {
    ScratchDir dir;
    fs::create_directory(dir / "Racing_Stripes_Special");
    const std::string base = dir.path().string() + "\\";
    struct Case {
        std::string path;
        std::size_t size;
        bool found;
        const char* stored;
    } cases[] = {
        {base + "Racing_Stripes_Special", 64, true, "Racing_Stripes_Special"},
        {base + "RACING_STRIPES_SPECIAL", 64, true, "Racing_Stripes_Special"},
        {base + "racing_stripes_special", 23, true, "Racing_Stripes_Special"},
        {base + "racing_stripes_special", 22, false, ""},
        {base + "Racing_Stripes", 64, false, ""},
        {base + "Racing_Stripes_Special_2", 64, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " in " + std::to_string(c.size));
        char out[64] = {};
        EXPECT_EQ(StoredHostName(c.path.c_str(), out, c.size), c.found);
        EXPECT_STREQ(out, c.stored);
    }
}

}  // namespace
