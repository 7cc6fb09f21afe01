// Disk files of 2 GiB and more, made sparse so they take no disk space: their
// length does not fit the handle's 32-bit sizes, so GetSize gives -1 rather
// than a wrapped size a caller would copy short. Lengths just below stay.
#include <string>

#include "FsTestFixture.h"

namespace {

using LargeDiskFile = FsTest;

TEST_F(LargeDiskFile, GetSizeIsMinusOneFromTwoGib) {
    constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;
    struct Case {
        std::uintmax_t length;
        std::int32_t size;
    } cases[] = {
        {2 * GiB - 1, 0x7FFFFFFF},
        {2 * GiB, -1},
        {2 * GiB + 3, -1},
        {4 * GiB + 700, -1},  // wrapped to 32 bits it would read as 700
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Write("big.bin", "head");
        std::filesystem::resize_file(Path("big.bin"), c.length);
        FileHandle* h = OpenFile("big.bin", FS_READ);
        EXPECT_EQ(ReadN(h, 4), "head");
        EXPECT_EQ(h->GetSize(), c.size);
        EXPECT_EQ(h->GetSize(), c.size) << "the second call gives the same";
        EXPECT_EQ(h->Tell(), 4) << "the position stays";
        CloseFile(h);
    }
}

}  // namespace
