// What the converter's end-to-end tests share: its banner and progress
// lines, and TGA files made from header fields.
#pragma once

#include <initializer_list>
#include <string>

#include "TestSupport.h"

namespace texsplittest {

using testsupport::Bytes;

inline const char* const kBanner =
    "---------------------------------------------------------\n"
    "---     Gravelmax Skin Kit - TGA converter  v1.0      ---\n"
    "---          Gravelmax Skin Kit developers            ---\n"
    "---------------------------------------------------------\n\n";

inline const char* const kNames[] = {"t9", "t10", "t11"};

inline std::string ProgressLine(const std::string& base) {
    return "--->\tConvert: " + base + ".tex.big.tga -> " + base + ".tga & " + base + "_op.tga\t";
}

// The whole console output of a run that converts all three textures.
inline std::string SuccessOutput() {
    std::string out = kBanner;
    for (const char* n : kNames) out += ProgressLine(n) + "[OK]\n";
    return out + "\n";
}

inline Bytes B(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) b += static_cast<char>(v);
    return b;
}

inline Bytes Repeat(int value, std::size_t count) { return Bytes(count, static_cast<char>(value)); }

// The header fields of a TGA file; the colour-map and origin fields carry
// odd values by default so that copying them unchanged is checked too.
struct Tga {
    int colourMapType = 0;
    int imageType = 2;
    int cmapFirst = 0x0201;
    int cmapLength = 0x0403;
    int cmapEntrySize = 0x05;
    int xOrigin = 0x0706;
    int yOrigin = 0x0908;
    int width = 0;
    int height = 0;
    int depth = 32;
    int descriptor = 8;
};

// A TGA file: the 18-byte header, the ID field, then data as given.
inline Bytes MakeTga(const Tga& t, const Bytes& id, const Bytes& data) {
    auto le16 = [](int v) { return B({v & 0xFF, (v >> 8) & 0xFF}); };
    Bytes out = B({static_cast<int>(id.size()), t.colourMapType, t.imageType});
    out += le16(t.cmapFirst) + le16(t.cmapLength) + B({t.cmapEntrySize});
    out += le16(t.xOrigin) + le16(t.yOrigin) + le16(t.width) + le16(t.height);
    out += B({t.depth, t.descriptor});
    return out + id + data;
}

// What each output must hold: the source's header with depth 24, its ID
// field, then the given pixels.
inline Bytes OutputFile(Tga t, const Bytes& id, const Bytes& pixels) {
    t.depth = 24;
    return MakeTga(t, id, pixels);
}

}  // namespace texsplittest
