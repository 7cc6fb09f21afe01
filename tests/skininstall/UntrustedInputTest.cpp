// The installer against skin descriptions and registry values made by
// somebody else: names that would break the vehicle configuration's lists or
// sections, names that are no single folder below the game (separators,
// "..", device names), and a game folder value that cannot be used. Each run
// is checked byte for byte on the console, by its exit code, and by the whole
// scratch tree: a refused run changes nothing at all, an accepted one only
// the game's Car folder, its configuration and the registry marker.
#include "InstallerFixture.h"

using namespace installertest;

namespace {

class UntrustedInput : public Installer {
protected:
    void SetUp() override {
        // Six folders deep, so that a name climbing out of the car's skin
        // folder with ".." would still land inside the scratch tree, where
        // the check of the whole tree sees it.
        game = root / "deep" / "a" / "b" / "c" / "d" / "e" / "game";
        Installer::SetUp();
    }

    // Every path a run changed lies below the game's Car folder, or is the
    // configuration, its backup or the registry file.
    void ExpectChangesOnlyInTheGame(const std::map<std::string, Bytes>& before, Here at = Here::current()) const {
        SKINKIT_TRACE_CALLER(at);
        const std::string car = fs::relative(game / "Car", root.path()).generic_string();
        const std::set<std::string> files = {fs::relative(game / "Cfg" / "Vehicle.cfg", root.path()).generic_string(),
                                             fs::relative(game / "Cfg" / "Vehicle.old", root.path()).generic_string(),
                                             fs::relative(registry, root.path()).generic_string()};
        for (const std::string& at : ChangedSince(before))
            EXPECT_TRUE(files.count(at) || at == car || at.rfind(car + "/", 0) == 0) << "changed: " << at;
    }
};

std::string MayNotHold(const std::string& key, char c) {
    return "\n\n***\tERROR: '" + key + "' key in Skin.cfg skin file may not hold '" + std::string(1, c) + "'!\n";
}
std::string NotAFolder(const std::string& key) {
    return "\n\n***\tERROR: '" + key + "' key in Skin.cfg skin file is not a valid folder name!\n";
}

struct DescriptionCase {
    const char* label;
    std::string name, skin, dir;
    std::string error;  // empty: accepted and installed
};

TEST_F(UntrustedInput, HostileSkinDescriptions) {
    const std::string cafe = "Caf\xe9 Noir";
    const DescriptionCase cases[] = {
        // The lists and sections of the vehicle configuration.
        {"'[' in the skin name", "Big Truck", "Red Line [v2]", "red line", MayNotHold("SkinName", '[')},
        {"a high byte before '['", "Big Truck", "Caf\xe9 [v2]", "cafe", MayNotHold("SkinName", '[')},
        {"a section header in the skin name", "Big Truck", "G[Car2]Name=x", "g", MayNotHold("SkinName", '[')},
        {"a key in the skin name", "Big Truck", "Gold;Weight=1", "gold", MayNotHold("SkinName", '=')},
        {"a comma in the skin name", "Big Truck", "Red,Line", "red", MayNotHold("SkinName", ',')},
        {"']' in the skin name", "Big Truck", "Red]", "red", MayNotHold("SkinName", ']')},
        {"a comma in the folder", "Big Truck", "Red", "red,line", MayNotHold("SkinDirName", ',')},
        {"the first breaker is named, before the folder check", "Big Truck", "Red", "a/b=c,d",
         MayNotHold("SkinDirName", '=')},
        {"over 255 characters comes first", "Big Truck", std::string(300, ','), "red",
         "\n\n***\tERROR: 'SkinName' key in Skin.cfg skin file is longer than 255 characters!\n"},
        // Folders outside the car, or another skin's folder under another spelling.
        {"climbing out of the game", "Big Truck", "Red", "..\\..\\..\\..\\..\\..\\escape", NotAFolder("SkinDirName")},
        {"./blue", "Big Truck", "Red", "./blue", NotAFolder("SkinDirName")},
        {"blue/", "Big Truck", "Red", "blue/", NotAFolder("SkinDirName")},
        {"blue\\", "Big Truck", "Red", "blue\\", NotAFolder("SkinDirName")},
        {"BLUE/.", "Big Truck", "Red", "BLUE/.", NotAFolder("SkinDirName")},
        {"blue.", "Big Truck", "Red", "blue.", NotAFolder("SkinDirName")},
        {"a blank and a dot", "Big Truck", "Red", "blue .", NotAFolder("SkinDirName")},
        {".", "Big Truck", "Red", ".", NotAFolder("SkinDirName")},
        {"..", "Big Truck", "Red", "..", NotAFolder("SkinDirName")},
        {"a drive", "Big Truck", "Red", "C:red", NotAFolder("SkinDirName")},
        {"wildcards", "Big Truck", "Red", "red*", NotAFolder("SkinDirName")},
        {"a question mark", "Big Truck", "Red", "red?", NotAFolder("SkinDirName")},
        {"a quote", "Big Truck", "Red", "red\"", NotAFolder("SkinDirName")},
        {"angle brackets", "Big Truck", "Red", "<red>", NotAFolder("SkinDirName")},
        {"a bar", "Big Truck", "Red", "red|blue", NotAFolder("SkinDirName")},
        {"a tab", "Big Truck", "Red", "red\tline", NotAFolder("SkinDirName")},
        {"a control byte", "Big Truck", "Red", "red\x01", NotAFolder("SkinDirName")},
        {"CON", "Big Truck", "Red", "CON", NotAFolder("SkinDirName")},
        {"nul in lower case", "Big Truck", "Red", "nul", NotAFolder("SkinDirName")},
        {"Com1", "Big Truck", "Red", "Com1", NotAFolder("SkinDirName")},
        {"LPT9 with an extension", "Big Truck", "Red", "lpt9.txt", NotAFolder("SkinDirName")},
        {"AUX with two extensions", "Big Truck", "Red", "AUX.tar.gz", NotAFolder("SkinDirName")},
        {"PRN", "Big Truck", "Red", "prn", NotAFolder("SkinDirName")},
        {"the car's name: a separator", "Big/Truck", "Red", "red", NotAFolder("Name")},
        {"the car's name: a device", "con", "Red", "red", NotAFolder("Name")},
        {"the car's name: a trailing dot", "Big Truck.", "Red", "red", NotAFolder("Name")},
        {"the car's name is checked first", "..", "Red,Line", "CON", NotAFolder("Name")},
        {"the skin name before the folder", "Big Truck", "Red,Line", "CON", MayNotHold("SkinName", ',')},
        // Accepted.
        {"high bytes", "Big Truck", cafe, "caf\xe9 noir", ""},
        {"a dot inside", "Big Truck", "v1.2", "v1.2", ""},
        {"a device name's prefix", "Big Truck", "console", "console", ""},
        {"a device name with more", "Big Truck", "NUL_", "NUL_", ""},
        {"a device name and a blank", "Big Truck", "Con", "CON ", ""},
        {"COM10 and LPT10 are no devices", "COM10", "Lpt0", "LPT10.x", ""},
        {"the skin name may hold what no folder may", "Big Truck", "Red: *Line*? <\"|/\\>", "red line", ""},
    };
    const std::string car0 = Section(0, CarKeys("Big Truck", "Blue", "blue", "1"));
    const std::string car1 = Section(1, CarKeys("COM10", "Grey", "grey", "2"));
    const Bytes cfg = JoinSections({car0, car1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(c.name, c.skin, c.dir);
        WriteVehicleCfg(cfg);
        WriteRegistry(game.string());
        const auto before = ScratchTree();

        RunResult r = Run();
        if (!c.error.empty()) {
            EXPECT_EQ(r.output, Banner(r.output) + "SkinFile:\t'Skin.cfg'" + c.error);
            EXPECT_EQ(r.exitCode, kFatalExitCode);
            EXPECT_EQ(ChangedSince(before), std::set<std::string>());
            continue;
        }
        std::string dir = c.dir, carDir = c.name;
        std::replace(dir.begin(), dir.end(), ' ', '_');
        std::replace(carDir.begin(), carDir.end(), ' ', '_');
        EXPECT_EQ(r.output, Head(r.output, c.name, c.skin) + kUpdated + CopyLines() + InstalledTail(c.skin));
        ExpectOrderlyEnd(r);
        const bool first = c.name == "Big Truck";
        EXPECT_EQ(VehicleCfg(), JoinSections({first ? Section(0, CarKeys("Big Truck", "Blue," + c.skin, "blue," + dir, "1"))
                                                    : car0,
                                              first ? car1 : Section(1, CarKeys("COM10", "Grey," + c.skin, "grey," + dir, "2"))}));
        ExpectSkinTree(carDir, dir);
        ExpectChangesOnlyInTheGame(before);
    }
}

// The game's key is there, but its "Installpath" cannot name a folder: the
// run says so and closes as for a game that is not installed. Nothing is
// looked for or made at the root of the drive.
TEST_F(UntrustedInput, UnusableInstallpath) {
    struct Case {
        const char* label;
        std::string value;  // the value's line in the key; empty: no value
    };
    const Case cases[] = {
        {"missing", ""},
        {"empty", "\"Installpath\"=\"\""},
        {"256 characters", "\"Installpath\"=\"" + std::string(256, 'x') + "\""},
        {"a number", "\"Installpath\"=dword:00000043"},
        {"a backslash alone", "\"Installpath\"=\"\\\\\""},
    };
    const fs::path driveCfg = fs::absolute(work).root_path() / "Cfg";
    const bool driveCfgBefore = fs::exists(driveCfg);
    WriteSkin("Big Truck", "Red Line", "red line");
    WriteVehicleCfg(JoinSections({Section(0, CarKeys("Big Truck", "Blue", "blue"))}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(registry, "REGEDIT4\r\n\r\n[" + std::string(kGameKey) + "]\r\n" + c.value + (c.value.empty() ? "" : "\r\n") +
                                 "\"Other\"=\"kept\"\r\n\r\n");
        const auto before = ScratchTree();

        RunResult r = Run();
        EXPECT_EQ(r.output, Banner(r.output) + "\n***\tERROR: Gravelmax's folder in the registry can't be used!\n\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Marker(), std::optional<std::string>("IGEN :)"));
        EXPECT_EQ(RegistryValue(registry, kGameKey, "Other"), std::optional<std::string>("kept"));
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{"registry.reg"});
        EXPECT_EQ(fs::exists(driveCfg), driveCfgBefore);
    }
}

}  // namespace
