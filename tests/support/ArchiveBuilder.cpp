// The damage of ArchiveBuilder, applied to the bytes of the product's writer.
#include "ArchiveBuilder.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Record i starts at 28 + i*136, and its little-endian data offset sits 128 bytes into it; for
// example, record 1's offset is at 292.
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kRecordSize = 136;
constexpr std::size_t kOffsetInRecord = 128;

// Assembles the value from the highest byte down, so the bytes 01 02 00 00 give 0x0201, which is
// 513.
std::uint32_t GetLe32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

void SetLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

ArchiveBuilder& ArchiveBuilder::SetEntryTableSize(std::uint32_t value) {
    entryTableSize_ = value;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::AddTableTail(const std::string& bytes) {
    tableTail_ += bytes;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::AddTrailer(const std::string& bytes) {
    trailer_ += bytes;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::TruncateTo(std::size_t length) {
    truncateTo_ = length;
    return *this;
}

std::uint32_t ArchiveBuilder::DataOffset(std::size_t index) const {
    // Rebuilds the whole archive on every call, so the offset it returns already includes any
    // shift from the table tail.
    return GetLe32(Build(), kHeaderSize + index * kRecordSize + kOffsetInRecord);
}

std::string ArchiveBuilder::Build() const {
    std::string out = writer_.Build();
    const std::size_t records = writer_.RecordCount();
    const std::size_t tableEnd = kHeaderSize + records * kRecordSize;
    // The tail goes in right after the last record, which pushes all entry data back by its
    // length.
    if (!tableTail_.empty()) {
        out.insert(tableEnd, tableTail_);
        for (std::size_t i = 0; i < records; ++i) {
            // Entries the writer does not report as placed keep the offset they were given.
            if (!writer_.IsPlaced(i)) continue;
            const std::size_t at = kHeaderSize + i * kRecordSize + kOffsetInRecord;
            // For example, an offset of 300 with an 8-byte tail becomes 308.
            SetLe32(out, at, GetLe32(out, at) + static_cast<std::uint32_t>(tableTail_.size()));
        }
    }
    // Writes into the header's last four bytes. By default this is the real table length: 2
    // records and an 8-byte tail give 280.
    SetLe32(out, kHeaderSize - 4,
            entryTableSize_ ? *entryTableSize_ : static_cast<std::uint32_t>(records * kRecordSize + tableTail_.size()));
    out += trailer_;
    // Truncation comes last so it can cut into the trailer too; a length at or beyond the size
    // changes nothing.
    if (truncateTo_ && *truncateTo_ < out.size()) out.resize(*truncateTo_);
    return out;
}

void ArchiveBuilder::WriteTo(const std::filesystem::path& file) const {
    std::string bytes = Build();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close(), so a failure to open, write or flush all end up here.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace testsupport
