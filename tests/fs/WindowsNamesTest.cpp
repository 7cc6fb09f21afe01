// The Windows name rule on its own: every row of the shared table.
#include <gtest/gtest.h>

#include "WindowsNameTable.h"
#include "WindowsNames.h"

namespace {

TEST(WindowsNames, EveryRowOfTheTable) {
    for (const testsupport::WindowsNameRow& row : testsupport::WindowsNameRows()) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(FindWindowsNameFault(row.name), row.fault) << row.name;
    }
}

TEST(WindowsNames, AnEmptyNameIsTheCallersToRefuse) { EXPECT_EQ(FindWindowsNameFault(""), WindowsNameFault::None); }

// The zero byte inside a name whose length goes on is a control character.
TEST(WindowsNames, AZeroByteInsideIsForbidden) {
    EXPECT_EQ(FindWindowsNameFault(std::string_view("a\0b", 3)), WindowsNameFault::ForbiddenCharacter);
}

}  // namespace
