// When a program's window stays open at its end: the rule over the console's
// facts, every combination that matters.
#include <gtest/gtest.h>

#include "ConsoleWindow.h"

namespace {

// One table row: the three console facts given to KeepsWindowOpen and the answer expected for
// them.
struct WindowCase {
    const char* label;
    unsigned processes;
    bool inputIsConsole;
    bool hostTerminal;
    bool staysOpen;
};

TEST(ConsoleWindow, StaysOpenOnlyForAWindowOfItsOwnThatItReads) {
    // Only the first row, one process with console input and no host terminal, expects the window
    // kept open; every other row differs in at least one of those facts.
    const WindowCase cases[] = {
        {"double-click or drop in Explorer", 1, true, false, true},
        {"own window, input redirected", 1, false, false, false},
        {"started from a console", 2, true, false, false},
        {"started from a script in a console", 3, true, false, false},
        {"child of a run of several skins", 2, true, false, false},
        {"no console at all", 0, false, false, false},
        {"no console, input a console handle nobody has", 0, true, false, false},
        {"Wine from a Unix terminal", 1, true, true, false},
        {"Wine, console of its own, input redirected", 1, false, true, false},
    };
    for (const WindowCase& c : cases) {
        // Names the failing row in the test output, since all rows run in one loop.
        SCOPED_TRACE(c.label);
        ConsoleFacts facts;
        facts.processes = c.processes;
        facts.inputIsConsole = c.inputIsConsole;
        facts.hostTerminal = c.hostTerminal;
        EXPECT_EQ(KeepsWindowOpen(facts), c.staysOpen);
    }
}

}  // namespace
