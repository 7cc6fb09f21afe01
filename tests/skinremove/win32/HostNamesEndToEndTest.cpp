// Folder names as Windows matches them, with the real programs: a
// SkinDirName that is the short 8.3 name of another listed skin's folder, or
// that differs from a listed one in the case of a letter beyond A to Z, is
// that skin's folder; so is a folder another skin lists by its short name. The installer refuses it as already listed and the
// remover deletes nothing of the other skin; the game is left as it was.
#include <windows.h>

#include "RemoverFixture.h"

using namespace removertest;

namespace {

// The short name Windows gives the entry at path, or "" when it gives none
// other than the long one.
std::string ShortNameOf(const fs::path& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(path.wstring().c_str(), shortPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return "";
    const fs::path name = fs::path(shortPath).filename();
    return name == path.filename() ? "" : name.string();
}

class HostNamesEndToEnd : public Remover {
protected:
    // The nine files of a skin in its two folders (named by wide text, so
    // any letter of the code page can be used), as an install leaves them.
    void PlaceSkin(const std::wstring& skinDir) const {
        for (const auto& row : kCopies) {
            const fs::path folder = game / "Car" / "Big_Truck" / (row.single ? "Single" : "Multi") / "txt" / skinDir;
            fs::create_directories(folder);
            WriteBytes(folder / row.name, SkinFileData(row.name, "listed"));
        }
    }

    // A fresh game with the nine files in Racing_Stripes_Special and a
    // Skin.cfg naming that folder by its long name; its short name, or ""
    // when Wine gives none.
    std::string PlaceLongNamedSkin() {
        FreshGame();
        PlaceSkin(L"Racing_Stripes_Special");
        WriteSkin(kCar, kSkin, "Racing_Stripes_Special");
        return ShortNameOf(game / "Car" / "Big_Truck" / "Single" / "txt" / "Racing_Stripes_Special");
    }

    // A fresh game with the case's listed folder and a Skin.cfg naming the
    // case's SkinDirName, which it gives; "" (and no Skin.cfg) when this
    // Windows cannot show the case.
    std::string SetUpCase(const struct NameCase& c);
};

struct NameCase {
    const char* label;
    std::wstring listedFolder;  // the listed skin's folder on disk ("" = none: its files are elsewhere)
    std::string listedDir;      // its DirName item, ANSI bytes
    std::string givenDir;       // the new Skin.cfg's SkinDirName, ANSI bytes ("" = the short name)
    std::string removerError;   // the remover's line after "the '<given>' skin directory "
};

const std::string kOtherName = "is the folder of another name!\n";
const std::string kListedToo = "is listed for another skin too!\n";

std::vector<NameCase> NameCases() {
    return {
        {"short name of a listed folder", L"Racing_Stripes_Special", "Racing_Stripes_Special", "", kOtherName},
        {"CAF\xC9 when caf\xE9 is listed", L"caf\u00E9", "caf\xE9", "CAF\xC9", kListedToo},
        {"caf\xE9 when CAF\xC9 is listed", L"CAF\u00C9", "CAF\xC9", "caf\xE9", kListedToo},
        {"GR\xDCN when gr\xFCn is listed", L"gr\u00FCn", "gr\xFCn", "GR\xDCN", kListedToo},
        // The lists alone decide, with no folder to find.
        {"CAF\xC9 when caf\xE9 is listed, no folder", L"", "caf\xE9", "CAF\xC9", kListedToo},
        {"GR\xDCN when gr\xFCn is listed, no folder", L"", "gr\xFCn", "GR\xDCN", kListedToo},
    };
}

// The case's SkinDirName, or "" (with the reason given) when this Windows
// cannot show it.
std::string GivenDir(const NameCase& c, const fs::path& listedSingle) {
    if (!c.givenDir.empty()) return GetACP() == 1252 ? c.givenDir : "";
    return ShortNameOf(listedSingle);
}

std::string HostNamesEndToEnd::SetUpCase(const NameCase& c) {
    FreshGame();
    if (!c.listedFolder.empty()) PlaceSkin(c.listedFolder);
    const std::string given = GivenDir(c, game / "Car" / "Big_Truck" / "Single" / "txt" / c.listedFolder);
    if (!given.empty()) WriteSkin(kCar, kSkin, given);
    return given;
}

TEST_F(HostNamesEndToEnd, TheInstallerRefusesAnotherNameOfAListedFolder) {
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(c.label);
        const std::string given = SetUpCase(c);
        if (given.empty()) {
            ADD_FAILURE() << "Wine gives no such name here (short name, or ANSI code page " << GetACP()
                          << " is not 1252): the case cannot run";
            continue;
        }
        WriteVehicleCfg(JoinSections({Section(0, CarKeys(kCar, "Blue,Stripes", "blue," + c.listedDir))}));
        const auto before = ScratchTree();

        const RunResult r = Run();

        EXPECT_EQ(r.output, Head(r.output, kCar, kSkin) + "\n***\tERROR: the '" + given +
                                "' skin directory found in the '" + VehicleCfgPath() +
                                "'.\n\t\tThis skin installed in the past!!\n" + kRefusedTail);
        ExpectOrderlyEnd(r);
        std::set<std::string> changed = ChangedSince(before);
        changed.erase("registry.reg");  // the installer's marker
        EXPECT_EQ(changed, std::set<std::string>{});
    }
}

// A skin listed under another name of the other skin's folder (as an older
// kit let it in): removing it takes nothing out and deletes nothing.
TEST_F(HostNamesEndToEnd, TheRemoverDeletesNothingOfTheSkinOwningTheFolder) {
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(c.label);
        const std::string given = SetUpCase(c);
        if (given.empty()) {
            ADD_FAILURE() << "Wine gives no such name here (short name, or ANSI code page " << GetACP()
                          << " is not 1252): the case cannot run";
            continue;
        }
        WriteVehicleCfg(JoinSections(
            {Section(0, CarKeys(kCar, "Stripes," + kSkin, c.listedDir + "," + given))}));
        const auto before = ScratchTree();

        const RunResult r = Remove();

        EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) + "\n***\tERROR: the '" + given + "' skin directory " +
                                c.removerError + kNotRemovedTail);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
}

