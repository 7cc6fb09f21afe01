// Durable writes on a POSIX host: a symbolic link at the target is replaced
// as a link, a read-only target is not replaced, and a write that fell short
// (under a file size limit) makes SyncToDisk fail.
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "FsTestFixture.h"

namespace fs = std::filesystem;

namespace {

using DurableWritePosix = FsTest;

TEST_F(DurableWritePosix, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    testsupport::ScratchDir elsewhere;
    testsupport::WriteBytes(elsewhere / "real.cfg", "outside");
    fs::create_symlink(elsewhere / "real.cfg", Path("Vehicle.cfg"));
    Write("vehicle.new", "new");
    EXPECT_TRUE(ReplaceFile("vehicle.new", "Vehicle.cfg"));
    EXPECT_FALSE(fs::is_symlink(Path("Vehicle.cfg")));
    EXPECT_EQ(Contents("Vehicle.cfg"), "new");
    EXPECT_EQ(testsupport::ReadBytes(elsewhere / "real.cfg"), "outside");
}

// A read-only target (no write permission for anyone) is refused, also for
// root, as Windows refuses to replace a file with the read-only attribute.
TEST_F(DurableWritePosix, AReadOnlyTargetIsNotReplaced) {
    Write("Vehicle.cfg", "old");
    fs::permissions(Path("Vehicle.cfg"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Write("vehicle.new", "new");
    EXPECT_FALSE(ReplaceFile("vehicle.new", "Vehicle.cfg"));
    EXPECT_EQ(Contents("Vehicle.cfg"), "old");
    EXPECT_EQ(Contents("vehicle.new"), "new");
}

// The limit holds for this process only while the test runs; a write past it
// fails (the platform layer turns SIGXFSZ off) and leaves its mark.
TEST_F(DurableWritePosix, SyncToDiskFailsAfterAWriteFellShort) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    FileHandle* h = OpenFile("out.tmp", FS_WRITE);
    ASSERT_NE(h, nullptr);
    h->PutString(std::string(1000, 'x').c_str());
    rlimit limit = saved;
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool synced = h->SyncToDisk();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(synced);
    CloseFile(h);
    EXPECT_EQ(Contents("out.tmp").size(), 100u) << "the bytes up to the limit, and no more";
}

}  // namespace
