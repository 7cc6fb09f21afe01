// How users name folders and ask for help on this host (not Windows).
#pragma once

// Between a folder given and a folder inside it, as the programs print it.
constexpr char kHostSeparator[] = "/";
// "/?" asks for help on Windows only; here it is a folder's name.
constexpr bool kSlashQuestionIsHelp = false;
// A path printed: the bytes as they are (here UTF-8).
constexpr bool kPathsShownInAnsiCodePage = false;
