// skinnew and links: a new folder that is a symbolic link, or whose path
// leads through one, is refused before anything is written, so no file
// lands where the link points.
#include <gtest/gtest.h>

#include "SkinnewFixture.h"

namespace {

using namespace skinnewtest;

TEST_F(Skinnew, RefusesAFolderPathThroughALink) {
    WriteCars();
    fs::create_directories(SkinFolder("blue", true));
    WriteBytes(SkinFolder("blue", true) / "t9.tex", "blue t9");
    fs::create_directories(root / "elsewhere" / "empty");
    fs::create_directory_symlink(root / "elsewhere", root / "linked");
    fs::create_directory_symlink(root / "elsewhere" / "empty", root / "link to empty");
    const fs::path cases[] = {root / "linked" / "new", root / "link to empty", root / "linked" / "empty"};
    for (const fs::path& target : cases) {
        SCOPED_TRACE(target);
        ExpectRefused({kCar, "blue", target.string()}, "\n***\tERROR: '" + target.string() + "' leads through a link!\n");
    }
}

}  // namespace
