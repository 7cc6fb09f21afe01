// The command line where the host is not Windows: the arguments are the
// bytes the host gave, folders are written with "/", and there is no host
// help switch besides the kit's own.
#include "Platform.h"

std::vector<std::string> HostArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

char HostSeparator() { return '/'; }

bool IsHostSeparator(char c) { return c == '/'; }

bool IsHostHelpSwitch(const std::string&) { return false; }
