// The text of paths where the host is not Windows: the bytes as the host
// takes them, the game's names among them unchanged (below the folder of a
// game in a Wine prefix, HostFiles.cpp spells them as Wine does), the
// console shown the same bytes, and lengths counted in bytes.
#include <cstring>

#include "Platform.h"

std::string PathTextOfGameName(const char* name) { return std::string(name == nullptr ? "" : name); }

bool GameNameOfPathText(const std::string& text, std::string& name) {
    name = text;
    return true;
}

std::string ShownPath(const char* path) { return std::string(path == nullptr ? "" : path); }

std::size_t PathCharacters(const char* path) { return path == nullptr ? 0 : std::strlen(path); }
