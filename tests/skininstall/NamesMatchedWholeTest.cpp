// Names are matched whole: a car, a Color item or a DirName item whose name
// begins the skin's (or that the skin's begins) is another one, and an item
// holding a zero byte is no match for its head. Each case installs the skin
// into the one car that is named, next to the items that only look alike.
#include "InstallerFixture.h"

using namespace installertest;

namespace {

TEST_F(Installer, NamesAreMatchedWhole) {
    struct Case {
        const char* label;
        std::string skinName, skinDir;
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cars;  // name, (Color, DirName)
        std::size_t target;  // the car that gets the skin
    };
    const std::string zeroItem("red\0x", 5);
    const Case cases[] = {
        {"cars whose names begin or are begun by the skin's car", "Red", "red",
         {{"Big", {"Blue", "blue"}}, {"Big Truck Long", {"Blue", "blue"}}, {"Big Truck", {"Blue", "blue"}}},
         2},
        {"a DirName item that the skin's folder begins", "Red", "red", {{"Big Truck", {"Blue,Old", "blue,red_line"}}}, 0},
        {"a DirName item that begins the skin's folder", "Red", "red line", {{"Big Truck", {"Blue,Old", "blue,red"}}}, 0},
        {"a Color item that the skin's name begins", "Red", "red", {{"Big Truck", {"Blue,Red Line", "blue,old"}}}, 0},
        {"a Color item that begins the skin's name", "Red Line", "red", {{"Big Truck", {"Blue,Red", "blue,old"}}}, 0},
        {"a DirName item holding a zero byte after the skin's folder", "Red", "red",
         {{"Big Truck", {"Blue,Old", "blue," + zeroItem}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshGame();
        WriteSkin("Big Truck", c.skinName, c.skinDir);
        std::vector<std::string> before, after;
        std::string folder = c.skinDir;
        std::replace(folder.begin(), folder.end(), ' ', '_');
        for (std::size_t i = 0; i < c.cars.size(); ++i) {
            const auto& [name, lists] = c.cars[i];
            const std::string tag = std::to_string(i + 1);
            before.push_back(Section(static_cast<int>(i), CarKeys(name, lists.first, lists.second, tag)));
            after.push_back(i == c.target ? Section(static_cast<int>(i), CarKeys(name, lists.first + "," + c.skinName,
                                                                                 lists.second + "," + folder, tag))
                                          : before.back());
        }
        WriteVehicleCfg(JoinSections(before));

        RunResult r = Run();
        EXPECT_EQ(r.output, Head(r.output, "Big Truck", c.skinName) + kUpdated + CopyLines() + InstalledTail(c.skinName));
        ExpectOrderlyEnd(r);
        EXPECT_EQ(VehicleCfg(), JoinSections(after));
        ExpectSkinTree("Big_Truck", folder);
    }
}

}  // namespace
