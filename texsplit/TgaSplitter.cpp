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

// The run's end after a failed texture: the verdict completes the progress
// line, the error line follows ("can't create 't9.tga'!"), and the run ends
// with exit code -1; the process's end closes the conversion's files.
[[noreturn]] void FailTexture(const char* what, const char* name) {
    PrintVerdict(false);
    std::printf("***\tERROR: %s '%s'!\n", what, name);
    EndRun();
}

// Opens the source, reads its header and ID field, and refuses every type
// but 2: the ones TGA does not define included, since passing them over with
// "[OK]" would claim outputs that were never written. A depth other than 24
// below 32 has no 4-byte pixels to split, so it is refused the same way.
OwnedFile OpenSource(const char* name, SourceHeader& header) {
    OwnedFile source(TryOpenFile(name, FS_READ));
    if (source == nullptr) {
        PrintVerdict(false);
        std::printf("***\tERROR: '%s' not found!\n", name);
        EndRun();
    }
    source->Read(header.bytes, TGA_HEADER_SIZE);
    header.idLength = header.bytes[ID_LENGTH];
    if (header.idLength != 0) source->Read(header.id, header.idLength);
    header.depth = header.bytes[PIXEL_DEPTH];
    if (header.bytes[IMAGE_TYPE] != TYPE_TRUE_COLOUR || (header.depth != 24 && header.depth < 32))
        FailTexture("UNSUPPORTED FORMAT in", name);
    return source;
}

// Creates an output and writes its header (the source's, at 24 bits) and ID
// field. A file that cannot be created ends the run like any failed texture;
// nothing is written through a missing handle.
OwnedFile OpenOutput(const char* name, const SourceHeader& header) {
    OwnedFile out(OpenFile(name, FS_WRITE));
    if (out == nullptr) FailTexture("can't create", name);
    unsigned char outHeader[TGA_HEADER_SIZE];
    std::memcpy(outHeader, header.bytes, TGA_HEADER_SIZE);
    outHeader[PIXEL_DEPTH] = 24;
    out->Write(outHeader, TGA_HEADER_SIZE);
    if (header.idLength != 0) out->Write(header.id, header.idLength);
    return out;
}

// Splits the pixel rows, one row in memory at a time. False when there is
// no memory for a row (at most 65535 pixels of 31 bytes, so hardly ever).
bool SplitRows(FileHandle& source, const SourceHeader& header, FileHandle& colour, FileHandle& opacity) {
    const unsigned width = Le16(header.bytes + WIDTH);
    const unsigned height = Le16(header.bytes + HEIGHT);
    const std::size_t rowSize = static_cast<std::size_t>(width) * (header.depth / 8);
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowSize == 0 ? 1 : rowSize]);
    if (row == nullptr) return false;

    const unsigned char opaque = 255;
    const bool threeByteSplit = header.depth == 24;
    for (unsigned y = 0; y < height; ++y) {
        // What a short source leaves unread is zeros, never an earlier row.
        std::size_t got = source.Read(row.get(), rowSize);
        if (got < rowSize) std::memset(row.get() + got, 0, rowSize - got);
        const unsigned char* px = row.get();
        // Each pixel's bytes are taken into locals first: a byte stored into a
        // stream's buffer could alias the row, so written straight from it the
        // row would be read again after every byte.
        if (threeByteSplit) {
            for (unsigned x = 0; x < width; ++x, px += 3) {
                const unsigned char b = px[0], g = px[1], r = px[2];
                colour.Write(&b, 1);
                colour.Write(&g, 1);
                colour.Write(&r, 1);
                opacity.Write(&opaque, 1);
                opacity.Write(&opaque, 1);
                opacity.Write(&opaque, 1);
            }
        } else {
            for (unsigned x = 0; x < width; ++x, px += 4) {
                const unsigned char b = px[0], g = px[1], r = px[2], a = px[3];
                colour.Write(&b, 1);
                colour.Write(&g, 1);
                colour.Write(&r, 1);
                opacity.Write(&a, 1);
                opacity.Write(&a, 1);
                opacity.Write(&a, 1);
            }
        }
    }
    return true;
}

}  // namespace

void ConvertTexture(const char* baseName) {
    char sourceName[FS_NAME_SIZE];
    char colourName[FS_NAME_SIZE];
    char opacityName[FS_NAME_SIZE];
    std::snprintf(sourceName, sizeof sourceName, "%s.tex.big.tga", baseName);
    std::snprintf(colourName, sizeof colourName, "%s.tga", baseName);
    std::snprintf(opacityName, sizeof opacityName, "%s_op.tga", baseName);
    std::printf("--->\tConvert: %s.tex.big.tga -> %s.tga & %s_op.tga\t", baseName, baseName, baseName);

    SourceHeader header;
    OwnedFile source = OpenSource(sourceName, header);
    OwnedFile colour = OpenOutput(colourName, header);
    OwnedFile opacity = OpenOutput(opacityName, header);
    if (!SplitRows(*source, header, *colour, *opacity)) FailTexture("not enough memory for", sourceName);

    // A write that fell short (a full disk, say) leaves the stream's error
    // flag set, so one check per output at the end covers every byte; the
    // flush also catches a failure of the bytes still buffered.
    if (!colour->Flush()) FailTexture("can't write", colourName);
    if (!opacity->Flush()) FailTexture("can't write", opacityName);
    PrintVerdict(true);
}

int TexsplitMain() {
    PrintBanner("Gravelmax Skin Kit - TGA converter  v1.0");
    ResetArchives();
    ConvertTexture("t9");
    ConvertTexture("t10");
    ConvertTexture("t11");
    std::printf("\n");
    CloseArchives();
    return 0;
}
