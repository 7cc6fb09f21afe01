// The kit's console conventions, shared by every program.
//
//  - A banner is four lines framed 57 characters wide: 57 hyphens; "---",
//    the title centred in blanks (the odd blank on the right), "---"; the
//    kit's credit line in the same frame; 57 hyphens and an empty line.
//  - Everything goes to standard output; a program's progress line ends in
//    a tab and is completed by its verdict, "[OK]\n" or "[ERROR]\n"
//    (PrintVerdict).
//  - A run that cannot go on ends through EndRun: what it printed reaches
//    the console, and the exit code is -1.
#pragma once

void PrintBanner(const char* title);

// Completes a progress line: "[OK]\n" when ok, else "[ERROR]\n".
void PrintVerdict(bool ok);

// Ends the run at once: standard output flushed, exit code -1.
[[noreturn]] void EndRun();
