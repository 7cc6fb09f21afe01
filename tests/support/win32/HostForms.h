// How users name folders and ask for help on Windows.
#pragma once

// Between a folder given and a folder inside it, as the programs print it.
constexpr char kHostSeparator[] = "\\";
// "/?" asks for help, as with the system's own programs.
constexpr bool kSlashQuestionIsHelp = true;
// A path printed: in the ANSI code page, "?" for each character it lacks.
constexpr bool kPathsShownInAnsiCodePage = true;
