// The native installer with the game in a real Wine prefix, made by Wine in
// this test run (one for each case: CTest runs the cases side by side): found through WINEPREFIX, its folder
// shown as the host path, the marker written into system.reg with every other
// byte kept (and read back by Wine), and system.reg left alone while the
// prefix's wineserver runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const std::string kSkinCfg = "[SKINAPPEND]\r\nName=Car1\r\nSkinName=Red\r\nSkinDirName=red\r\n";

class WinePrefixRun : public testing::Test {
protected:
    fs::path prefix;

    int Wine(const std::string& command) {
        const std::string line = "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " +
                                 command + " >/dev/null 2>&1";
        return std::system(line.c_str());
    }

    void MakePrefix() {
        if (std::system("command -v wine >/dev/null 2>&1") != 0) return;
        prefix = fs::absolute(std::string("wine-prefix-win64-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(prefix);
        Wine("wine reg add 'HKLM\\Software\\Tarnwick\\Gravelmax' /v Installpath /d 'C:\\Games\\Gravelmax' /reg:32");
        Wine("wineserver -w");
        fs::create_directories(prefix / "drive_c" / "Games" / "Gravelmax");
    }

    void SetUp() override {
        MakePrefix();
        if (prefix.empty()) GTEST_SKIP() << "wine is not installed: the prefix tests need it";
        WriteBytes(skin.path() / "Skin.cfg", kSkinCfg);
    }

    RunResult Install() {
        return RunProgram(SKININSTALL_EXE, skin.path(),
                          {{"WINEPREFIX", prefix.string()}, {"HOME", home.path().string()}, {"XDG_CONFIG_HOME", ""}});
    }

    ScratchDir skin;
    ScratchDir home;
};


TEST_F(WinePrefixRun, FindsTheGameAndWritesTheMarkerIntoSystemReg) {
    const std::string before = ReadBytes(prefix / "system.reg");
    const RunResult run = Install();
    const std::string folder = (prefix / "drive_c/Games/Gravelmax").string();
    EXPECT_NE(run.output.find("\nGravelmax found:\t'" + folder + "'\n"), std::string::npos) << run.output;

    // Exactly one line more, right after the game's Installpath.
    const std::string installLine = "\"Installpath\"=\"C:\\\\Games\\\\Gravelmax\"\n";
    const std::size_t at = before.find(installLine);
    ASSERT_NE(at, std::string::npos);
    std::string expected = before;
    expected.insert(at + installLine.size(), "\"Brisqueval\"=\"IGEN :)\"\n");
    EXPECT_EQ(ReadBytes(prefix / "system.reg"), expected);

    const std::string query = "WINEPREFIX='" + prefix.string() +
                              "' WINEDEBUG=-all wine reg query 'HKLM\\Software\\Tarnwick\\Gravelmax' /v Brisqueval /reg:32 "
                              "2>/dev/null | grep -q 'IGEN :)'";
    EXPECT_EQ(std::system(query.c_str()), 0);
    Wine("wineserver -w");
}

TEST_F(WinePrefixRun, LeavesSystemRegAloneWhileTheWineserverRuns) {
    ASSERT_EQ(Wine("wineserver -p"), 0);
    const std::string before = ReadBytes(prefix / "system.reg");
    struct stat old {};
    ASSERT_EQ(::stat((prefix / "system.reg").c_str(), &old), 0);
    const RunResult run = Install();
    EXPECT_NE(run.output.find("\nGravelmax found:\t'"), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(prefix / "system.reg"), before);
    // Not even replaced by a file of the same bytes.
    struct stat now {};
    ASSERT_EQ(::stat((prefix / "system.reg").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino);
    Wine("wineserver -k");
    Wine("wineserver -w");
}

}  // namespace
