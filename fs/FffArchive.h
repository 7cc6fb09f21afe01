// FFF archives: reading an archive's header and entry table, and registration
// into the process-wide archive table.
//
// Layout (little-endian): 24 bytes that nothing interprets, the 32-bit length
// of the entry table in bytes, then the table of 136-byte records (name of up
// to 127 characters with "/" between folders, 32-bit offset, 32-bit size).
// Data lies anywhere in the file; only opened entries are read.
//
// Rules:
//  - The archive registered first is searched first; within one archive the
//    first entry in table order wins. Names need not be unique.
//  - An archive that cannot be opened is skipped in silence: a missing
//    archive is not an error. So is a path of 256 characters or more, and a
//    registration beyond the ten slots of the table.
//  - A damaged archive ends the process (FatalError): a header shorter than 28
//    bytes, or an entry table that runs past the end of the file.
//  - The whole table is read in one read and each name hashed once; the file
//    stays open until CloseArchives, so opening an entry costs one seek.
//  - ReadFffDirectory is the one reader of header and table: registration and
//    the archive tool both go through it, with the same limits. It never asks
//    for more memory than the file can fill, and it hands back every record
//    that is complete in the file even when the table runs past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "FileCore.h"

// An archive's header and entry table as ReadFffDirectory found them.
struct FffDirectory {
    unsigned char header[ARCHIVE_HEADER_SIZE] = {};
    std::uint32_t entryTableSize = 0;         // as the header says
    std::unique_ptr<ArchiveEntry[]> entries;  // the complete records, in table order
    std::uint32_t entryCount = 0;             // records in entries
    std::uint32_t tableRecords = 0;           // entryTableSize div 136: records the header promises
    std::uint64_t fileSize = 0;               // length of the archive file in bytes
};

enum class FffRead {
    Ok,
    HeaderShort,   // fewer than 28 bytes
    TablePastEnd,  // the table runs past the end of the file; entries holds the complete records
    NoMemory,      // no memory for the records; entries is empty
};

// Opens an archive for reading as RegisterFFF does: "/" or "\" between
// folders, at most 255 characters. Null when it cannot be opened.
std::FILE* OpenFffFile(const char* path);

// Reads the header and entry table of the archive open in f, which stands at
// its start. Leaves f after the table (or wherever reading stopped).
FffRead ReadFffDirectory(std::FILE* f, FffDirectory& dir);

// The record's name as the file core compares it: cut at its terminator, or
// at 128 bytes when the field holds none.
std::size_t FffNameLength(const ArchiveEntry& entry);

// True when all the record's bytes lie within an archive of fileSize bytes.
bool FffEntryInFile(const ArchiveEntry& entry, std::uint64_t fileSize);

void RegisterFFF(const char* path);
