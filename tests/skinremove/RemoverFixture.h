// The skin remover's end-to-end tests share the installer's scratch world
// (InstallerFixture.h): the same skin folder, game folder and registry file,
// so one test can install a skin, remove it and install it again. Added here:
// the remover's expected console text, its run, and views of the game's Car
// folder.
#pragma once

#include "InstallerFixture.h"

namespace removertest {

using namespace installertest;

// The skin most tests remove: Skin.cfg says Big Truck / Red Line / red line.
const std::string kCar = "Big Truck";
const std::string kSkin = "Red Line";

const std::string kRemoverTitle = "---            Gravelmax Skin Remover v1.0            ---";

// The nine removal rows, in the installer's order; failing names the rows
// that end in "[ERROR]", as "single/<file>" or "multi/<file>".
inline std::string RemoveLines(const std::set<std::string>& failing = {}) {
    std::string s = "\nRemove Files:\n";
    for (const auto& row : kCopies) {
        const std::string key = std::string(row.single ? "single/" : "multi/") + row.name;
        s += row.single ? "--> single \\ " : "--> multi  \\ ";
        s += row.name;
        s += "\t\t";
        s += failing.count(key) ? "[ERROR]\n" : "[OK]\n";
    }
    return s;
}

const std::string kNotRemovedTail = "\n***\tSKIN NOT REMOVED! ***\n\n";
const std::string kFilesLeftTail = "\n***\tERROR: not all Skin file removed!\n\n";
inline std::string RemovedTail(const std::string& skin) { return "\n---\t'" + skin + "' Skin removed!  ---\n\n"; }

class Remover : public Installer {
protected:
    RunResult Remove() { return RunWithRegistryFile(SKINREMOVE_EXE, work, registry, {kGameKey}); }

    std::string RemoverHead(const std::string& out, const std::string& car, const std::string& skin) const {
        return Head(out, car, skin, kRemoverTitle);
    }

    // Ends that reach the closing steps: exit code 0, the registry as it was
    // (the remover writes nothing there) and no temporary configuration left.
    void ExpectRemoverEnd(const RunResult& r, const Bytes& registryBefore, Here at = Here::current()) const {
        SKINKIT_TRACE_CALLER(at);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ReadBytes(registry), registryBefore);
        EXPECT_FALSE(fs::exists(work / "vehicle.tmp"));
    }

    // One of the skin's two folders, as the installer creates it.
    fs::path SkinFolder(const std::string& carDir, const fs::path& skinDir, bool single) const {
        return game / "Car" / carDir / (single ? "Single" : "Multi") / "txt" / skinDir;
    }

    // Puts the nine files of a skin into its two folders, as an install
    // leaves them (contents told apart by the skin folder's name).
    void PlaceSkinFiles(const std::string& carDir, const std::string& skinDir) const {
        for (const auto& row : kCopies) {
            fs::path folder = SkinFolder(carDir, skinDir, row.single);
            fs::create_directories(folder);
            WriteBytes(folder / row.name, SkinFileData(row.name, skinDir));
        }
    }

    // The skin folder for kCar / kSkin, a one-car Vehicle.cfg whose car has
    // the given lists, and the skin's nine files in place as an install
    // leaves them. Gives the configuration.
    Bytes ListedAndInPlace(const std::string& color, const std::string& dirs) {
        WriteSkin(kCar, kSkin, "red line");
        const Bytes cfg = JoinSections({Section(0, CarKeys(kCar, color, dirs))});
        WriteVehicleCfg(cfg);
        PlaceSkinFiles("Big_Truck", "red_line");
        return cfg;
    }

    // Everything below the game's Car folder: files with their bytes, folders
    // as "<path>/" with nothing.
    std::map<std::string, Bytes> CarTree() const {
        std::map<std::string, Bytes> tree;
        if (!fs::exists(game / "Car")) return tree;
        for (const auto& e : fs::recursive_directory_iterator(game / "Car")) {
            std::string name = e.path().lexically_relative(game).generic_string();
            if (e.is_symlink()) tree[name + "@"] = fs::read_symlink(e.path()).generic_string();
            else if (e.is_directory()) tree[name + "/"] = "";
            else tree[name] = ReadBytes(e.path());
        }
        return tree;
    }
};

}  // namespace removertest
