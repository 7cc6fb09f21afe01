// Durable writes: SyncToDisk hands everything written to the file itself, and
// ReplaceFile moves a finished temporary file over its target in one step,
// or changes nothing. Names over 255 characters are refused, never cut.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FsTestFixture.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // name ("/" between folders), contents

class DurableWrite : public FsTest {
protected:
    void Populate(const Files& files) {
        for (const auto& [name, bytes] : files) {
            fs::create_directories(Path(name).parent_path());
            Write(name, bytes);
        }
    }
    // Every file below the folder with its contents, names in lower case (a
    // Windows host may keep either spelling of a replaced name), sorted.
    Files Listing() {
        Files out;
        for (const auto& e : fs::recursive_directory_iterator(Path(""))) {
            if (!e.is_regular_file()) continue;
            std::string name = fs::relative(e.path(), Path("")).generic_string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; });
            out.emplace_back(name, testsupport::ReadBytes(e.path()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DurableWrite, SyncToDiskPutsEveryByteInTheFile) {
    FileHandle* h = OpenFile("out.tmp", FS_WRITE);
    ASSERT_NE(h, nullptr);
    h->PutString("written");
    h->PutNewLine();
    EXPECT_TRUE(h->SyncToDisk());
    EXPECT_EQ(Contents("out.tmp"), "written\r\n") << "in the file while the handle is still open";
    CloseFile(h);
}

TEST_F(DurableWrite, ReplaceFileMovesTheTemporaryFileOverTheTarget) {
    struct Case {
        const char* what;
        Files before;
        const char* temp;
        const char* name;
        bool result;
        Files after;
    } cases[] = {
        {"an existing target is replaced whole",
         {{"Cfg/Vehicle.cfg", "the old configuration, longer"}, {"Cfg/vehicle.new", "new"}}, "Cfg\\vehicle.new",
         "Cfg\\Vehicle.cfg", true, {{"cfg/vehicle.cfg", "new"}}},
        {"a missing target is made", {{"Cfg/vehicle.new", "new"}}, "Cfg/vehicle.new", "Cfg/Vehicle.cfg", true,
         {{"cfg/vehicle.cfg", "new"}}},
        {"a target in another case is the one replaced", {{"Cfg/Vehicle.cfg", "old"}, {"Cfg/vehicle.new", "new"}},
         "CFG\\VEHICLE.NEW", "cfg/VEHICLE.CFG", true, {{"cfg/vehicle.cfg", "new"}}},
        {"a missing temporary file changes nothing", {{"Cfg/Vehicle.cfg", "old"}}, "Cfg\\vehicle.new",
         "Cfg\\Vehicle.cfg", false, {{"cfg/vehicle.cfg", "old"}}},
        {"no temporary name", {{"Cfg/Vehicle.cfg", "old"}}, "", "Cfg\\Vehicle.cfg", false,
         {{"cfg/vehicle.cfg", "old"}}},
        {"no target name", {{"Cfg/vehicle.new", "new"}}, "Cfg\\vehicle.new", "", false,
         {{"cfg/vehicle.new", "new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("Cfg"));
        Populate(c.before);
        EXPECT_EQ(ReplaceFile(c.temp, c.name), c.result);
        EXPECT_EQ(Listing(), c.after);
    }
    EXPECT_FALSE(ReplaceFile(nullptr, "Cfg\\Vehicle.cfg"));
    EXPECT_FALSE(ReplaceFile("Cfg\\Vehicle.cfg", nullptr));
}

// A name of 256 characters whose first 255 name another file: cut, it would
// move or replace that one. Nothing moves.
TEST_F(DurableWrite, ReplaceFileRefusesANameLongerThan255) {
    const std::string cut = "d/" + std::string(253, 'n');  // 255 characters
    const std::string whole = cut + "n";                   // 256 characters
    const Files before = {{cut, "cut"}, {whole, "whole"}, {"target.txt", "target"}};
    Populate(before);
    if (!testsupport::FileExists(Path(whole))) GTEST_SKIP() << "this host holds no name of 256 characters";
    EXPECT_FALSE(ReplaceFile(whole.c_str(), "target.txt"));
    EXPECT_FALSE(ReplaceFile("target.txt", whole.c_str()));
    EXPECT_EQ(Listing(), before);
}

}  // namespace
