// One table for the Windows name rule (fs/WindowsNames.h), a row per
// forbidden character, per device name form and per way a name may end,
// and the names next to them that are no fault. The file layer's own test,
// fffpack's extract and the skin description's folder check all run it.
#pragma once

#include <string>
#include <vector>

#include "WindowsNames.h"

namespace testsupport {

struct WindowsNameRow {
    const char* label;
    std::string name;
    WindowsNameFault fault;          // what the rule says of name
    WindowsNameFault faultAsFolder;  // ... of name with its blanks as "_" (a skin folder)
};

inline const std::vector<WindowsNameRow>& WindowsNameRows() {
    using F = WindowsNameFault;
    static const std::vector<WindowsNameRow> rows = {
        // Characters Windows forbids in a name.
        {"<", "a<b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {">", "a>b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {":", "a:b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"quote", "a\"b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"slash", "a/b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"backslash", "a\\b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"bar", "a|b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"?", "a?b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"*", "a*b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"0x01", "a\x01" "b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"tab", "a\tb", F::ForbiddenCharacter, F::ForbiddenCharacter},
        {"0x1F", "a\x1f" "b", F::ForbiddenCharacter, F::ForbiddenCharacter},
        // How a name may end.
        {"a trailing dot", "name.", F::TrailingDotOrBlank, F::TrailingDotOrBlank},
        {"a trailing blank", "name ", F::TrailingDotOrBlank, F::None},
        {"a dot, then a blank", "name. ", F::TrailingDotOrBlank, F::None},
        // Device names, alone, in any case, with "." or blanks and more.
        {"CON", "CON", F::DeviceName, F::DeviceName},
        {"con", "con", F::DeviceName, F::DeviceName},
        {"PRN", "Prn", F::DeviceName, F::DeviceName},
        {"AUX", "aux", F::DeviceName, F::DeviceName},
        {"NUL", "NUL", F::DeviceName, F::DeviceName},
        {"CONIN$", "conin$", F::DeviceName, F::DeviceName},
        {"CONOUT$", "CONOUT$", F::DeviceName, F::DeviceName},
        {"CLOCK$", "Clock$", F::DeviceName, F::DeviceName},
        {"COM0", "COM0", F::DeviceName, F::DeviceName},
        {"COM1", "com1", F::DeviceName, F::DeviceName},
        {"COM9", "COM9", F::DeviceName, F::DeviceName},
        {"LPT0", "lpt0", F::DeviceName, F::DeviceName},
        {"LPT1", "LPT1", F::DeviceName, F::DeviceName},
        {"LPT9", "Lpt9", F::DeviceName, F::DeviceName},
        {"COM superscript one", "COM\xb9", F::DeviceName, F::DeviceName},
        {"COM superscript two", "com\xb2", F::DeviceName, F::DeviceName},
        {"COM superscript three", "COM\xb3", F::DeviceName, F::DeviceName},
        {"LPT superscript one", "LPT\xb9", F::DeviceName, F::DeviceName},
        {"LPT superscript two", "lpt\xb2", F::DeviceName, F::DeviceName},
        {"LPT superscript three", "LPT\xb3", F::DeviceName, F::DeviceName},
        {"a device and an extension", "nul.txt", F::DeviceName, F::DeviceName},
        {"a device and two extensions", "AUX.tar.gz", F::DeviceName, F::DeviceName},
        {"CONIN$ and an extension", "CONIN$.log", F::DeviceName, F::DeviceName},
        {"a device, a blank and an extension", "nul .txt", F::DeviceName, F::None},
        {"a device, a blank and more", "com1 x", F::DeviceName, F::None},
        // Names that only look like one.
        {"COM10", "COM10", F::None, F::None},
        {"LPT10 with an extension", "lpt10.x", F::None, F::None},
        {"COM and a letter", "COMx", F::None, F::None},
        {"COM and an acute accent (0xB4)", "COM\xb4", F::None, F::None},
        {"COM alone", "com", F::None, F::None},
        {"a device name's prefix", "console", F::None, F::None},
        {"CLOCK without $", "CLOCK", F::None, F::None},
        {"a device name and more letters", "NUL_", F::None, F::None},
        {"a device name after a dot", "x.con", F::None, F::None},
        {"high bytes", "caf\xe9 noir", F::None, F::None},
        {"a dot inside", "v1.2", F::None, F::None},
    };
    return rows;
}

}  // namespace testsupport
