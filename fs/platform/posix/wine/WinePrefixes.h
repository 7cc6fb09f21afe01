// Where Wine prefixes lie on a player's machine (WinePrefixes.cpp).
#pragma once

#include <string>
#include <vector>

namespace wineprefixes {

// True when folder holds "system.reg" and "drive_c".
bool IsPrefix(const std::string& folder);

// Every prefix in the launchers' usual places below home, in the order they
// are looked at; each folder once.
std::vector<std::string> Discover(const std::string& home);

// The library folders listed in a Steam libraryfolders.vdf text.
std::vector<std::string> SteamLibraries(const std::string& vdfText);

}  // namespace wineprefixes
