// The one rule for names Windows will not take as they are written. A name
// here is one component of a path (no separator is taken as one). It is
// refused when
//  - it is a device name: CON, PRN, AUX, NUL, CONIN$, CONOUT$, CLOCK$, COM0
//    to COM9, LPT0 to LPT9, or COM / LPT followed by a superscript digit
//    (bytes 0xB9, 0xB2, 0xB3: one, two, three in the ANSI code page), in any
//    letter case, alone or followed by "." or a blank and more ("nul.txt",
//    "Con .log"): a path through it names the device, not a file;
//  - it holds a character Windows forbids in names: a control character
//    (0x01 to 0x1F, and the zero byte when the length says the name goes
//    on), or one of < > : " / \ | ? *;
//  - it ends in "." or a blank, which Windows drops, so the file would get
//    another name than the one written.
// The skin description and fffpack both judge names through here.
#pragma once

#include <cstddef>
#include <string_view>

enum class WindowsNameFault {
    None,
    TrailingDotOrBlank,
    ForbiddenCharacter,
    DeviceName,
};

// The first fault of name in the order end, character, device; None for an
// acceptable name. An empty name is no fault of this rule (callers refuse it
// in their own words).
WindowsNameFault FindWindowsNameFault(std::string_view name);

// True for the characters of the rule's second point.
bool IsForbiddenInWindowsName(unsigned char c);

// True when name is a device name as the rule's first point says.
bool IsWindowsDeviceName(std::string_view name);
