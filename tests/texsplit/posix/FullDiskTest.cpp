// The converter on a full disk: bytes that never reach the disk are reported,
// not passed off as "[OK]". The disk fills up under a file size limit
// (RLIMIT_FSIZE), which stops the colour image first as both outputs are of
// one size, or with the test fault injector on the opacity image alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PosixRun.h"
#include "TestSupport.h"
#include "TexsplitFixture.h"

using namespace testsupport;
using namespace texsplittest;

namespace {

TEST(TexsplitOnAFullDisk, AnOutputThatFallsShortIsReported) {
    struct Case {
        const char* blocked;
        std::function<RunResult(const ScratchDir&)> run;
        const char* faultLog;  // what the injector notes, or null
    } cases[] = {
        {"t9.tga", [](const ScratchDir& dir) { return RunProgramWithFileSizeLimit(TEXSPLIT_EXE, dir.path(), {}, 40); },
         nullptr},
        {"t9_op.tga",
         [](const ScratchDir& dir) {
             return RunProgramWithFaults(TEXSPLIT_EXE, dir.path(), {}, FAULT_INJECT_LIB, "w:t9_op.tga:1:0",
                                         dir / "faults.log");
         },
         "w t9_op.tga #1 limited to 0 bytes\nw t9_op.tga #1 failed after 0 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        ScratchDir dir;
        const Bytes good = MakeTga({.width = 4, .height = 4, .depth = 32}, "", Repeat(9, 64));
        for (const char* n : kNames) WriteBytes(dir / (std::string(n) + ".tex.big.tga"), good);

        RunResult r = c.run(dir);

        EXPECT_EQ(r.exitCode, kFatalExitCode);
        EXPECT_EQ(r.output, std::string(kBanner) + ProgressLine("t9") + "[ERROR]\n***\tERROR: can't write '" +
                                c.blocked + "'!\n");
        EXPECT_FALSE(FileExists(dir / "t10.tga"));
        if (c.faultLog != nullptr) {
            EXPECT_EQ(ReadBytes(dir / "faults.log"), c.faultLog);
        }
    }
}

}  // namespace
