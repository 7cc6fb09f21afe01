// See Unicode.h. The case folding covers the scripts a European or Cyrillic
// player's names use: Latin-1, Latin Extended-A, Greek, Cyrillic, Armenian
// and the full-width Latin letters. Other letters stand for themselves.
#include "Unicode.h"

namespace wineunicode {

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates cannot stand alone in UTF-8, so they and values past U+10FFFF become U+FFFD
    // before the length is chosen.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Four bytes carry 21 bits: 3 in the lead byte and 6 in each of the three that follow.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate joins only when a low one follows; otherwise it goes alone to
        // AppendUtf8, which writes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, u);
    }
    return out;
}

namespace {

// The code point of a valid UTF-8 sequence at pos and its length, or 0.
std::size_t DecodeAt(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char lead = b(0);
    // Leads 0x80 to 0xC1 and past 0xF4 start no sequence (n = 0), since 0xC0 and 0xC1 could only
    // begin overlong forms.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The length is checked before any continuation byte is read, so b(i) stays inside s.
    if (n == 0 || pos + n > s.size()) return 0;
    cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, e.g. E0 80 80 decodes to 0, below 0x800, as well as surrogates and
    // values past U+10FFFF.
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    char32_t cp = 0;
    std::size_t n = DecodeAt(text, pos, cp);
    if (n == 0) {
        // pos must be below text.size(). An invalid byte moves pos by one and comes back as its
        // own value, so 0xE9 alone reads as U+00E9.
        cp = static_cast<unsigned char>(text[pos]);
        n = 1;
    }
    pos += n;
    return cp;
}

bool Utf8ToUtf16(std::string_view utf8, std::vector<std::uint16_t>& units) {
    units.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        std::size_t n = DecodeAt(utf8, pos, cp);
        // Unlike NextCodePoint, one bad byte fails the whole text; units then keeps only what was
        // converted before it.
        if (n == 0) return false;
        pos += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Example: U+1F600 less 0x10000 is 0xF600, so 0xD800 + 0x3D = 0xD83D and 0xDC00 +
            // 0x200 = 0xDE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    return true;
}

namespace {

// 0x80 to 0x9F of code page 1252; the rest of the page is Latin-1.
const char16_t CP1252_HIGH[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    const char16_t* high = CP1252_HIGH;
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Only 0x80 to 0x9F go through the table; every other byte is its own code point.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b);
    }
    return out;
}

bool Utf8ToCp1252(std::string_view utf8, std::string& out) {
    std::string bytes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // Below 0x80 and 0xA0 to 0xFF a code point is its own byte; anything else must be found
        // among the table's 32 entries.
        int byte = cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) ? static_cast<int>(cp) : -1;
        for (int i = 0; byte < 0 && i < 32; ++i)
            if (CP1252_HIGH[i] == cp) byte = 0x80 + i;
        if (byte < 0) return false;
        bytes += static_cast<char>(byte);
    }
    // out changes only on success; on false it keeps what it held before.
    out = bytes;
    return true;
}

char32_t FoldCase(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    // U+00F7, the division sign, has no capital. Example: 0xE9 becomes 0xC9.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    // The capital of U+00FF lies outside Latin-1.
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs capital, small; from U+0139 to U+0148 and U+0179 to U+017E
        // the capital is the odd one.
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These have no partner in the pairing below, so they come back unchanged.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // Example: U+013A is even in an odd-capital run, so it becomes 0x139.
        if (oddCapital) return (c & 1) ? c : c - 1;
        // Example: U+0101 becomes 0x100; an even code point is already the capital.
        return (c & 1) ? c - 1 : c;
    }
    // Example: 0x3B1 becomes 0x391; 0x3C2 is left to the next line.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3;
    // Example: 0x3AD - 0x25 = 0x388.
    if (c >= 0x3AC && c <= 0x3AF) return c == 0x3AC ? 0x386 : c - 0x25;
    if (c >= 0x3CC && c <= 0x3CE) return c == 0x3CC ? 0x38C : c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    // These sixteen map 0x50 down, onto 0x400 to 0x40F.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) ? c - 1 : c;
    // Here the capital is the odd one, as in the Latin run at U+0139.
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x561 && c <= 0x586) return c - 0x30;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

}  // namespace wineunicode
