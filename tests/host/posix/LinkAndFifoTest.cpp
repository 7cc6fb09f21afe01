// The folder and removal calls meet what a hostile folder may hold: neither
// opens what it names, so a FIFO never makes them wait, and neither goes
// through a symbolic link. MakeHostFolder leaves an entry of the name as it
// is (a link to a folder included); RemoveHostFile takes out a link itself,
// never what it points at, and refuses a folder, a link to one and a
// read-only file, as Windows does.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Platform.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;

namespace {

TEST(LinksAndFifos, FolderAndDeletionCallsNeverGoThroughThem) {
    ::alarm(20);  // a call that waits ends the test process
    ScratchDir elsewhere;
    testsupport::WriteBytes(elsewhere / "target.txt", "outside");
    fs::create_directory(elsewhere / "folder");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool create;  // MakeHostFolder, else RemoveHostFile
        FolderMade made;       // what MakeHostFolder gives
        FileRemoval removal;   // what RemoveHostFile gives
        bool remains;  // the entry is still there afterwards
    } cases[] = {
        {"make over a link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(elsewhere / "folder", p); },
         true, FolderMade::AlreadyThere, {}, true},
        {"make over a dangling link", [&](const fs::path& p) { fs::create_symlink(elsewhere / "none", p); }, true,
         FolderMade::AlreadyThere, {}, true},
        {"make over a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, true, FolderMade::AlreadyThere, {}, true},
        {"delete a link to a file", [&](const fs::path& p) { fs::create_symlink(elsewhere / "target.txt", p); }, false,
         {}, FileRemoval::Removed, false},
        {"delete a link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(elsewhere / "folder", p); },
         false, {}, FileRemoval::Refused, true},
        {"delete a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, false, {}, FileRemoval::Removed, false},
        {"delete a read-only file",
         [](const fs::path& p) {
             testsupport::WriteBytes(p, "kept");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, {}, FileRemoval::Refused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path name = dir / "Single";
        c.make(name);
        if (c.create) {
            EXPECT_EQ(MakeHostFolder((dir / "single").c_str()), c.made);
        } else {
            EXPECT_EQ(RemoveHostFile(name.c_str()), c.removal);
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(name)), c.remains);
        EXPECT_EQ(testsupport::ReadBytes(elsewhere / "target.txt"), "outside");
        EXPECT_TRUE(fs::is_empty(elsewhere / "folder"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "none")));
    }
    ::alarm(0);
}

}  // namespace
