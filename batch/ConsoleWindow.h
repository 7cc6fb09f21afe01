// The console window a program of the kit was started in.
//
// Rule: a window that belongs to the program alone (Windows started it for
// the program: a double-click or folders dropped on it in Explorer; no other
// process shares the console) and from which standard input reads would
// close the moment the program ends, before anybody read the outcome. Such
// a window stays open: at every end of the program, also an early one,
// "\nPress Enter to close this window.\n" and a wait for Enter (or the end
// of input). Never when started from a console or a script, with input
// redirected, on the terminal of a host underneath (Wine from a Unix
// terminal), or where the host has no such windows.
#pragma once

#include "Platform.h"

bool KeepsWindowOpen(const ConsoleFacts& facts);

// Reads the console's facts now and, when the window is to stay open, has
// the wait run at the program's exit.
void HoldWindowAtExit();
