// Files of 2 GiB and more, whose length does not fit the file layer's 32-bit
// sizes: a skin file or archive entry of that size is never copied short or
// reported [OK], and a Vehicle.cfg of that size is never read as an empty
// configuration and written back. The big files are made by setting their
// length, so they take no disk space where the host keeps holes (Linux, and
// Wine on it); they are never read whole here.
#include <cstdint>
#include <fstream>
#include <functional>

#include "InstallerFixture.h"

using namespace installertest;

namespace {

constexpr std::uintmax_t k2GiB = std::uintmax_t{1} << 31;
constexpr std::uintmax_t k4GiB = std::uintmax_t{1} << 32;

// A skin file of 2 GiB exactly or one whose length wraps to 7 in 32 bits,
// or an archive entry whose record claims 2 GiB or more (the archive itself
// is small): the copies of that file fail, the configuration is put back.
TEST_F(Installer, SkinFileOf2GiBOrMoreFailsItsCopies) {
    auto entry = [&](std::uint32_t size) {
        fs::remove(work / "t11.tex");
        WriteBytes(game / "Game.cod",
                   ArchiveBuilder().SetHeaderBytes("FFF test archive 1.0").AddRecord("t11.tex", 200, size).Build());
    };
    struct Case {
        const char* label;
        std::string file;  // the skin file whose copies fail
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a file of 2 GiB", "t10.tex", [&] { fs::resize_file(work / "t10.tex", k2GiB); }},
        {"a file of 4 GiB and 7 bytes", "t10.tex", [&] { fs::resize_file(work / "t10.tex", k4GiB + 7); }},
        {"an archive entry of 2 GiB", "t11.tex", [&] { entry(0x80000000u); }},
        {"an archive entry of 4 GiB less a byte", "t11.tex", [&] { entry(0xFFFFFFFFu); }},
    };
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        c.plant();
        WriteVehicleCfg(cfg);

        RunResult r = Run();
        EXPECT_EQ(r.output,
                  Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines({c.file}) + kCopyFailedTail);
        ExpectOrderlyEnd(r);
        EXPECT_EQ(VehicleCfg(), cfg);
        EXPECT_EQ(VehicleOld(), cfg);
        ExpectSkinTree("Big_Truck", "red_line", {c.file});
    }
    fs::remove(work / "t10.tex");
}

// An archive of 2 GiB and a byte whose skin file lies behind 2 GiB (a hole,
// then the entry's bytes at the very end): the file is read from there whole
// and the skin installed.
TEST_F(Installer, AnArchiveEntryBehind2GiBIsRead) {
    FreshGame();
    WriteSkin("Big Truck", "Red Line", "red line");
    const Bytes data = skinData.at("t11.tex");
    const std::uint32_t offset = static_cast<std::uint32_t>(k2GiB + 1 - data.size());
    fs::remove(work / "t11.tex");
    const fs::path archive = game / "Game.cod";
    ArchiveBuilder().AddRecord("t11.tex", offset, static_cast<std::uint32_t>(data.size())).WriteTo(archive);
    fs::resize_file(archive, offset);
    {
        std::ofstream out(archive, std::ios::binary | std::ios::app);
        out << data;
    }
    ASSERT_EQ(fs::file_size(archive), k2GiB + 1);
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    WriteVehicleCfg(cfg);

    RunResult r = Run();
    EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") + kUpdated + CopyLines() + InstalledTail("Red Line"));
    ExpectOrderlyEnd(r);
    ExpectSkinTree("Big_Truck", "red_line");
    fs::remove(archive);
}

// A Vehicle.cfg of 2 GiB or more (here its text followed by a hole) is
// refused before anything is written: it is not taken for an empty file.
TEST_F(Installer, VehicleCfgOf2GiBOrMoreIsRefused) {
    const Bytes cfg = JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))});
    for (const std::uintmax_t size : {k2GiB, k4GiB + 700}) {
        SCOPED_TRACE(size);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        WriteVehicleCfg(cfg);
        fs::resize_file(game / "Cfg" / "Vehicle.cfg", size);

        RunResult r = Run();
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", "Red Line") + "\n***\tERROR: '" + VehicleCfgPath() +
                                "' is too large!\n" + kRefusedTail);
        ExpectOrderlyEnd(r);
        EXPECT_EQ(fs::file_size(game / "Cfg" / "Vehicle.cfg"), size);
        EXPECT_FALSE(HasBackup());
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
        ExpectNoSkinTree();
        fs::remove(game / "Cfg" / "Vehicle.cfg");
    }
}

}  // namespace
