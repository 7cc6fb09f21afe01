// The one way the file layer compares names: the letters A to Z are taken as
// a to z, and every other byte, 0x80 to 0xFF included, stands for itself (no
// locale, no code page). Archive lookups, names on disk and registry names
// all fold through FoldAZ, so they agree on what "the same name" means.
#pragma once

#include <cstddef>
#include <string>

constexpr unsigned char FoldAZ(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 0x20) : c;
}

// The n bytes at a and at b are equal with A to Z folded.
inline bool EqualFoldAZ(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (FoldAZ(static_cast<unsigned char>(a[i])) != FoldAZ(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Two zero-terminated texts are equal with A to Z folded.
inline bool EqualFoldAZ(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (FoldAZ(static_cast<unsigned char>(*a)) != FoldAZ(static_cast<unsigned char>(*b))) return false;
        if (*a == '\0') return true;
    }
}

// The text with A to Z folded (a key for sets of names).
inline std::string FoldedAZ(std::string text) {
    for (char& c : text) c = static_cast<char>(FoldAZ(static_cast<unsigned char>(c)));
    return text;
}
