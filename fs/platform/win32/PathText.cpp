// The text of paths on Windows: UTF-8 in the file layer, UTF-16 at the
// system's calls, the game's names in the ANSI code page. A path is shown in
// the ANSI code page, as everything else the programs print (the game's
// names are printed as the bytes they are), "?" standing for what that code
// page lacks: one line never mixes two encodings.
#include "Platform.h"
#include "WideText.h"

#include <limits>

std::string PathTextOfGameName(const char* name) {
    std::wstring wide;
    if (!WideOfAnsi(name, wide)) return std::string(name == nullptr ? "" : name);  // no path opens with it
    return Utf8OfWide(wide.c_str());
}

bool GameNameOfPathText(const std::string& text, std::string& name) {
    std::wstring wide;
    return WideOfUtf8(text.c_str(), wide) && AnsiOfWide(wide.c_str(), name, false);
}

std::string ShownPath(const char* path) {
    std::wstring wide;
    if (!WideOfUtf8(path, wide)) return std::string(path == nullptr ? "" : path);
    std::string shown;
    AnsiOfWide(wide.c_str(), shown, true);
    return shown;
}

std::size_t PathCharacters(const char* path) {
    std::wstring wide;
    if (!WideOfUtf8(path, wide)) return std::numeric_limits<std::size_t>::max();  // no text: never fits
    return wide.size();
}
