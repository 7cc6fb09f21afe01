// The folder and deletion calls meet what a hostile folder may hold: neither
// opens what it names, so a FIFO never makes them wait, and neither goes
// through a symbolic link. CreateDirectoryA leaves an entry of the name as it
// is (a link to a folder included); DeleteFileA takes out a link itself,
// never what it points at, and refuses a folder, a link to one and a
// read-only file, as Windows does.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "HostHelpers.h"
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
        bool create;  // CreateDirectoryA, else DeleteFileA
        BOOL ok;
        DWORD error;
        bool remains;  // the entry is still there afterwards
    } cases[] = {
        {"make over a link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(elsewhere / "folder", p); },
         true, 0, ERROR_ALREADY_EXISTS, true},
        {"make over a dangling link", [&](const fs::path& p) { fs::create_symlink(elsewhere / "none", p); }, true, 0,
         ERROR_ALREADY_EXISTS, true},
        {"make over a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, true, 0, ERROR_ALREADY_EXISTS, true},
        {"delete a link to a file", [&](const fs::path& p) { fs::create_symlink(elsewhere / "target.txt", p); }, false,
         1, 0, false},
        {"delete a link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(elsewhere / "folder", p); },
         false, 0, ERROR_ACCESS_DENIED, true},
        {"delete a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, false, 1, 0, false},
        {"delete a read-only file",
         [](const fs::path& p) {
             testsupport::WriteBytes(p, "kept");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, 0, ERROR_ACCESS_DENIED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path name = dir / "Single";
        c.make(name);
        const BOOL ok = c.create ? CreateDirectoryA((dir / "single").c_str(), nullptr) : DeleteFileA(name.c_str());
        EXPECT_EQ(ok != 0, c.ok != 0);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(name)), c.remains);
        EXPECT_EQ(testsupport::ReadBytes(elsewhere / "target.txt"), "outside");
        EXPECT_TRUE(fs::is_empty(elsewhere / "folder"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "none")));
    }
    ::alarm(0);
}

}  // namespace
