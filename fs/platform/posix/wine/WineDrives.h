// Windows paths of a Wine prefix as paths of this host (WineDrives.cpp).
#pragma once

#include <string>
#include <string_view>

namespace winedrives {

// The host path of windowsPath in the prefix at prefix (a host folder), or
// empty when the path cannot be used.
std::string HostPathOf(const std::string& prefix, std::string_view windowsPath);

}  // namespace winedrives
