// NameHash: the CRC-32 of a name with a to z taken as A to Z, the key of the
// archive table's lookup. Its values are fixed by that definition; the code
// below only computes it eight bytes at a time.
#include <cstdint>
#include <cstring>

#include "FileCore.h"

namespace {

// Reflected CRC-32 tables, polynomial 0xEDB88320: t[0] is the byte table,
// t[k] advances a byte's contribution by k more bytes, so eight bytes are
// taken in one step ("slicing by 8").
struct CrcTables {
    std::uint32_t t[8][256];
    constexpr CrcTables() : t() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};
constexpr CrcTables CRC{};

// Eight bytes as one little-endian number, whatever the host's byte order.
std::uint64_t Load8(const unsigned char* p) {
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = w << 8 | p[i];
    return w;
}

// a to z turned into A to Z in all eight bytes at once; every other byte,
// 0x80 to 0xFF included, stays as it is.
std::uint64_t UpperAZ8(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t low7 = w & (0x7F * ones);             // no carry between bytes below
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * ones;  // high bit: byte >= 'a'
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * ones;  // high bit: byte > 'z'
    const std::uint64_t lower = atLeastA & ~pastZ & ~w & (0x80 * ones);
    return w - (lower >> 2);  // 0x20 off each lower-case letter
}

}  // namespace

// The CRC runs eight bytes a step, with the letters folded eight at a time:
// registration hashes every name of every archive, hundreds of thousands of
// them. The result is the same as one byte at a time. Turning a to z into
// A to Z belongs to the hash's own definition (its values are fixed by it);
// names are compared with FoldAZ.
std::uint32_t NameHashBounded(const char* text, std::size_t maxLength) {
    std::size_t length;
    if (maxLength == SIZE_MAX) {
        length = std::strlen(text);
    } else {
        const void* end = std::memchr(text, 0, maxLength);
        length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : maxLength;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t h = 0;
    for (; length >= 8; length -= 8, p += 8) {
        const std::uint64_t w = UpperAZ8(Load8(p));
        const std::uint32_t lo = static_cast<std::uint32_t>(w) ^ h;
        const std::uint32_t hi = static_cast<std::uint32_t>(w >> 32);
        h = CRC.t[7][lo & 0xFF] ^ CRC.t[6][lo >> 8 & 0xFF] ^ CRC.t[5][lo >> 16 & 0xFF] ^ CRC.t[4][lo >> 24] ^
            CRC.t[3][hi & 0xFF] ^ CRC.t[2][hi >> 8 & 0xFF] ^ CRC.t[1][hi >> 16 & 0xFF] ^ CRC.t[0][hi >> 24];
    }
    for (; length > 0; --length, ++p) {
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z') c -= 0x20;
        h = (h >> 8) ^ CRC.t[0][(h ^ c) & 0xFF];
    }
    return h;
}

std::uint32_t NameHash(const char* text) { return NameHashBounded(text, SIZE_MAX); }
