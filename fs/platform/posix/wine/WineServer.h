// Whether a Wine program may be running in a prefix (WineServer.cpp).
#pragma once

#include <string>

namespace wineserver {

// True when the prefix's wineserver runs, or when that cannot be told; false
// only when it surely does not run.
bool MayRun(const std::string& prefix);

}  // namespace wineserver