// Another skin lists the folder by its short name: the installer takes its
// long name as listed.
TEST_F(HostNamesEndToEnd, TheInstallerRefusesTheLongNameOfAFolderListedByItsShortName) {
    const std::string shortName = PlaceLongNamedSkin();
    if (shortName.empty()) GTEST_FAIL() << "Wine gives no short name here: the case cannot run";
    WriteVehicleCfg(JoinSections({Section(0, CarKeys(kCar, "Blue,Stripes", "blue," + shortName))}));
    const auto before = ScratchTree();

    const RunResult r = Run();

    EXPECT_EQ(r.output, Head(r.output, kCar, kSkin) +
                            "\n***\tERROR: the 'Racing_Stripes_Special' skin directory found in the '" +
                            VehicleCfgPath() + "'.\n\t\tThis skin installed in the past!!\n" + kRefusedTail);
    ExpectOrderlyEnd(r);
    std::set<std::string> changed = ChangedSince(before);
    changed.erase("registry.reg");  // the installer's marker
    EXPECT_EQ(changed, std::set<std::string>{});
}

// Another skin lists the folder by its short name, the skin removed by its
// long one: the folder is the other skin's too, and nothing of it goes.
TEST_F(HostNamesEndToEnd, TheRemoverDeletesNothingOfAFolderAnotherSkinListsByItsShortName) {
    const std::string shortName = PlaceLongNamedSkin();
    if (shortName.empty()) GTEST_FAIL() << "Wine gives no short name here: the case cannot run";
    WriteVehicleCfg(
        JoinSections({Section(0, CarKeys(kCar, "Stripes," + kSkin, shortName + ",Racing_Stripes_Special"))}));
    const auto before = ScratchTree();

    const RunResult r = Remove();

    EXPECT_EQ(r.output, RemoverHead(r.output, kCar, kSkin) +
                            "\n***\tERROR: the 'Racing_Stripes_Special' skin directory " + kListedToo + kNotRemovedTail);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
}

}  // namespace
