/*
 * Judges one path component against the Windows naming rule. FindWindowsNameFault checks the last
 * byte first, then each byte through IsForbiddenInWindowsName, then the stem through
 * IsWindowsDeviceName, and returns the first fault it finds. Device names match with only A to Z
 * folded.
 */
#include "WindowsNames.h"

#include <cstring>

#include "FoldAZ.h"

namespace {

// The device names, lower case; "COM" and "LPT" take one digit more.
constexpr const char* DEVICES[] = {"con", "prn", "aux", "nul", "conin$", "conout$", "clock$"};
constexpr const char* NUMBERED_DEVICES[] = {"com", "lpt"};

bool IsDeviceDigit(unsigned char c) { return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

bool SameFolded(std::string_view a, const char* lower) {
    const std::size_t n = std::strlen(lower);
    // The length is compared first, so a stem such as "console" never matches "con" as a prefix.
    return a.size() == n && EqualFoldAZ(a.data(), lower, n);
}

}  // namespace

// c < 0x20 already takes the zero byte, which strchr would otherwise match at its literal's
// terminator.
bool IsForbiddenInWindowsName(unsigned char c) { return c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr; }

// With neither "." nor a blank in the name, find_first_of gives npos and substr keeps the whole
// name as the stem.
bool IsWindowsDeviceName(std::string_view name) {
    // The stem: everything before the first "." or blank.
    const std::string_view stem = name.substr(0, name.find_first_of(". "));
    for (const char* device : DEVICES)
        if (SameFolded(stem, device)) return true;
    // A numbered stem is exactly four bytes ("COM7.txt" gives "COM7"), so "com10" is no device.
    if (stem.size() != 4 || !IsDeviceDigit(static_cast<unsigned char>(stem[3]))) return false;
    for (const char* device : NUMBERED_DEVICES)
        if (SameFolded(stem.substr(0, 3), device)) return true;
    return false;
}

WindowsNameFault FindWindowsNameFault(std::string_view name) {
    if (name.empty()) return WindowsNameFault::None;
    // The end is checked first, so "a?." reports the trailing dot rather than the "?".
    if (name.back() == '.' || name.back() == ' ') return WindowsNameFault::TrailingDotOrBlank;
    for (char c : name)
        if (IsForbiddenInWindowsName(static_cast<unsigned char>(c))) return WindowsNameFault::ForbiddenCharacter;
    if (IsWindowsDeviceName(name)) return WindowsNameFault::DeviceName;
    return WindowsNameFault::None;
}
