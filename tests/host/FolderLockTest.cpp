// The folder lock between processes: one holder at a time, a second process
// waits up to its limit, gets the lock once the holder lets go, and a holder
// that ends without letting go leaves no lock behind (the system releases it)
// and nothing in the folder. The second process is lock_probe (LockProbe.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "HostHelpers.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::RunProgram;
using testsupport::ScratchDir;

namespace {

struct ProbeResult {
    std::string outcome;  // "taken", "held elsewhere" or "not taken"
    long long waitedMs = -1;
};

// The probe's report. An exit code other than the mode's (7 after "die", else
// 0) comes back as the outcome "exit code N: <output>", so the caller's check
// of the outcome fails; nothing is asserted here.
ProbeResult Probe(const fs::path& folder, unsigned waitMs, const char* mode = "release") {
    testsupport::RunResult r = RunProgram(LOCK_PROBE_EXE, folder, {}, {folder.string(), std::to_string(waitMs), mode});
    ProbeResult p;
    if (r.exitCode != (std::string(mode) == "die" ? 7 : 0)) {
        p.outcome = "exit code " + std::to_string(r.exitCode) + ": " + r.output;
        return p;
    }
    const std::size_t end = r.output.find('\n');
    p.outcome = r.output.substr(0, end);
    if (end != std::string::npos) std::sscanf(r.output.c_str() + end + 1, "waited %lld ms", &p.waitedMs);
    return p;
}

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(FolderLock, OneProcessAtATime) {
    ScratchDir dir;
    const std::string folder = dir.path().string();
    bool stillHeld = true;
    FolderLock* lock = LockFolder(folder.c_str(), 0, stillHeld);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(stillHeld);

    ProbeResult p = Probe(dir.path(), 300);
    EXPECT_EQ(p.outcome, "held elsewhere");
    EXPECT_GE(p.waitedMs, 300) << "it waited its time before it gave up";

    // Let go while a second process waits: it takes the lock then.
    std::thread release([lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        UnlockFolder(lock);
    });
    p = Probe(dir.path(), 10000);
    release.join();
    EXPECT_EQ(p.outcome, "taken");
    EXPECT_LT(p.waitedMs, 5000);

    // A holder that ends without letting go: the system releases the lock.
    EXPECT_EQ(Probe(dir.path(), 0, "die").outcome, "taken");
    lock = LockFolder(folder.c_str(), 0, stillHeld);
    EXPECT_NE(lock, nullptr);
    EXPECT_FALSE(stillHeld);
    UnlockFolder(lock);

    EXPECT_TRUE(fs::is_empty(dir.path())) << "the lock leaves nothing in the folder";
}

TEST(FolderLock, AMissingFolderIsRefusedAtOnce) {
    ScratchDir dir;
    const std::string missing = (dir / "Cfg").string();
    bool stillHeld = true;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(LockFolder(missing.c_str(), 10000, stillHeld), nullptr);
    EXPECT_FALSE(stillHeld);
    EXPECT_LT(MillisecondsSince(start), 1000) << "no waiting for a lock that cannot be taken";
    EXPECT_FALSE(fs::exists(dir / "Cfg"));
    UnlockFolder(nullptr);
}

}  // namespace
