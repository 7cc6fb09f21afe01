// The rule of extract judges a name again as the host sees it once it has
// become the host's text: the characters beyond ASCII are nothing to the rule
// except the superscript digits one, two and three, which end device names
// (COM¹ is a port wherever it comes from).
#include <gtest/gtest.h>

#include <string>

#include "EntryNames.h"

namespace {

TEST(FffpackEntryNames, TheRuleJudgesTheHostsTextAsWindowsSeesIt) {
    struct Case {
        const char* text;  // UTF-8
        const char* view;
        const char* problem;  // null: accepted
    } const cases[] = {
        {"car/caf\xC3\xA9/t9.tex", "car/caf_/t9.tex", nullptr},
        {"COM\xC2\xB9", "COM\xB9", "the name holds a Windows device name"},
        {"car/lpt\xC2\xB3.txt", "car/lpt\xB3.txt", "the name holds a Windows device name"},
        {"Com\xC2\xB2 .log", "Com\xB2 .log", "the name holds a Windows device name"},
        {"COM\xC2\xB4", "COM_", nullptr},                             // an acute accent is no digit
        {"NUL\xC2\xA0", "NUL_", nullptr},                             // a no-break space is no blank
        {"\xD0\x96\xF0\x9F\x98\x80.tex", "__.tex", nullptr},          // two and four bytes: one character each
        {"\xE2\x82\xAC/a.", "_/a.", "a component ends in \".\" or a blank, which Windows drops"},
        {"\xE2\x82\xAC/..", "_/..", "the name holds a \".\" or \"..\" component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string view = WindowsView(c.text);
        EXPECT_EQ(view, c.view);
        const char* problem = EntryNameProblem(view);
        EXPECT_EQ(problem == nullptr ? std::string("(none)") : std::string(problem),
                  c.problem == nullptr ? std::string("(none)") : std::string(c.problem));
    }
}

}  // namespace
