// The fatal-error path and the debug sink of the file layer. Every program
// that links the file core (texsplit, skininstall, skinremove, fffpack)
// shares them: a fatal error prints nothing and ends the process with exit
// code -1 through the normal exit path; diagnostic lines are discarded.
#include <cstdlib>

#include "FileCore.h"

void DebugLog(const char* /*format*/, ...) {
    // The debug sink: every program discards every diagnostic line.
}

void FatalError(const char* message) {
    DebugLog("FATALERROR: %s\n", message);
    std::exit(-1);
}
