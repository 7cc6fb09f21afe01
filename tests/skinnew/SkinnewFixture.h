// The skin starter's tests share the installer's scratch world
// (InstallerFixture.h): the new folder is made below the scratch root, where
// the whole tree is compared before and after each run.
#pragma once

#include "InstallerFixture.h"

namespace skinnewtest {

using namespace installertest;

const std::string kNewTitle = "---              Gravelmax New Skin v1.0              ---";

// The car most tests start from, and its skin folders below the game.
const std::string kCar = "Big Truck";

class Skinnew : public Installer {
protected:
    fs::path made = root / "new skin";

    RunResult New(const std::vector<std::string>& args) {
        return RunWithRegistryFileAndArgs(SKINNEW_EXE, work, registry, {kGameKey}, args);
    }

    std::string NewHead(const std::string& out) const {
        return Banner(out, kNewTitle) + "\nGravelmax found:\t'" + game.string() + "'\n";
    }

    fs::path SkinFolder(const std::string& dir, bool single) const {
        return game / "Car" / "Big_Truck" / (single ? "Single" : "Multi") / "txt" / dir;
    }

    // Vehicle.cfg with two cars, the second kCar with the skins blue and red.
    void WriteCars() {
        WriteVehicleCfg(JoinSections({Section(0, CarKeys("Dune Buggy", "Sand", "sand")),
                                      Section(1, CarKeys(kCar, "Blue,Red", "blue,red", "2"))}));
    }

    // The refusals: the run's head, its one line, the closing blank line;
    // exit code 1 and nothing written anywhere.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& line) {
        const auto before = ScratchTree();
        const RunResult r = New(args);
        EXPECT_EQ(r.output, NewHead(r.output) + line + "\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(ChangedSince(before), std::set<std::string>{});
    }
};

}  // namespace skinnewtest
