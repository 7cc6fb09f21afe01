// A game in a folder the ANSI code page cannot spell, with the real
// programs: "<scratch>\Игры\Gravelmax" on a system whose code page has no
// Cyrillic, its Installpath written in UTF-16 as the game's installer would.
// The skin lands in that folder, is listed there and removed from it; skinnew
// makes a new folder of a Cyrillic name; the batch form takes skin folders
// of Cyrillic names. Every path the programs print shows one "?" for each
// character the code page lacks; the game's own names (Skin.cfg,
// Vehicle.cfg) stay bytes of the code page, "café" as 0xE9, and name the
// folder "café" on disk.
#include <windows.h>

#include <optional>

#include "RegistrySeed.h"
#include "RemoverFixture.h"
#include "WideRun.h"

using namespace removertest;

namespace {

const std::string kGameSubKey = "Software\\Tarnwick\\Gravelmax";
const std::string kListTitle = "---             Gravelmax Skin List v1.0              ---";
const std::string kNewTitle = "---              Gravelmax New Skin v1.0              ---";

// A path as the programs print it on a code page without Cyrillic (the
// scratch folder's own path is ASCII): "?" for each character beyond ASCII.
std::string Shown(const fs::path& path) {
    std::string shown;
    for (const wchar_t c : path.wstring()) shown += c < 0x80 ? static_cast<char>(c) : '?';
    return shown;
}

// A name of the game (bytes of the ANSI code page) as the host names it.
// Paths here are built from wide text only: a path made from narrow text
// takes each of its bytes as one character, while string() gives UTF-8.
std::wstring HostName(const std::string& gameName) {
    const int n = MultiByteToWideChar(CP_ACP, 0, gameName.data(), static_cast<int>(gameName.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, gameName.data(), static_cast<int>(gameName.size()), wide.data(), n);
    return wide;
}

const Bytes kStartCfg = JoinSections({Section(0, CarKeys(kCar, "Blue", "blue"))});

class WideGameFolder : public Remover {
protected:
    std::optional<std::string> marker;  // the kit's registry marker after the last run

    void SetUp() override {
        const UINT codePage = GetACP();
        if (codePage == 1251 || codePage == 866)
            GTEST_SKIP() << "the ANSI code page " << codePage << " spells Cyrillic: no path here shows \"?\"";
        game = root.path() / L"Игры" / L"Gravelmax";
        Remover::SetUp();
    }

    void TearDown() override { DeleteLocalMachineKey(kGameSubKey); }

    // program run in workDir with the game's Installpath stored in UTF-16
    // (the 32-bit view, as a 32-bit game installer leaves it), the key
    // cleared before and after.
    RunResult RunOnGame(const std::string& program, const fs::path& workDir,
                        const std::vector<std::wstring>& args = {}) {
        DeleteLocalMachineKey(kGameSubKey);
        SeedLocalMachineWideString32(kGameSubKey, "Installpath", game.wstring());
        RunResult r = RunProgramWide(program, workDir, {}, args);
        marker = ReadLocalMachineString(kGameSubKey, "Brisqueval", RegistryView::View32);
        DeleteLocalMachineKey(kGameSubKey);
        return r;
    }

    std::string FoundLine() const { return "\nGravelmax found:\t'" + Shown(game) + "'\n"; }

    // The installer's or the remover's lines up to the update's own.
    std::string SkinHead(const std::string& skin) const {
        return "SkinFile:\t'Skin.cfg'\t( " + kCar + " / " + skin + " )\n" + FoundLine();
    }

    // Paths below the scratch root that a run changed outside the game folder.
    std::set<std::string> ChangedOutsideGame(const std::map<std::string, Bytes>& before) const {
        const std::string gameAt = fs::relative(game, root.path()).generic_string() + "/";
        std::set<std::string> outside;
        for (const std::string& at : ChangedSince(before))
            if (at.rfind(gameAt, 0) != 0) outside.insert(at);
        return outside;
    }

    // A skin folder for kCar / kSkin / "red line" at folder.
    void WriteSkinAt(const fs::path& folder) {
        fs::create_directories(folder);
        WriteBytes(folder / "Skin.cfg", SkinCfg(kCar, kSkin, "red line"));
        for (const char* f : kSkinFiles) {
            skinData[f] = SkinFileData(f);
            WriteBytes(folder / f, skinData[f]);
        }
    }
};

// ---------------------------------------------------------------------------
// Install, list, remove

struct SkinRow {
    const char* label;
    std::string skin;    // SkinName, bytes of the code page
    std::string dir;     // SkinDirName as Skin.cfg gives it
    std::string listed;  // the DirName item the installer writes, and the folder's name
};

TEST_F(WideGameFolder, InstallListAndRemoveInTheFolder) {
    const SkinRow rows[] = {
        {"an ASCII skin folder", kSkin, "red line", "red_line"},
        // The folder's name comes from the code page into the wide path.
        {"a skin folder of the code page (0xE9)", "Caf\xE9 Noir", "caf\xE9", "caf\xE9"},
    };
    for (const SkinRow& row : rows) {
        SCOPED_TRACE(row.label);
        FreshGame();
        WriteVehicleCfg(kStartCfg);
        WriteSkin(kCar, row.skin, row.dir);
        const Bytes withSkin = JoinSections({Section(0, CarKeys(kCar, "Blue," + row.skin, "blue," + row.listed))});
        const auto before = ScratchTree();

        RunResult r = RunOnGame(SKININSTALL_EXE, work);
        EXPECT_EQ(r.output, Banner(r.output) + SkinHead(row.skin) + kUpdated + CopyLines() + InstalledTail(row.skin));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(marker, std::optional<std::string>("IGEN :)"));
        EXPECT_EQ(VehicleCfg(), withSkin);
        ExpectSkinTree("Big_Truck", HostName(row.listed));
        EXPECT_EQ(ChangedOutsideGame(before), std::set<std::string>{});

        // Two folders no car lists, named in and outside the code page: shown
        // in the code page, "?" for each letter it lacks.
        const fs::path skins = game / "Car" / "Big_Truck" / "Single" / "txt";
        fs::create_directories(skins / L"\u0421\u0442\u0430\u0440\u0430\u044f");  // "Старая"
        fs::create_directories(skins / L"vieux_\u00e9");
        r = RunOnGame(SKINLIST_EXE, work);
        EXPECT_EQ(r.output, Banner(r.output, kListTitle) + FoundLine() + "\n" + kCar +
                                "\t2 of 9 skins\n\tBlue\tblue\t[9 of 9 files missing]\n\t" + row.skin + "\t" +
                                row.listed + "\t[OK]\n" +
                                "\nSkin folders that no car lists:\n\tCar\\Big_Truck\\Single\\txt\\vieux_\xE9\n"
                                "\tCar\\Big_Truck\\Single\\txt\\??????\n\n");
        EXPECT_EQ(r.exitCode, 0);

        r = RunOnGame(SKINREMOVE_EXE, work);
        EXPECT_EQ(r.output, Banner(r.output, kRemoverTitle) + SkinHead(row.skin) + kUpdated + RemoveLines() +
                                RemovedTail(row.skin));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(VehicleCfg(), kStartCfg);
        EXPECT_EQ(VehicleOld(), withSkin);
        EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", HostName(row.listed), true)));
        EXPECT_FALSE(fs::exists(SkinFolder("Big_Truck", HostName(row.listed), false)));
        EXPECT_EQ(ChangedOutsideGame(before), std::set<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// A line that shows a path: no Vehicle.cfg in the game folder

TEST_F(WideGameFolder, EachProgramShowsTheMissingConfigurationsPath) {
    struct ProgramRow {
        const char* program;
        std::string title;
        bool skinFile;  // the run reads Skin.cfg first
        std::vector<std::wstring> args;
        std::string tail;  // after the error line
        int exitCode;
    };
    const ProgramRow rows[] = {
        {SKININSTALL_EXE, kTitle, true, {}, kRefusedTail, 0},
        {SKINREMOVE_EXE, kRemoverTitle, true, {}, kNotRemovedTail, 0},
        {SKINLIST_EXE, kListTitle, false, {}, "\n", 1},
        {SKINNEW_EXE, kNewTitle, false, {L"Big Truck", L"blue", (root.path() / L"Моя_краска").wstring()}, "\n",
         1},
    };
    WriteSkin(kCar, kSkin, "red line");
    for (const ProgramRow& row : rows) {
        SCOPED_TRACE(row.program);
        const auto before = ScratchTree();

        const RunResult r = RunOnGame(row.program, work, row.args);

        EXPECT_EQ(r.output, Banner(r.output, row.title) + (row.skinFile ? SkinHead(kSkin) : FoundLine()) +
                                "\n***\tERROR: '" + Shown(game) + "\\Cfg\\Vehicle.cfg' not found\n" + row.tail);
        EXPECT_EQ(r.exitCode, row.exitCode);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// skinnew: a new folder of a Cyrillic name

std::string Rows(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& name : names) s += "--> " + name + "\t\t[OK]\n";
    return s;
}

TEST_F(WideGameFolder, SkinnewMakesANewFolderOfACyrillicName) {
    struct NewRow {
        const char* label;
        std::string dir;  // the game's skin folder, bytes of the code page
        fs::path made;
        bool madeBefore;  // an empty folder of that name is there already
    };
    const NewRow rows[] = {
        {"from an ASCII skin folder", "blue", root.path() / L"Моя_краска", false},
        {"from a skin folder of the code page (0xE9)", "caf\xE9", root.path() / L"Моя_краска", false},
        {"into an empty folder already there", "blue", root.path() / L"Скины" / L"Новая", true},
    };
    for (const NewRow& row : rows) {
        SCOPED_TRACE(row.label);
        FreshGame();
        fs::remove_all(root.path() / L"Моя_краска");
        fs::remove_all(root.path() / L"Скины");
        if (row.madeBefore) fs::create_directories(row.made);
        WriteVehicleCfg(JoinSections({Section(0, CarKeys(kCar, "Blue,Caf\xE9", "blue,caf\xE9"))}));
        const fs::path gameSkin = SkinFolder("Big_Truck", HostName(row.dir), true);
        fs::create_directories(gameSkin);
        for (const char* f : kSkinFiles) WriteBytes(gameSkin / f, SkinFileData(f, row.dir));
        const auto before = ScratchTree();

        const RunResult r = RunOnGame(SKINNEW_EXE, work, {L"Big Truck", HostName(row.dir), row.made.wstring()});

        EXPECT_EQ(r.output, Banner(r.output, kNewTitle) + FoundLine() + "\nNew skin folder:\t'" + Shown(row.made) +
                                "'\n" +
                                Rows({"t9.tex", "t10.tex", "t11.tex", "t9.tex.big.tga", "t10.tex.big.tga",
                                      "t11.tex.big.tga", "Skin.cfg"}) +
                                "\n---\tNew skin in '" + Shown(row.made) +
                                "': edit its Skin.cfg, paint, install!  ---\n\n");
        EXPECT_EQ(r.exitCode, 0);
        const std::string madeAt = fs::relative(row.made, root.path()).generic_string();
        std::set<std::string> want = row.madeBefore ? std::set<std::string>{} : std::set<std::string>{madeAt};
        for (const char* f : kSkinFiles) {
            EXPECT_TRUE(ReadBytes(row.made / f) == SkinFileData(f, row.dir)) << f << " differs";
            want.insert(madeAt + "/" + f);
        }
        EXPECT_EQ(ReadBytes(row.made / "Skin.cfg"),
                  "[SKINAPPEND]\r\nName=Big Truck\r\nSkinName=My Skin\r\nSkinDirName=my_skin\r\n");
        want.insert(madeAt + "/Skin.cfg");
        EXPECT_EQ(ChangedSince(before), want);
    }
}

// ---------------------------------------------------------------------------
// The batch form: skin folders of Cyrillic names given to the installer

TEST_F(WideGameFolder, TheInstallerTakesSkinFoldersOfCyrillicNames) {
    struct BatchRow {
        const char* label;
        fs::path skin;         // the skin folder written
        std::wstring given;    // the argument
        std::string shown;     // the folder as its ">>>" line shows it
    };
    const fs::path skins = root.path() / L"Скины";
    const BatchRow rows[] = {
        {"a skin folder below a Cyrillic one, whole", skins / L"red", (skins / L"red").wstring(),
         Shown(skins / L"red")},
        {"the same, relative to the working folder", skins / L"red", L"Скины\\red", "?????\\red"},
        {"a pack of a Cyrillic name", skins / L"red", skins.wstring(), Shown(skins) + "\\red"},
        {"a pack holding a skin folder of a Cyrillic name", root.path() / L"pack" / L"Красная",
         (root.path() / L"pack").wstring(), Shown(root.path() / L"pack") + "\\???????"},
    };
    for (const BatchRow& row : rows) {
        SCOPED_TRACE(row.label);
        FreshGame();
        fs::remove_all(skins);
        fs::remove_all(root.path() / L"pack");
        WriteVehicleCfg(kStartCfg);
        WriteSkinAt(row.skin);

        const RunResult r = RunOnGame(SKININSTALL_EXE, root.path(), {row.given});

        EXPECT_EQ(r.output, Banner(r.output) + "\n>>>\tSkin folder: '" + row.shown + "'\n" + SkinHead(kSkin) +
                                kUpdated + CopyLines() + InstalledTail(kSkin) + "\n1 of 1 skins installed.\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(VehicleCfg(), JoinSections({Section(0, CarKeys(kCar, "Blue," + kSkin, "blue,red_line"))}));
        ExpectSkinTree("Big_Truck", "red_line");
    }
}

}  // namespace
