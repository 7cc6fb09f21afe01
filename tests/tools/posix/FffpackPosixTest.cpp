// fffpack where only a POSIX host sets the scene: archive paths longer than
// a Windows path may be, and a limit on the size of the files it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchiveBuilder.h"
#include "PosixRun.h"
#include "TestSupport.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// A relative path of exactly length characters to an archive, in folders of
// 100 characters ("d...d/"), the archive's own name filling the rest.
std::string ArchivePathOf(std::size_t length) {
    std::string path;
    while (length - path.size() > 110) path += std::string(99, 'd') + "/";
    const std::size_t rest = length - path.size() - 4;
    return path + std::string(rest, 'a') + ".cod";
}

// The file layer takes names of up to 255 characters: an archive path of
// 255 is listed, one of 256 is refused as an archive that cannot be opened
// (and never copied into a 256-byte name buffer).
TEST(FffpackPosix, ArchivePathsUpTo255CharactersAreListed) {
    struct Case {
        std::size_t length;
        int exitCode;
        bool listed;
    } const cases[] = {{255, 0, true}, {256, 1, false}, {300, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ScratchDir dir;
        const std::string path = ArchivePathOf(c.length);
        ASSERT_EQ(path.size(), c.length);
        fs::create_directories((dir / path).parent_path());
        ArchiveBuilder().Add("a.txt", "A").WriteTo(dir / path);

        RunResult r = RunProgram(FFFPACK_EXE, dir.path(), {}, {"list", path});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.listed ? "         1  a.txt\n1 entries, 1 bytes\n" : "");
        EXPECT_EQ(r.errors, c.listed ? "" : "fffpack: cannot open " + path + "\n");
    }
}

// A file that cannot be written whole (the file size limit falls short of
// the entry) is reported and removed again: no partial file stays behind.
TEST(FffpackPosix, AFailedExtractLeavesNoPartialFile) {
    ScratchDir dir;
    fs::create_directories(dir / "out");
    const Bytes big(64 * 1024, 'b');
    ArchiveBuilder().Add("small.txt", "s").Add("big.bin", big).WriteTo(dir / "game.cod");

    RunResult r = RunProgramWithFileSizeLimit(FFFPACK_EXE, dir.path(), {}, 16 * 1024,
                                              {"extract", "game.cod", "-C", "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "         1  small.txt\n");
    EXPECT_EQ(r.errors, "fffpack: cannot write out/big.bin\n");
    EXPECT_EQ(ReadBytes(dir / "out/small.txt"), "s");
    EXPECT_FALSE(fs::exists(dir / "out/big.bin"));
}

}  // namespace
