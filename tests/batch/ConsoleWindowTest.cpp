// When a program's window stays open at its end: the rule over the console's
// facts, every combination that matters.
#include <gtest/gtest.h>

#include "ConsoleWindow.h"

namespace {

struct WindowCase {
    const char* label;
    unsigned processes;
    bool inputIsConsole;
    bool staysOpen;
};

TEST(ConsoleWindow, StaysOpenOnlyForAWindowOfItsOwnThatItReads) {
    const WindowCase cases[] = {
        {"double-click or drop in Explorer", 1, true, true},
        {"own window, input redirected", 1, false, false},
        {"started from a console", 2, true, false},
        {"started from a script in a console", 3, true, false},
        {"child of a run of several skins", 2, true, false},
        {"no console at all", 0, false, false},
        {"no console, input a console handle nobody has", 0, true, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleFacts facts;
        facts.processes = c.processes;
        facts.inputIsConsole = c.inputIsConsole;
        EXPECT_EQ(KeepsWindowOpen(facts), c.staysOpen);
    }
}

}  // namespace
