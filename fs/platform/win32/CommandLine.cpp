// The command line on Windows: the arguments are read from the wide command
// line and handed on as UTF-8, so a folder name reaches the program whole
// whatever the ANSI code page. Folders are written with "\" (and "/" is
// taken too); "/?" asks for help, as with the system's own programs.
#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

#include <shellapi.h>  // after windows.h, which it needs

std::vector<std::string> HostArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8OfWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

char HostSeparator() { return '\\'; }

bool IsHostSeparator(char c) { return c == '\\' || c == '/'; }

bool IsHostHelpSwitch(const std::string& argument) { return argument == "/?"; }
