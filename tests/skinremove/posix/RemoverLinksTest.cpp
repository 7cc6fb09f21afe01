// The remover in a game folder whose skin folders hold what a POSIX file
// system can put there and no file layer should follow: symbolic links (to
// folders and files outside the game) and a FIFO. Nothing outside the skin's
// two folders is deleted, and nothing blocks.
#include <sys/stat.h>

#include "RemoverFixture.h"

using namespace removertest;

namespace {

TEST_F(Remover, LinksAreNeverFollowedAndFifosNeverBlock) {
    ListedAndInPlace("Blue,Red Line", "blue,red_line");

    // Outside the game: a folder holding the six single names, a file and a folder.
    const fs::path outside = root / "outside";
    fs::create_directories(outside / "single");
    for (const auto& row : kCopies)
        if (row.single) WriteBytes(outside / "single" / row.name, "outside");
    WriteBytes(outside / "victim", "outside file");
    fs::create_directories(outside / "folder");

    // The single skin folder is a link to the outside folder.
    const fs::path single = SkinFolder("Big_Truck", "red_line", true);
    fs::remove_all(single);
    fs::create_directory_symlink(outside / "single", single);
    // In the multi folder: a link to a file, a FIFO, a link to a folder.
    const fs::path multi = SkinFolder("Big_Truck", "red_line", false);
    fs::remove(multi / "t9.tex");
    fs::create_symlink(outside / "victim", multi / "t9.tex");
    fs::remove(multi / "t10.tex");
    ASSERT_EQ(::mkfifo((multi / "t10.tex").c_str(), 0644), 0);
    fs::remove(multi / "t11.tex");
    fs::create_directory_symlink(outside / "folder", multi / "t11.tex");

    RunResult r = Remove();
    std::set<std::string> failing = {"multi/t11.tex"};
    for (const auto& row : kCopies)
        if (row.single) failing.insert(std::string("single/") + row.name);
    EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines(failing) +
                            kFilesLeftTail);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue", "blue"))}));

    for (const auto& row : kCopies) {
        if (row.single) {
            EXPECT_EQ(ReadBytes(outside / "single" / row.name), "outside") << row.name;
        }
    }
    EXPECT_EQ(ReadBytes(outside / "victim"), "outside file");
    EXPECT_TRUE(fs::is_directory(outside / "folder"));
    EXPECT_TRUE(fs::is_symlink(single));
    const std::map<std::string, Bytes> multiLeft = {{"Car/Big_Truck/Multi/txt/red_line/", ""},
                                                    {"Car/Big_Truck/Multi/txt/red_line/t11.tex@",
                                                     (outside / "folder").generic_string()}};
    std::map<std::string, Bytes> left;
    for (const auto& [name, data] : CarTree())
        if (name.rfind("Car/Big_Truck/Multi/txt/red_line/", 0) == 0) left[name] = data;
    EXPECT_EQ(left, multiLeft);
}

}  // namespace
