// The folder lock of a process that is killed (SIGKILL) while it holds it:
// the kernel releases it with the process, so the next run is not shut out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "HostHelpers.h"
#include "TestSupport.h"

namespace {

TEST(FolderLock, AKilledHolderLeavesNoLock) {
    testsupport::ScratchDir dir;
    const std::string folder = dir.path().string();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(LOCK_PROBE_EXE, LOCK_PROBE_EXE, folder.c_str(), "0", "hold", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char line[64] = {};
    ssize_t n = ::read(out[0], line, sizeof line - 1);  // the probe's first line, once it holds the lock
    ::close(out[0]);
    EXPECT_GT(n, 0);
    EXPECT_EQ(std::string(line).substr(0, 6), "taken\n");

    LockRefusal refusal = LockRefusal::None;
    EXPECT_EQ(LockFolder(folder.c_str(), 100, refusal), nullptr);
    EXPECT_EQ(refusal, LockRefusal::HeldElsewhere);

    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    FolderLock* lock = LockFolder(folder.c_str(), 0, refusal);
    EXPECT_NE(lock, nullptr);
    EXPECT_EQ(refusal, LockRefusal::None);
    UnlockFolder(lock);
}

}  // namespace
