// Text between the encodings of the Windows platform layer: the file layer's
// paths and the command line's arguments are UTF-8, the system's calls take
// UTF-16, and the game's names are bytes of the ANSI code page.
//  - WideOfUtf8: false for bytes that are not UTF-8 (such a path names no
//    file: it is refused, never guessed at).
//  - Utf8OfWide: every UTF-16 text converts (a lone surrogate as U+FFFD).
//  - WideOfAnsi: false for bytes the code page does not define.
//  - AnsiOfWide: false when the code page lacks a character, unless lossy,
//    which writes "?" for each of those (and never a look-alike: "ł" does
//    not become "l").
#pragma once

#include <string>

bool WideOfUtf8(const char* text, std::wstring& out);
std::string Utf8OfWide(const wchar_t* text);
bool WideOfAnsi(const char* text, std::wstring& out);
bool AnsiOfWide(const wchar_t* text, std::string& out, bool lossy);
