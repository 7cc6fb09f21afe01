// A Vehicle.cfg that is there but cannot be opened (on Windows the game
// holds it; here a file without read permission, a FIFO, a folder): both
// programs say so, with its full path, in place of "not found", and end as
// a "not found" run ends, the game left as it was.
#include <sys/stat.h>
#include <unistd.h>

#include "RemoverFixture.h"

using namespace removertest;

namespace {

TEST_F(Remover, AVehicleCfgThatCannotBeOpenedIsNotMissing) {
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    // The superuser reads every file: no permission keeps it out.
    if (::geteuid() != 0)
        cases.push_back({"no read permission", [](const fs::path& p) {
                             WriteBytes(p, Section(0, CarKeys(kCar, "Red Line", "red_line")));
                             fs::permissions(p, fs::perms::none);
                         }});
    const std::string inUse = "\n***\tERROR: '" + VehicleCfgPath() + "' can't be opened: is the game running?\n";
    for (const auto& c : cases) {
        for (const bool remover : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (remover ? ", skinremove" : ", skininstall"));
            FreshGame();
            WriteSkin(kCar, kSkin, "red line");
            c.make(game / "Cfg" / "Vehicle.cfg");
            const auto before = ScratchTree();

            RunResult r = remover ? Remove() : Run();
            EXPECT_EQ(r.output, (remover ? RemoverHead(r.output, kCar, kSkin) : Head(r.output, kCar, kSkin)) + inUse +
                                    (remover ? kNotRemovedTail : kRefusedTail));
            EXPECT_EQ(r.exitCode, 0);
            std::set<std::string> changed = ChangedSince(before);
            changed.erase("registry.reg");  // the installer's marker
            EXPECT_EQ(changed, std::set<std::string>{});
            fs::permissions(game / "Cfg" / "Vehicle.cfg", fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

}  // namespace
