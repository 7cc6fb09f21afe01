// Writes FFF archives: the layout the file core reads (FffArchive.h).
//
// Layout written: the 24 header bytes that nothing interprets (zeros unless
// set), the 32-bit little-endian entryTableSize, the table of 136-byte
// records in the order they were added, then the data of the entries added
// with data, back to back in that same order.
//
// Rules:
//  - Names are stored exactly as given: no separator conversion, no check
//    for duplicates (the callers decide what they accept). A name of 128
//    characters fills its field with no terminator; a longer one is refused
//    (std::invalid_argument).
//  - A record added with AddRecord points at bytes the writer does not place
//    (another entry's data, say); it takes its place in the table all the
//    same.
//  - Every offset must fit the format's 32 bits: an archive whose data would
//    end beyond 4 GiB is refused (std::length_error) before anything is
//    written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class FffWriter {
public:
    // An entry whose data lands in the data area.
    FffWriter& Add(const std::string& name, std::string data);
    // A record with the given offset and size; no data is placed for it.
    FffWriter& AddRecord(const std::string& name, std::uint32_t offset, std::uint32_t size);
    // The 24 bytes that nothing interprets (shorter text is padded with zeros).
    FffWriter& SetHeaderBytes(const std::string& bytes);

    std::size_t RecordCount() const { return entries_.size(); }
    // Whether the index-th record (in the order added) has its data placed.
    bool IsPlaced(std::size_t index) const { return entries_.at(index).placed; }

    // The archive to a stream; false when the stream failed.
    bool Write(std::ostream& out) const;
    // The archive's bytes.
    std::string Build() const;
    // The archive to a file, created or emptied; throws std::runtime_error
    // when that fails.
    void WriteTo(const std::filesystem::path& file) const;

private:
    struct Entry {
        std::string name;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        bool placed = false;  // data lives in the data area
        std::string data;
    };
    // Offsets of the placed data; throws when they do not fit 32 bits.
    void CheckFits() const;

    std::vector<Entry> entries_;
    std::string headerBytes_;
};
