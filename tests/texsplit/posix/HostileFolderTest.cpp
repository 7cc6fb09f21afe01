// The converter in a skin folder that holds links and FIFOs: an output that
// is a symbolic link is replaced by a plain file, whatever the link points
// at (a file elsewhere stays untouched, a FIFO is never opened), and a source
// that is a FIFO counts as missing instead of making the run wait.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "TexsplitFixture.h"

namespace fs = std::filesystem;
using namespace testsupport;
using namespace texsplittest;

namespace {

TEST(TexsplitInAHostileFolder, LinksAreReplacedAndFifosNeverWaitedOn) {
    ::alarm(60);  // a run that waits ends the test process
    ScratchDir dir;
    ScratchDir elsewhere;
    WriteBytes(elsewhere / "precious.txt", "outside");
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0666), 0);
    const Tga tga{.width = 1, .height = 1, .depth = 32};
    WriteBytes(dir / "t9.tex.big.tga", MakeTga(tga, "", B({1, 2, 3, 4})));
    ASSERT_EQ(::mkfifo((dir / "t10.tex.big.tga").c_str(), 0666), 0);
    fs::create_symlink(elsewhere / "precious.txt", dir / "t9.tga");
    fs::create_symlink(elsewhere / "fifo", dir / "t9_op.tga");

    RunResult r = RunProgram(TEXSPLIT_EXE, dir.path());
    ::alarm(0);

    EXPECT_EQ(r.exitCode, kFatalExitCode);
    EXPECT_EQ(r.output, std::string(kBanner) + ProgressLine("t9") + "[OK]\n" + ProgressLine("t10") +
                            "[ERROR]\n***\tERROR: 't10.tex.big.tga' not found!\n");
    for (const char* output : {"t9.tga", "t9_op.tga"}) EXPECT_FALSE(fs::is_symlink(dir / output)) << output;
    EXPECT_EQ(ReadBytes(dir / "t9.tga"), OutputFile(tga, "", B({1, 2, 3})));
    EXPECT_EQ(ReadBytes(dir / "t9_op.tga"), OutputFile(tga, "", B({4, 4, 4})));
    EXPECT_EQ(ReadBytes(elsewhere / "precious.txt"), "outside");
    EXPECT_TRUE(fs::is_fifo(elsewhere / "fifo"));
}

}  // namespace
