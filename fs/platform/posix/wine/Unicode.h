// Characters between the encodings Wine's files and names use: UTF-16 code
// units (registry escapes), UTF-8 (names on disk, texts on this side) and
// the ANSI code page 1252 (the game's own bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wineunicode {

// Appends code point cp as UTF-8; a surrogate or a value past U+10FFFF is
// written as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-16 code units as UTF-8: surrogate pairs joined, a lone surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units);

// UTF-8 as UTF-16 code units; false for bytes that are not UTF-8.
bool Utf8ToUtf16(std::string_view utf8, std::vector<std::uint16_t>& units);

// The next code point of UTF-8 text at pos (pos moves past it); a byte that
// starts no valid sequence is taken alone, as itself.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Bytes of code page 1252 as UTF-8 (the five unassigned bytes map to the
// control characters of the same value, as Windows maps them).
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 as bytes of code page 1252; false when a character has none.
bool Utf8ToCp1252(std::string_view utf8, std::string& out);

// The letter case Wine ignores when it matches names: cp mapped to its
// capital where it has one (Latin, Greek, Cyrillic, Armenian, full-width).
char32_t FoldCase(char32_t cp);

}  // namespace wineunicode
