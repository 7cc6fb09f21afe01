// Wine prefixes: the game folder's Windows path as a host path (drives), and
// which prefixes the launchers' usual places hold (discovery, scratch HOME).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "wine/WineDrives.h"
#include "wine/WinePrefixes.h"

namespace fs = std::filesystem;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

namespace {

// A folder that counts as a prefix.
void MakePrefix(const fs::path& p) {
    // Discover counts a folder as a prefix only when it has both drive_c and system.reg; the
    // NoRegistry and NoDriveC folders in the last test each lack one and are not reported.
    fs::create_directories(p / "drive_c");
    WriteBytes(p / "system.reg", "WINE REGISTRY Version 2\n");
}

// HostPathOf turns a Windows path into a host path below the prefix, or "" when it cannot. One
// prefix serves every row, and only its dosdevices/d: link changes from row to row.
TEST(WineDrives, InstallpathForms) {
    ScratchDir dir;
    const std::string prefix = (dir.path() / "pfx").string();
    fs::create_directories(dir.path() / "pfx" / "dosdevices");
    fs::create_directories(dir.path() / "pfx" / "drive_c");
    fs::create_directories(dir.path() / "elsewhere");
    struct Row {
        const char* windows;
        bool dLink;
        // host is the exact text HostPathOf must return; the rows show drive letters in either
        // case, forward or doubled slashes, and a trailing separator all giving the same plain
        // form.
        std::string host;  // empty: unusable
    };
    // With "C:\\" in front this makes 263 characters, past the 255 that a path may have, so the
    // result must be "".
    const std::string longName(260, 'a');
    const Row rows[] = {
        {"C:\\", false, prefix + "/drive_c"},
        {"C:", false, prefix + "/drive_c"},
        {"c:\\games\\Gravelmax", false, prefix + "/drive_c/games/Gravelmax"},
        {"C:/Games//Gravelmax/", false, prefix + "/drive_c/Games/Gravelmax"},
        {"D:\\Games", true, (dir.path() / "elsewhere").string() + "/Games"},
        {"D:\\Games", false, ""},
        {"Z:\\home\\me\\Gravelmax", false, "/home/me/Gravelmax"},
        {"\\\\server\\share\\Gravelmax", false, ""},
        {"\\\\?\\C:\\Games", false, ""},
        {"Games", false, ""},
        {"C:Games", false, ""},
        {"C:\\Games\\..\\..\\etc", false, ""},
        {"1:\\Games", false, ""},
        {"", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.windows);
        SCOPED_TRACE(row.dLink ? "with d:" : "without d:");
        // Each row decides for itself whether d: exists, so the previous row's link is removed
        // first; fs::remove returns false rather than throwing when there is nothing to remove.
        fs::remove(dir.path() / "pfx" / "dosdevices" / "d:");
        // The relative target resolves from pfx/dosdevices: pfx/dosdevices/../../elsewhere is
        // dir/elsewhere. The expected path names that folder, not the link.
        if (row.dLink) fs::create_directory_symlink("../../elsewhere", dir.path() / "pfx" / "dosdevices" / "d:");
        EXPECT_EQ(winedrives::HostPathOf(prefix, row.windows), row.host);
    }
    SCOPED_TRACE("over 255 characters");
    // The trace is scoped to the test, so it still applies after the loop ends.
    EXPECT_EQ(winedrives::HostPathOf(prefix, "C:\\" + longName), "");
}

// No drive_c is created here, so the result can only come from following the c: link in
// dosdevices.
TEST(WineDrives, CLinkWinsOverDriveC) {
    ScratchDir dir;
    const std::string prefix = (dir.path() / "pfx").string();
    fs::create_directories(dir.path() / "pfx" / "dosdevices");
    fs::create_directories(dir.path() / "other");
    fs::create_directory_symlink(dir.path() / "other", dir.path() / "pfx" / "dosdevices" / "c:");
    EXPECT_EQ(winedrives::HostPathOf(prefix, "C:\\G"), (dir.path() / "other").string() + "/G");
}

// The prefix is relative to the scratch HOME. files pairs a path below HOME with its text, in
// which each "HOME" is replaced by the real scratch path.
struct Place {
    const char* launcher;
    std::string prefix;                                                  // below HOME
    std::vector<std::pair<std::string, std::string>> files;  // below HOME: text
};

// Each place gets its own empty scratch HOME, so the result must be exactly that one prefix. The
// rows with files show prefixes found only through a launcher's own list: Steam library folders,
// Lutris yml and Heroic json.
TEST(WinePrefixes, OnePrefixInEachLaunchersPlace) {
    const Place places[] = {
        {"plain Wine", ".wine", {}},
        {"Steam", ".local/share/Steam/steamapps/compatdata/4711/pfx", {}},
        {"Steam, a second library",
         "lib2/steamapps/compatdata/4711/pfx",
         {{".steam/steam/steamapps/libraryfolders.vdf",
           "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"HOME/.steam/steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t"
           "\"HOME/lib2\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"4711\"\t\t\"123\"\n\t\t}\n\t}\n}\n"}}},
        {"Steam, older library list", "lib3/steamapps/compatdata/9/pfx",
         {{".local/share/Steam/steamapps/libraryfolders.vdf", "\"LibraryFolders\"\n{\n\t\"1\"\t\t\"HOME/lib3\"\n}\n"}}},
        {"Flatpak Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/1/pfx", {}},
        {"Snap Steam", "snap/steam/common/.local/share/Steam/steamapps/compatdata/1/pfx", {}},
        {"Lutris yml", "Games/gravelmax",
         {{".config/lutris/games/gravelmax-123.yml", "game:\n  exe: x.exe\n  prefix: HOME/Games/gravelmax\nwine: {}\n"}}},
        {"Lutris yml, share folder, ~", "Games/g2",
         {{".local/share/lutris/games/g.yml", "game:\n  prefix: '~/Games/g2'\n"}}},
        {"Bottles", ".local/share/bottles/bottles/Gravelmax", {}},
        {"Flatpak Bottles", ".var/app/com.usebottles.bottles/data/bottles/bottles/G", {}},
        {"Heroic Prefixes/*", "Games/Heroic/Prefixes/Gravelmax", {}},
        {"Heroic Prefixes/*/pfx", "Games/Heroic/Prefixes/Gravelmax/pfx", {}},
        {"Heroic json", "elsewhere/proton/pfx",
         {{".config/heroic/GamesConfig/abc.json", "{\n  \"abc\": {\n    \"winePrefix\": \"HOME\\/elsewhere\\/proton\"\n  }\n}\n"}}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.launcher);
        ScratchDir home;
        const std::string h = home.path().string();
        MakePrefix(home.path() / place.prefix);
        for (auto [name, text] : place.files) {
            // The launchers' files hold absolute paths, so each HOME placeholder becomes the
            // scratch path before the file is written. In the Heroic row the escaped slashes
            // around it remain.
            for (std::size_t at; (at = text.find("HOME")) != std::string::npos;) text.replace(at, 4, h);
            fs::create_directories((home.path() / name).parent_path());
            WriteBytes(home.path() / name, text);
        }
        // The expected string is HOME and the relative prefix joined with "/", so Discover must
        // report the path as built here.
        const std::vector<std::string> expected = {h + "/" + place.prefix};
        EXPECT_EQ(wineprefixes::Discover(h), expected);
    }
}

TEST(WinePrefixes, NoneTwoInOrderAndFoldersThatAreNoPrefix) {
    ScratchDir home;
    const std::string h = home.path().string();
    // An empty HOME gives an empty list, not an error.
    EXPECT_TRUE(wineprefixes::Discover(h).empty());

    MakePrefix(home.path() / ".local/share/bottles/bottles/B");
    // .wine is made after the Bottles prefix but is listed first in the expected result, so the
    // order follows Discover's search, not the order of creation.
    MakePrefix(home.path() / ".wine");
    fs::create_directories(home.path() / ".local/share/bottles/bottles/NoRegistry/drive_c");
    fs::create_directories(home.path() / ".local/share/bottles/bottles/NoDriveC");
    WriteBytes(home.path() / ".local/share/bottles/bottles/NoDriveC/system.reg", "x");
    // The same prefix reached twice (a link) counts once, where first found.
    fs::create_directories(home.path() / ".local/share/Steam/steamapps/compatdata/7");
    // The Steam compatdata/7/pfx link reaches .wine again; only the .wine path appears, in first
    // place.
    fs::create_directory_symlink(home.path() / ".wine", home.path() / ".local/share/Steam/steamapps/compatdata/7/pfx");
    const std::vector<std::string> expected = {h + "/.wine", h + "/.local/share/bottles/bottles/B"};
    EXPECT_EQ(wineprefixes::Discover(h), expected);
}

}  // namespace
