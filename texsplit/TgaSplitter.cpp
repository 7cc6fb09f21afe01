#include "TgaSplitter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Console.h"
#include "FileCore.h"

namespace {

constexpr int TGA_HEADER_SIZE = 18;
constexpr int ID_LENGTH = 0;
constexpr int IMAGE_TYPE = 2;
constexpr int WIDTH = 12;
constexpr int HEIGHT = 14;
constexpr int PIXEL_DEPTH = 16;

constexpr unsigned char TYPE_TRUE_COLOUR = 2;

unsigned Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// The source's header and ID field.
struct SourceHeader {
    unsigned char bytes[TGA_HEADER_SIZE] = {};
    unsigned char id[256] = {};
    unsigned idLength = 0;
    unsigned depth = 0;
};

// A failed texture's lines: the verdict completes the progress line, the
// error line follows ("can't create 't9.tga'!"). False, for the caller to
// return; its files close on the way out.
bool TextureFailed(const char* what, const char* name) {
    PrintVerdict(false);
    std::printf("***\tERROR: %s '%s'!\n", what, name);
    return false;
}

// Opens the source, reads its header and ID field, and refuses every type
// but 2: the ones TGA does not define included, since passing them over with
// "[OK]" would claim outputs that were never written. A depth other than 24
// below 32 has no 4-byte pixels to split, so it is refused the same way.
// None when refused or missing (its lines printed).
OwnedFile OpenSource(const char* name, SourceHeader& header) {
    OwnedFile source(TryOpenFile(name, FS_READ));
    if (source == nullptr) {
        PrintVerdict(false);
        std::printf("***\tERROR: '%s' not found!\n", name);
        return nullptr;
    }
    source->Read(header.bytes, TGA_HEADER_SIZE);
    header.idLength = header.bytes[ID_LENGTH];
    if (header.idLength != 0) source->Read(header.id, header.idLength);
    header.depth = header.bytes[PIXEL_DEPTH];
    if (header.bytes[IMAGE_TYPE] != TYPE_TRUE_COLOUR || (header.depth != 24 && header.depth < 32)) {
        TextureFailed("UNSUPPORTED FORMAT in", name);
        return nullptr;
    }
    return source;
}

// Creates an output and writes its header (the source's, at 24 bits) and ID
// field. None when the file cannot be created (its lines printed); nothing
// is written through a missing handle.
OwnedFile OpenOutput(const char* name, const SourceHeader& header) {
    OwnedFile out(OpenFile(name, FS_WRITE));
    if (out == nullptr) {
        TextureFailed("can't create", name);
        return nullptr;
    }
    unsigned char outHeader[TGA_HEADER_SIZE];
    std::memcpy(outHeader, header.bytes, TGA_HEADER_SIZE);
    outHeader[PIXEL_DEPTH] = 24;
    out->Write(outHeader, TGA_HEADER_SIZE);
    if (header.idLength != 0) out->Write(header.id, header.idLength);
    return out;
}

// Splits one row of width pixels taken 3 bytes apart (blue, green, red;
// opacity 255) or 4 bytes apart (blue, green, red, alpha), whatever the
// depth beyond 32 bits.
// Each pixel's bytes are taken into locals first: a byte stored into a
// stream's buffer could alias the row, so written straight from it the row
// would be read again after every byte. One body, made twice by the
// compiler, so the three-byte loop carries no test of its own.
template <bool HAS_ALPHA>
void SplitRow(const unsigned char* px, unsigned width, FileHandle& colour, FileHandle& opacity) {
    constexpr std::size_t STEP = HAS_ALPHA ? 4 : 3;
    for (unsigned x = 0; x < width; ++x, px += STEP) {
        const unsigned char b = px[0], g = px[1], r = px[2];
        const unsigned char a = HAS_ALPHA ? px[3] : 255;
        colour.Write(&b, 1);
        colour.Write(&g, 1);
        colour.Write(&r, 1);
        opacity.Write(&a, 1);
        opacity.Write(&a, 1);
        opacity.Write(&a, 1);
    }
}

// Splits the pixel rows, one row in memory at a time. False when there is
// no memory for a row (at most 65535 pixels of 31 bytes, so hardly ever).
bool SplitRows(FileHandle& source, const SourceHeader& header, FileHandle& colour, FileHandle& opacity) {
    const unsigned width = Le16(header.bytes + WIDTH);
    const unsigned height = Le16(header.bytes + HEIGHT);
    const std::size_t rowSize = static_cast<std::size_t>(width) * (header.depth / 8);
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowSize == 0 ? 1 : rowSize]);
    if (row == nullptr) return false;

    for (unsigned y = 0; y < height; ++y) {
        // What a short source leaves unread is zeros, never an earlier row.
        std::size_t got = source.Read(row.get(), rowSize);
        if (got < rowSize) std::memset(row.get() + got, 0, rowSize - got);
        if (header.depth == 24)
            SplitRow<false>(row.get(), width, colour, opacity);
        else
            SplitRow<true>(row.get(), width, colour, opacity);
    }
    return true;
}

// Converts one texture; false after a failure's lines. Every file of the
// conversion is closed when it returns, whichever way.
bool SplitTexture(const char* baseName) {
    char sourceName[FS_NAME_SIZE];
    char colourName[FS_NAME_SIZE];
    char opacityName[FS_NAME_SIZE];
    std::snprintf(sourceName, sizeof sourceName, "%s.tex.big.tga", baseName);
    std::snprintf(colourName, sizeof colourName, "%s.tga", baseName);
    std::snprintf(opacityName, sizeof opacityName, "%s_op.tga", baseName);
    std::printf("--->\tConvert: %s.tex.big.tga -> %s.tga & %s_op.tga\t", baseName, baseName, baseName);

    SourceHeader header;
    OwnedFile source = OpenSource(sourceName, header);
    if (source == nullptr) return false;
    OwnedFile colour = OpenOutput(colourName, header);
    if (colour == nullptr) return false;
    OwnedFile opacity = OpenOutput(opacityName, header);
    if (opacity == nullptr) return false;
    if (!SplitRows(*source, header, *colour, *opacity)) return TextureFailed("not enough memory for", sourceName);

    // A write that fell short (a full disk, say) leaves the stream's error
    // flag set, so one check per output at the end covers every byte; the
    // flush also catches a failure of the bytes still buffered.
    if (!colour->Flush()) return TextureFailed("can't write", colourName);
    if (!opacity->Flush()) return TextureFailed("can't write", opacityName);
    PrintVerdict(true);
    return true;
}

}  // namespace

void ConvertTexture(const char* baseName) {
    if (!SplitTexture(baseName)) EndRun();
}

int TexsplitMain() {
    PrintBanner(TEXSPLIT_TITLE);
    ResetArchives();
    ConvertTexture("t9");
    ConvertTexture("t10");
    ConvertTexture("t11");
    std::printf("\n");
    CloseArchives();
    return 0;
}
