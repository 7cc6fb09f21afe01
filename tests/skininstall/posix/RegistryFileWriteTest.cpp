// The registry file as the installer's closing writes its marker there: the
// file keeps its mode, and a write that fails leaves the file as it was and
// no temporary file beside it.
#include <sys/stat.h>

#include "InstallerFixture.h"
#include "PosixRun.h"

using namespace installertest;

namespace {

TEST_F(Installer, TheRegistryFileKeepsItsMode) {
    const Bytes cfg = JoinSections({Section(0, CarKeys("Buggy", "Blue", "blue"))});
    for (const mode_t mode : {mode_t{0644}, mode_t{0640}, mode_t{0600}}) {
        SCOPED_TRACE(mode);
        FreshGame();
        WriteSkin("Big Truck", "Red Line", "red line");
        WriteVehicleCfg(cfg);
        WriteRegistry(game.string());
        ASSERT_EQ(::chmod(registry.c_str(), mode), 0);

        RunResult r = Run();
        EXPECT_EQ(r.output,
                  Head(r.output, "Big Truck", "Red Line") + "\n***\tERROR: 'Big Truck' car not found!\n" + kRefusedTail);
        EXPECT_EQ(Marker(), std::optional<std::string>("IGEN :)"));
        struct stat st {};
        ASSERT_EQ(::stat(registry.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// The registry file is far larger than the run may write (a file size
// limit, as a full disk would), the configuration far smaller: the marker's
// write fails, and the registry file stays byte for byte, alone in its folder.
TEST_F(Installer, AFailedRegistryWriteLeavesNoTemporaryFile) {
    WriteSkin("Big Truck", "Red Line", "red line");
    WriteVehicleCfg(JoinSections({Section(0, CarKeys("Buggy", "Blue", "blue"))}));
    WriteBytes(registry, ReadBytes(registry) + "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"Padding\"=\"" +
                             std::string(16 * 1024, 'p') + "\"\r\n\r\n");
    const Bytes before = ReadBytes(registry);

    RunResult r =
        RunProgramWithFileSizeLimit(SKININSTALL_EXE, work, {{"SKINKIT_REGISTRY", registry.string()}}, 8 * 1024);
    EXPECT_EQ(r.output,
              Head(r.output, "Big Truck", "Red Line") + "\n***\tERROR: 'Big Truck' car not found!\n" + kRefusedTail);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(registry), before);
    std::set<std::string> entries;
    for (const auto& e : fs::directory_iterator(root.path())) entries.insert(e.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"game", "registry.reg", "skin"}));
}

}  // namespace
