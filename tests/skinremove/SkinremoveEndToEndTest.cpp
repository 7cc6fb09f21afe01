// End-to-end runs of the built skin remover, alone and together with the
// built installer.
//
// Each test lays out the installer tests' scratch world (a skin folder, a
// game folder, a registry file naming it), runs skinremove (and skininstall
// where the test says so) in the skin folder, and compares what it printed,
// its exit code, the vehicle configuration and its backup, every file and
// folder below the game's Car folder and the registry file byte for byte.
#include "HostHelpers.h"
#include "RemoverFixture.h"

using namespace removertest;

namespace {

// ---------------------------------------------------------------------------
// Install, remove, install again

struct RoundTripCase {
    const char* label;
    std::string car, skin, dir;        // Skin.cfg
    std::string carDir, skinDir;       // the folders the skin lands in
    std::vector<std::string> cfg;      // the sections, already in the normalised form
};

// On a normalised configuration: the remover gives back the configuration
// byte for byte, removes the skin's two folders and nothing else (other
// skins' files and the folders above stay), and the installer then takes the
// same skin again.
TEST_F(Remover, InstallRemoveInstallAgain) {
    const RoundTripCase cases[] = {
        {"Big Truck / Red Line", "Big Truck", "Red Line", "red line", "Big_Truck", "red_line",
         {Section(0, CarKeys("Sprinter", "White", "white", "1")),
          Section(1, CarKeys("Big Truck", "Blue,Green", "blue,green", "2"))}},
        {"monster truck / Gold", "monster truck", "Gold", "gold_flames", "monster_truck", "gold_flames",
         {Section(0, CarKeys("Buggy", "Red,Blue", "red,blue", "1")),
          Section(1, CarKeys("Monster Truck", "Black", "black", "2"))}},
        {"car named twice, once with empty lists", "Big Truck", "Red Line", "red line", "Big_Truck", "red_line",
         {Section(0, CarKeys("Big Truck", "Blue", "blue", "1")), Section(1, CarKeys("Buggy", "Red", "red", "2")),
          Section(2, CarKeys("BIG TRUCK", "", "", "3"))}},
        {"eight skins", "Big Truck", "Red Line", "red line", "Big_Truck", "red_line",
         {Section(0, CarKeys("Big Truck", Items("C", 8), Items("d", 8), "1"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(c.car, c.skin, c.dir);
        const Bytes cfg = JoinSections(c.cfg);
        WriteVehicleCfg(cfg);
        // Another skin of the same car, and a file of the car's own.
        PlaceSkinFiles(c.carDir, "blue");
        WriteBytes(game / "Car" / c.carDir / "Single" / "txt" / "t9.tex", "the car's own");
        const auto treeBefore = CarTree();

        RunResult install = Run();
        ASSERT_EQ(install.output,
                  Head(install.output, c.car, c.skin) + kUpdated + CopyLines() + InstalledTail(c.skin));
        const Bytes installed = VehicleCfg();
        ASSERT_NE(installed, cfg);

        const Bytes regBefore = ReadBytes(registry);
        RunResult r = Remove();
        EXPECT_EQ(r.output, RemoverHead(r.output, c.car, c.skin) + kUpdated + RemoveLines() + RemovedTail(c.skin));
        ExpectRemoverEnd(r, regBefore);
        EXPECT_EQ(VehicleCfg(), cfg);
        EXPECT_EQ(VehicleOld(), installed);
        EXPECT_FALSE(fs::exists(SkinFolder(c.carDir, c.skinDir, true)));
        EXPECT_FALSE(fs::exists(SkinFolder(c.carDir, c.skinDir, false)));
        EXPECT_EQ(CarTree(), treeBefore);

        RunResult again = Run();
        EXPECT_EQ(again.output, Head(again.output, c.car, c.skin) + kUpdated + CopyLines() + InstalledTail(c.skin));
        EXPECT_EQ(VehicleCfg(), installed);
        ExpectSkinTree(c.carDir, c.skinDir);
    }
}

// ---------------------------------------------------------------------------
// How the lists of a car that lists the skin change

struct EditCase {
    const char* label;
    std::string color, dirName;        // the car's lists before
    std::string newColor, newDirName;  // and after
};

// The skin listed by hand (its folders missing): the lists lose exactly the
// skin, every missing file is "[OK]", and no folder is made.
TEST_F(Remover, TakesTheSkinOutOfTheLists) {
    const EditCase cases[] = {
        {"the only skin", "Red Line", "red_line", "", ""},
        {"after an empty item", ",Red Line", ",red_line", "", ""},
        {"the first of two", "Red Line,Blue,Red Line", "red_line,blue,red_line", "Blue,Red Line", "blue,red_line"},
        {"colour letter case counts", "red line,Red Line", "x,red_line", "red line", "x"},
        {"directory letter case does not", "Blue,Red Line", "blue,RED_LINE", "Blue", "blue"},
        {"ten skins lose one", Items("C", 5) + ",Red Line," + Items("E", 4), Items("d", 5) + ",red_line," + Items("e", 4),
         Items("C", 5) + "," + Items("E", 4), Items("d", 5) + "," + Items("e", 4)},
        {"blanks and empty items kept", " Blue ,Red Line,, Green", "blue ,red_line,, green", " Blue ,, Green",
         "blue ,, green"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(kCar, kSkin, "red line");
        const std::string car0 = Section(0, CarKeys("Buggy", "Red Line", "red_line", "1"));
        const Bytes cfg = JoinSections({car0, Section(1, CarKeys(kCar, c.color, c.dirName, "2"))});
        WriteVehicleCfg(cfg);
        const Bytes regBefore = ReadBytes(registry);

        RunResult r = Remove();
        EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
        ExpectRemoverEnd(r, regBefore);
        EXPECT_EQ(VehicleCfg(), JoinSections({car0, Section(1, CarKeys(kCar, c.newColor, c.newDirName, "2"))}));
        EXPECT_EQ(VehicleOld(), cfg);
        EXPECT_FALSE(fs::exists(game / "Car"));
    }
}

// Every car that names the skin's car loses the skin, and its files go once.
TEST_F(Remover, SkinListedOnTwoMatchingCars) {
    WriteSkin(kCar, kSkin, "red line");
    const std::string car1 = Section(1, CarKeys("Buggy", "Red Line", "red_line", "2"));
    const Bytes cfg = JoinSections({Section(0, CarKeys(kCar, "Blue,Red Line", "blue,red_line", "1")), car1,
                                    Section(2, CarKeys("BIG TRUCK", "Red Line", "Red_Line", "3"))});
    WriteVehicleCfg(cfg);
    PlaceSkinFiles("Big_Truck", "red_line");
    PlaceSkinFiles("Buggy", "red_line");
    const Bytes regBefore = ReadBytes(registry);

    RunResult r = Remove();
    EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
    ExpectRemoverEnd(r, regBefore);
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue", "blue", "1")), car1,
                                          Section(2, CarKeys("BIG TRUCK", "", "", "3"))}));
    EXPECT_EQ(VehicleOld(), cfg);
    std::map<std::string, Bytes> left = CarTree();
    for (const char* part : {"Single", "Multi"}) EXPECT_EQ(left.count("Car/Big_Truck/" + std::string(part) + "/txt/"), 1u);
    EXPECT_EQ(left.count("Car/Big_Truck/Single/txt/red_line/"), 0u);
    EXPECT_EQ(left.count("Car/Buggy/Single/txt/red_line/t9.tex"), 1u);  // another car's skin stays
}

// ---------------------------------------------------------------------------
// Refusals: nothing of the game is written

struct RefusalCase {
    const char* label;
    std::optional<std::vector<std::string>> cfg;  // none: no Vehicle.cfg
    std::string error;
};

TEST_F(Remover, RefusalsLeaveTheGameAsItWas) {
    const std::string notOn = "\n***\tERROR: the 'Red Line' skin is not installed on the 'Big Truck' car!\n";
    const std::string otherDir =
        "\n***\tERROR: the 'Red Line' skin is listed with the 'red_flames' skin directory, not 'red_line'!\n";
    const std::string buggy = Section(0, CarKeys("Buggy", "Red Line", "red_line", "1"));
    auto bigTruck = [](int index, const std::string& color, const std::string& dirs) {
        return Section(index, CarKeys("Big Truck", color, dirs, std::to_string(index)));
    };
    const RefusalCase cases[] = {
        {"no Vehicle.cfg", std::nullopt, "\n***\tERROR: '" + VehicleCfgPath() + "' not found\n"},
        {"car not found (the file is not even rewritten in the normal form)",
         std::vector<std::string>{"; cars\r\n[Car0]\r\nName=Buggy\r\nColor=Red Line\r\nDirName=red_line\r\n"},
         "\n***\tERROR: 'Big Truck' car not found!\n"},
        {"skin not on the car", std::vector<std::string>{buggy, bigTruck(1, "Blue,Green", "blue,green")}, notOn},
        {"colour letter case counts", std::vector<std::string>{buggy, bigTruck(1, "red line", "red_line")}, notOn},
        {"listed with another directory",
         std::vector<std::string>{buggy, bigTruck(1, "Blue,Red Line", "blue,red_flames")}, otherDir},
        {"unequal lengths come before the search",
         std::vector<std::string>{buggy, bigTruck(1, "Red Line,Blue", "red_line")},
         "\n***\tERROR: the number of Color's not equal with the number of DirName !"},
        {"more than 100 items", std::vector<std::string>{buggy, bigTruck(1, "Red Line," + Items("C", 100),
                                                                         "red_line," + Items("d", 100))},
         "\n***\tERROR: the 'Color' list of the car holds more than 100 items!\n"},
        {"an item over 255 characters",
         std::vector<std::string>{buggy, bigTruck(1, "Red Line", "red_line," + std::string(256, 'd'))},
         "\n***\tERROR: an item of the 'DirName' list of the car is longer than 255 characters!\n"},
        {"a later car refuses", std::vector<std::string>{bigTruck(0, "Red Line", "red_line"), bigTruck(1, "Blue", "blue")},
         notOn},
        {"the first refusing car decides",
         std::vector<std::string>{bigTruck(0, "Red Line", "red_flames"), bigTruck(1, "Blue", "blue")}, otherDir},
        // Names are matched whole: a name that begins another, or that another
        // begins, is not it.
        {"only a car whose name the skin's car begins",
         std::vector<std::string>{Section(0, CarKeys("Big Truck Long", "Red Line", "red_line"))},
         "\n***\tERROR: 'Big Truck' car not found!\n"},
        {"only a car whose name begins the skin's car", std::vector<std::string>{Section(0, CarKeys("Big", "Red Line", "red_line"))},
         "\n***\tERROR: 'Big Truck' car not found!\n"},
        {"a directory that the skin's folder begins", std::vector<std::string>{buggy, bigTruck(1, "Red Line", "red_line_2")},
         "\n***\tERROR: the 'Red Line' skin is listed with the 'red_line_2' skin directory, not 'red_line'!\n"},
        {"a directory that begins the skin's folder", std::vector<std::string>{buggy, bigTruck(1, "Red Line", "red")},
         "\n***\tERROR: the 'Red Line' skin is listed with the 'red' skin directory, not 'red_line'!\n"},
        // The folder another skin lists in another letter case is the same
        // folder: that skin's files are not deleted.
        {"another skin lists the folder in another letter case",
         std::vector<std::string>{buggy, bigTruck(1, "Stripes,Red Line", "RED_LINE,red_line")},
         "\n***\tERROR: the 'red_line' skin directory is listed for another skin too!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin(kCar, kSkin, "red line");
        if (c.cfg) WriteVehicleCfg(JoinSections(*c.cfg));
        PlaceSkinFiles("Big_Truck", "red_line");
        const auto treeBefore = CarTree();
        const Bytes regBefore = ReadBytes(registry);

        RunResult r = Remove();
        EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + c.error + kNotRemovedTail);
        ExpectRemoverEnd(r, regBefore);
        if (c.cfg) EXPECT_EQ(VehicleCfg(), JoinSections(*c.cfg));
        else EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.cfg"));
        EXPECT_FALSE(HasBackup());
        EXPECT_EQ(CarTree(), treeBefore);
    }
}

// The registry's two refusals close the run at once; the remover writes
// nothing to the registry, nor anywhere else.
TEST_F(Remover, GameNotFoundEndsAtOnceAndWritesNothing) {
    const std::pair<Bytes, std::string> cases[] = {
        {"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n\"Installpath\"=\"/nowhere\"\r\n\r\n",
         "\n***\tERROR: Gravelmax not installed!\n"},
        {"REGEDIT4\r\n\r\n[" + std::string(kGameKey) + "]\r\n\"Installpath\"=\"\"\r\n\r\n",
         "\n***\tERROR: Gravelmax's folder in the registry can't be used!\n"},
        {"REGEDIT4\r\n\r\n[" + std::string(kGameKey) + "]\r\n\"Brisqueval\"=\"IGEN :)\"\r\n\r\n",
         "\n***\tERROR: Gravelmax not installed!\n"},
    };
    WriteSkin(kCar, kSkin, "red line");
    WriteVehicleCfg(JoinSections({Section(0, CarKeys(kCar, "Red Line", "red_line"))}));
    for (const auto& [registryText, error] : cases) {
        SCOPED_TRACE(error);
        WriteBytes(registry, registryText);
        const auto before = ScratchTree();

        RunResult r = Remove();
        EXPECT_EQ(r.output, Banner(r.output, kRemoverTitle) + error + "\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// A Skin.cfg naming a folder outside the car is refused before anything is
// looked at, even when Vehicle.cfg lists that folder (a hand edit): the
// skin files it would reach stay.
TEST_F(Remover, HostileSkinFolderDeletesNothing) {
    const std::string escape = "..\\..\\..\\..\\..\\outside";  // from the skin folder up to the scratch root
    WriteSkin(kCar, kSkin, escape);
    WriteVehicleCfg(JoinSections({Section(0, CarKeys(kCar, "Red Line", escape))}));
    PlaceSkinFiles("Big_Truck", "blue");  // the car's folders exist, so the way up is open
    fs::create_directories(root / "outside");
    for (const char* f : kSkinFiles) WriteBytes(root / "outside" / f, "not the game's");
    const auto before = ScratchTree();

    RunResult r = Remove();
    EXPECT_EQ(r.output, Banner(r.output, kRemoverTitle) + "SkinFile:\t'Skin.cfg'" +
                            "\n\n***\tERROR: 'SkinDirName' key in Skin.cfg skin file is not a valid folder name!\n");
    EXPECT_EQ(r.exitCode, kFatalExitCode);
    EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
}

// The installer's early ends: exit code -1, nothing written anywhere.
TEST_F(Remover, EarlyEndsOfTheInstallerEndItToo) {
    const Bytes cfg = JoinSections({Section(0, CarKeys(kCar, "Red Line", "red_line"))});
    const Bytes shortTable = ArchiveBuilder().Add("a.txt", "x").Add("b.txt", "y").TruncateTo(28 + 200).Build();
    struct Case {
        const char* label;
        std::optional<Bytes> skinCfg;  // none: no Skin.cfg
        bool damagedArchive;
        std::string tail;              // after the banner
    } const cases[] = {
        {"no Skin.cfg", std::nullopt, false, "SkinFile:\t'Skin.cfg'\n\n***\tERROR: 'Skin.cfg' file not found!\n"},
        {"SkinDirName missing", Bytes("[SKINAPPEND]\r\nName=Big Truck\r\nSkinName=Red Line\r\n"), false,
         "SkinFile:\t'Skin.cfg'\n\n***\tERROR: Wrong 'SkinDirName' key in Skin.cfg skin file !\n"},
        {"damaged Game.cod", SkinCfg(kCar, kSkin, "red line"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        fs::remove(work / "Skin.cfg");
        if (c.skinCfg) WriteBytes(work / "Skin.cfg", *c.skinCfg);
        if (c.damagedArchive) WriteBytes(game / "Game.cod", shortTable);
        WriteVehicleCfg(cfg);
        PlaceSkinFiles("Big_Truck", "red_line");
        const auto treeBefore = CarTree();
        const Bytes regBefore = ReadBytes(registry);

        RunResult r = Remove();
        ExpectEarlyEnd(r, Banner(r.output, kRemoverTitle) + c.tail, regBefore, cfg);
        EXPECT_EQ(CarTree(), treeBefore);
    }
}

// ---------------------------------------------------------------------------
// The files

// Only the nine rows' names go, each from its own folder: a file of the
// player's own keeps the folder, and a skin file's name in the other folder
// (the multi folder takes no .tga) is not the skin's. Files already missing
// are "[OK]".
TEST_F(Remover, FilesOfThePlayersOwnStayWithTheirFolder) {
    ListedAndInPlace("Blue,Red Line", "blue,red_line");
    const fs::path single = SkinFolder("Big_Truck", "red_line", true);
    const fs::path multi = SkinFolder("Big_Truck", "red_line", false);
    fs::remove(single / "t10.tex");
    fs::remove(multi / "t11.tex");
    WriteBytes(single / "notes.txt", "my notes");
    WriteBytes(multi / "t9.tex.big.tga", "not the skin's");
    fs::create_directories(single / "drafts");
    WriteBytes(single / "drafts" / "t9.tex", "a draft");

    RunResult r = Remove();
    EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue", "blue"))}));
    const std::map<std::string, Bytes> expected = {
        {"Car/Big_Truck/", ""},
        {"Car/Big_Truck/Single/", ""},
        {"Car/Big_Truck/Single/txt/", ""},
        {"Car/Big_Truck/Single/txt/red_line/", ""},
        {"Car/Big_Truck/Single/txt/red_line/notes.txt", "my notes"},
        {"Car/Big_Truck/Single/txt/red_line/drafts/", ""},
        {"Car/Big_Truck/Single/txt/red_line/drafts/t9.tex", "a draft"},
        {"Car/Big_Truck/Multi/", ""},
        {"Car/Big_Truck/Multi/txt/", ""},
        {"Car/Big_Truck/Multi/txt/red_line/", ""},
        {"Car/Big_Truck/Multi/txt/red_line/t9.tex.big.tga", "not the skin's"},
    };
    EXPECT_EQ(CarTree(), expected);
}

// A skin file that cannot be deleted (here a folder stands at its name): its
// row fails, the others go, the configuration stays without the skin, and
// the folder keeps what is left.
TEST_F(Remover, UndeletableFileIsReported) {
    const Bytes cfg = ListedAndInPlace("Red Line,Blue", "red_line,blue");
    const fs::path single = SkinFolder("Big_Truck", "red_line", true);
    fs::remove(single / "t10.tex.big.tga");
    fs::create_directories(single / "t10.tex.big.tga");
    WriteBytes(single / "t10.tex.big.tga" / "inside", "kept");

    RunResult r = Remove();
    EXPECT_EQ(r.output,
              RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines({"single/t10.tex.big.tga"}) + kFilesLeftTail);
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue", "blue"))}));
    EXPECT_EQ(VehicleOld(), cfg);
    std::map<std::string, Bytes> left = CarTree();
    EXPECT_EQ(left.count("Car/Big_Truck/Single/txt/red_line/t10.tex.big.tga/inside"), 1u);
    EXPECT_EQ(left.count("Car/Big_Truck/Single/txt/red_line/t9.tex"), 0u);
    EXPECT_EQ(left.count("Car/Big_Truck/Multi/txt/red_line/"), 0u);
    EXPECT_EQ(left.count("Car/Big_Truck/Multi/txt/"), 1u);
}

// A read-only skin file is never deleted (on Windows by the host, on POSIX by
// the file layer's own rule, which holds for an administrator too).
TEST_F(Remover, ReadOnlyFileIsReportedAndKept) {
    ListedAndInPlace("Red Line", "red_line");
    const fs::path multi = SkinFolder("Big_Truck", "red_line", false);
    fs::remove(multi / "t9.tex");
    fs::remove(multi / "t10.tex");
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(multi / "t11.tex", writable, fs::perm_options::remove);
    struct Restore {  // so the scratch folder can go
        fs::path file;
        ~Restore() {
            std::error_code ec;
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    } restore{multi / "t11.tex"};

    RunResult r = Remove();
    EXPECT_EQ(r.output,
              RemoverHead(r.output, kCar, kSkin) + kUpdated + RemoveLines({"multi/t11.tex"}) + kFilesLeftTail);
    EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "", ""))}));
    EXPECT_TRUE(ReadBytes(multi / "t11.tex") == SkinFileData("t11.tex", "red_line"));
    EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", true)));
}

// ---------------------------------------------------------------------------
// One run per game at a time

// While another run holds the game's lock, the remover and the installer
// (started together, so one 10 s wait covers both) each wait for it, then
// refuse without touching anything, the holder's "vehicle.tmp" in each skin
// folder included. The registry afterwards: as before, plus the installer's
// marker (the remover writes nothing there).
std::vector<std::string> RegistryLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::string key;
    ParseRegText(
        ReadBytes(file), [&](const std::string& k) { key = k; },
        [&](const std::string& name, const std::string& value) { lines.push_back(key + "|" + name + "=" + value); });
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(Remover, BothProgramsWaitForTheGameLockThenRefuse) {
    const fs::path other = root / "skin2";
    fs::create_directories(other);
    WriteBytes(other / "Skin.cfg", SkinCfg(kCar, "Night", "night"));
    for (const char* f : kSkinFiles) WriteBytes(other / f, SkinFileData(f));
    const Bytes cfg = ListedAndInPlace("Red Line", "red_line");
    const auto treeBefore = CarTree();
    std::vector<std::string> registryAfter = RegistryLines(registry);
    registryAfter.push_back(std::string(kGameKey) + "|Brisqueval=IGEN :)");
    std::sort(registryAfter.begin(), registryAfter.end());
    const Bytes otherTemp = "another run's new configuration\r\n";
    WriteBytes(work / "vehicle.tmp", otherTemp);
    WriteBytes(other / "vehicle.tmp", otherTemp);
    LockRefusal refusal = LockRefusal::None;
    FolderLock* lock = LockFolder((game / "Cfg").string().c_str(), 0, refusal);
    ASSERT_NE(lock, nullptr);

    const std::vector<RunResult> r = RunTogetherWithRegistryFile(
        std::vector<std::string>{SKINREMOVE_EXE, SKININSTALL_EXE}, {work, other}, registry, {kGameKey});
    UnlockFolder(lock);
    EXPECT_EQ(r[0].output, RemoverHead(r[0].output, kCar, kSkin) +
                               "\n***\tERROR: another skin installation is running on this game!\n" + kNotRemovedTail);
    EXPECT_EQ(r[1].output, Head(r[1].output, kCar, "Night") +
                               "\n***\tERROR: another skin installation is running on this game!\n" + kRefusedTail);
    EXPECT_EQ(r[0].exitCode, 0);
    EXPECT_EQ(r[1].exitCode, 0);
    EXPECT_GE(r[0].elapsedMs, 9500);
    EXPECT_GE(r[1].elapsedMs, 9500);
    EXPECT_EQ(RegistryLines(registry), registryAfter);
    EXPECT_EQ(ReadBytes(work / "vehicle.tmp"), otherTemp);
    EXPECT_EQ(ReadBytes(other / "vehicle.tmp"), otherTemp);
    EXPECT_EQ(VehicleCfg(), cfg);
    EXPECT_FALSE(HasBackup());
    EXPECT_EQ(CarTree(), treeBefore);
}

// A remover and an installer started together on one car, again and again:
// both end as if run one after the other, in either order. The lists end
// without the removed skin and with the installed one whichever ran first,
// and the backup is the whole configuration the second run found.
TEST_F(Remover, RemoverAndInstallerAtOnceBothFinish) {
    const fs::path other = root / "skin2";
    const std::string car0 = Section(0, CarKeys("Buggy", "Red", "red", "1"));
    auto cfgWith = [&](const std::string& colours, const std::string& dirs) {
        return JoinSections({car0, Section(1, CarKeys(kCar, colours, dirs, "2"))});
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        FreshGame();
        fs::remove_all(other);
        fs::create_directories(other);
        WriteSkin(kCar, "Night", "night");
        for (const auto& e : fs::directory_iterator(work)) fs::copy_file(e.path(), other / e.path().filename());
        WriteBytes(work / "Skin.cfg", SkinCfg(kCar, kSkin, "red line"));
        WriteVehicleCfg(cfgWith("Blue,Red Line", "blue,red_line"));
        PlaceSkinFiles("Big_Truck", "red_line");

        const std::vector<RunResult> r = RunTogetherWithRegistryFile(std::vector<std::string>{SKINREMOVE_EXE, SKININSTALL_EXE},
                                                                     {work, other}, registry, {kGameKey});
        EXPECT_EQ(r[0].output, RemoverHead(r[0].output, kCar, kSkin) + kUpdated + RemoveLines() + RemovedTail(kSkin));
        EXPECT_EQ(r[1].output, Head(r[1].output, kCar, "Night") + kUpdated + CopyLines() + InstalledTail("Night"));
        EXPECT_EQ(r[0].exitCode, 0);
        EXPECT_EQ(r[1].exitCode, 0);
        EXPECT_EQ(VehicleCfg(), cfgWith("Blue,Night", "blue,night"));
        const Bytes backup = VehicleOld();
        EXPECT_TRUE(backup == cfgWith("Blue", "blue") || backup == cfgWith("Blue,Red Line,Night", "blue,red_line,night"))
            << "Vehicle.old:\n" << backup;
        EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", true)));
        EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", "red_line", false)));
        EXPECT_TRUE(fs::exists(SkinFolder("Big_Truck", "night", true) / "t9.tex"));
        EXPECT_FALSE(fs::exists(work / "vehicle.tmp"));
        EXPECT_FALSE(fs::exists(other / "vehicle.tmp"));
        EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
    }
}

}  // namespace
