// FFF archives for tests, sound or deliberately damaged.
//
// A sound archive is the product's own FffWriter (the layout is stated in
// FffWriter.h); this builder only adds the damage that a writer never makes,
// applied to the bytes the writer produced: a header value that does not
// match the table (SetEntryTableSize), table bytes that make up no record
// (AddTableTail; the placed data moves behind them), bytes after all entry
// data (AddTrailer), and a file cut short (TruncateTo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "FffWriter.h"

namespace testsupport {

class ArchiveBuilder {
public:
    ArchiveBuilder& Add(const std::string& name, const std::string& data) {
        writer_.Add(name, data);
        return *this;
    }
    ArchiveBuilder& AddRecord(const std::string& name, std::uint32_t offset, std::uint32_t size) {
        writer_.AddRecord(name, offset, size);
        return *this;
    }
    ArchiveBuilder& SetHeaderBytes(const std::string& bytes) {
        writer_.SetHeaderBytes(bytes);
        return *this;
    }

    // Writes this entryTableSize in place of the true table length.
    ArchiveBuilder& SetEntryTableSize(std::uint32_t value);
    // Bytes after the last record that still belong to the table.
    ArchiveBuilder& AddTableTail(const std::string& bytes);
    // Bytes after all entry data.
    ArchiveBuilder& AddTrailer(const std::string& bytes);
    // Cuts the built file to at most this many bytes.
    ArchiveBuilder& TruncateTo(std::size_t length);

    // Where the data of the index-th entry (in the order added) starts.
    std::uint32_t DataOffset(std::size_t index) const;

    // The archive's bytes.
    std::string Build() const;
    // Build() written to a file; throws std::runtime_error when that fails.
    void WriteTo(const std::filesystem::path& file) const;

private:
    FffWriter writer_;
    std::optional<std::uint32_t> entryTableSize_;
    std::string tableTail_;
    std::string trailer_;
    std::optional<std::size_t> truncateTo_;
};

}  // namespace testsupport
