/*
 * Registers, at most once, an exit handler that prompts and then reads standard input through the
 * next newline or end of input.
 */
#include "ConsoleWindow.h"

#include <cstdio>
#include <cstdlib>

namespace {

void WaitForEnter() {
    std::printf("\nPress Enter to close this window.\n");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
}

}  // namespace

bool KeepsWindowOpen(const ConsoleFacts& facts) { return facts.processes == 1 && facts.inputIsConsole && !facts.hostTerminal; }

void HoldWindowAtExit() {
    static bool held = false;
    if (held || !KeepsWindowOpen(ReadConsoleFacts())) return;
    // A failed registration leaves held false, so a later call tries again.
    held = std::atexit(WaitForEnter) == 0;
}
