// A second process for the folder lock tests: it asks for the lock on a
// folder and prints what came of it.
//
//     lock_probe FOLDER WAIT_MS [release|hold|die]
//
// First line: "taken", "held elsewhere" (still held after WAIT_MS), "not
// writable" (the folder may not be written) or "not taken" (it cannot be
// taken at all); second line: "waited N ms", the time
// LockFolder took. After "taken": release (the default) gives the lock back
// and ends; hold keeps it until the process is killed; die ends the process
// at once without giving it back (no exit handlers, no destructors).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "HostHelpers.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argc > 3 ? argv[3] : "release";
    const auto start = std::chrono::steady_clock::now();
    LockRefusal refusal = LockRefusal::None;
    FolderLock* lock = LockFolder(argv[1], static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), refusal);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const char* outcome = lock != nullptr                             ? "taken"
                          : refusal == LockRefusal::HeldElsewhere ? "held elsewhere"
                          : refusal == LockRefusal::NotWritable   ? "not writable"
                                                                  : "not taken";
    std::printf("%s\nwaited %lld ms\n", outcome,
                static_cast<long long>(waited));
    std::fflush(stdout);
    if (lock == nullptr) return 0;
    if (mode == "hold") {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (mode == "die") std::_Exit(7);
    UnlockFolder(lock);
    return 0;
}
