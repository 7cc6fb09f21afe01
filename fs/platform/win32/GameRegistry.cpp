// The game's registry on Windows: the system's own, the one place there is.
#include "Platform.h"

bool ChooseGameRegistry(const char*, const char*, std::vector<std::string>& several) {
    several.clear();
    return true;
}

bool HostGameFolder(char*, std::size_t) { return true; }
