// The kit's console conventions, shared by every program.
//
//  - A banner is four lines framed 57 characters wide: 57 hyphens; "---",
//    the title centred in blanks (the odd blank on the right), "---"; the
//    kit's credit line in the same frame; 57 hyphens and an empty line.
//  - Everything goes to standard output; a program's progress line ends in
//    a tab and is completed by "[OK]\n" or "[ERROR]\n".
#pragma once

void PrintBanner(const char* title);

// Banners are printed unless switched off for the whole process: a skin's
// run started by a run of several skins, whose banner is already out.
void ShowBanners(bool shown);
