// Why the folder lock is refused on this host, told apart: a folder the user
// may not write (NotWritable), one that cannot be opened though it may be
// written (mode -wx: Failed, never a lock-less "taken"). Permissions bind
// only a user other than root, so the lock is asked for in a child process
// that gives up root first (as the user "nobody", owner of the folder).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "HostHelpers.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;

namespace {

constexpr uid_t kNobody = 65534;

// The refusal a child process gets for folder "Cfg" of dir, as its exit
// code (the enumerator's value), or -1 when the child could not be set up.
int RefusalInChild(const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(100);
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(101);
        LockRefusal refusal = LockRefusal::None;
        FolderLock* lock = LockFolder("Cfg", 0, refusal);
        if ((lock != nullptr) != (refusal == LockRefusal::None)) ::_exit(102);
        ::_exit(static_cast<int>(refusal));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(FolderLockRefusal, AFolderThatMayNotBeWrittenOrOpenedIsToldApart) {
    struct Case {
        const char* label;
        mode_t mode;
        LockRefusal refusal;
    } cases[] = {
        {"rwx: taken", 0700, LockRefusal::None},
        {"-wx: cannot be opened", 0300, LockRefusal::Failed},
        {"r-x: may not be written", 0500, LockRefusal::NotWritable},
        {"--x: neither", 0100, LockRefusal::NotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
        const fs::path cfg = dir / "Cfg";
        fs::create_directory(cfg);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(cfg.c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chmod(cfg.c_str(), c.mode), 0);
        EXPECT_EQ(RefusalInChild(dir.path()), static_cast<int>(c.refusal));
        ::chmod(cfg.c_str(), 0700);
        EXPECT_TRUE(fs::is_empty(cfg)) << "nothing is left in the folder";
    }
}

}  // namespace
