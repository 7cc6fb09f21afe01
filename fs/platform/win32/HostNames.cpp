// Names on Windows, as its file systems match them. The game's names are
// bytes in the ANSI code page; they are turned into UTF-16 here, where the
// system compares them.
//  - SameHostName: the two names converted from the ANSI code page are equal
//    by CompareStringOrdinal with case ignored, the comparison Windows makes
//    for file names, so every letter of the code page folds ("CAFÉ" and
//    "café"), not A to Z only. A name that does not convert is no match.
//  - StoredHostName: the entry found at path (in UTF-8 as every path of the
//    file layer; FindFirstFileW, which finds an entry by its long name or by
//    its short 8.3 name alike) gives its long name, converted to the ANSI
//    code page ("?" for a character the code page lacks). A name holding "*" or "?" names no entry: those are
//    patterns to FindFirstFileW, and no file name holds them.
#include <cstring>
#include <string>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

bool SameHostName(const char* a, const char* b) {
    std::wstring wa;
    std::wstring wb;
    if (a == nullptr || b == nullptr || !WideOfAnsi(a, wa) || !WideOfAnsi(b, wb)) return false;
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

bool StoredHostName(const char* path, char* out, std::size_t size) {
    if (path == nullptr) return false;
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash == nullptr ? path : slash + 1;
    std::wstring wide;
    if (name[0] == '\0' || std::strpbrk(name, "*?") != nullptr || !WideOfUtf8(path, wide)) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    std::string stored;
    if (!AnsiOfWide(found.cFileName, stored, true) || stored.size() + 1 > size) return false;
    std::memcpy(out, stored.c_str(), stored.size() + 1);
    return true;
}
