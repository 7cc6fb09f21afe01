// Writes FFF archive bytes: header, records, entry data; the rules are stated
// in FffWriter.h.
#include "FffWriter.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "FileCore.h"

namespace {

// Least significant byte first: 300 (0x12C) is written as 2C 01 00 00.
void PutLe32(std::ostream& out, std::uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.write(b, 4);
}

// A name exactly the field's size is accepted and fills it with no terminator.
void CheckName(const std::string& name) {
    if (name.size() > sizeof(ArchiveEntry::name))
        throw std::invalid_argument("archive entry name longer than 128 characters: " + name);
}

}  // namespace

// The 32-bit cast compared back to the real size catches data of 4 GiB or more. The offset stays 0
// until Write assigns it.
FffWriter& FffWriter::Add(const std::string& name, std::string data) {
    CheckName(name);
    Entry e;
    e.name = name;
    e.size = static_cast<std::uint32_t>(data.size());
    if (e.size != data.size()) throw std::length_error("archive entry larger than 4 GiB: " + name);
    e.placed = true;
    e.data = std::move(data);
    entries_.push_back(std::move(e));
    return *this;
}

// The record is not marked placed, so Write stores the offset as given and places no bytes.
FffWriter& FffWriter::AddRecord(const std::string& name, std::uint32_t offset, std::uint32_t size) {
    CheckName(name);
    Entry e;
    e.name = name;
    e.offset = offset;
    e.size = size;
    entries_.push_back(std::move(e));
    return *this;
}

// Longer text is cut here; Write pads shorter text with zeros.
FffWriter& FffWriter::SetHeaderBytes(const std::string& bytes) {
    headerBytes_ = bytes.substr(0, ARCHIVE_HEADER_SIZE - 4);
    return *this;
}

// The sum runs in 64 bits so it cannot wrap: table end first, then every placed entry's bytes.
void FffWriter::CheckFits() const {
    std::uint64_t end = ARCHIVE_HEADER_SIZE + std::uint64_t{entries_.size()} * sizeof(ArchiveEntry);
    if (end > UINT32_MAX) throw std::length_error("archive table beyond 4 GiB");
    for (const Entry& e : entries_)
        if (e.placed) end += e.data.size();
    if (end > UINT32_MAX) throw std::length_error("archive data beyond 4 GiB");
}

// CheckFits may throw before any byte reaches the stream.
bool FffWriter::Write(std::ostream& out) const {
    CheckFits();
    std::string head = headerBytes_;
    head.resize(ARCHIVE_HEADER_SIZE - 4, '\0');
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(entries_.size() * sizeof(ArchiveEntry));
    PutLe32(out, tableBytes);

    // Placed data starts right after the table. With two records of 10 and 5 placed bytes, the
    // table ends at 28 + 2 × 136 = 300, giving offsets 300 and 310.
    std::uint32_t at = static_cast<std::uint32_t>(ARCHIVE_HEADER_SIZE) + tableBytes;
    for (const Entry& e : entries_) {
        // The zeroed field pads shorter names.
        char field[sizeof(ArchiveEntry::name)] = {};
        std::memcpy(field, e.name.data(), e.name.size());
        out.write(field, sizeof field);
        PutLe32(out, e.placed ? at : e.offset);
        PutLe32(out, e.size);
        if (e.placed) at += e.size;
    }
    // The data follows the same order in which offsets were assigned, so each offset matches.
    for (const Entry& e : entries_)
        if (e.placed) out.write(e.data.data(), static_cast<std::streamsize>(e.data.size()));
    return static_cast<bool>(out);
}

std::string FffWriter::Build() const {
    std::ostringstream out(std::ios::binary);
    Write(out);
    return std::move(out).str();
}

// Checking before opening leaves an existing file untouched when the archive would not fit.
// Checking after close catches a failed final flush.
void FffWriter::WriteTo(const std::filesystem::path& file) const {
    CheckFits();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    bool ok = out && Write(out);
    out.close();
    if (!ok || !out) {
        const std::u8string text = file.u8string();  // any name, whatever the host's code page
        throw std::runtime_error("cannot write " + std::string(text.begin(), text.end()));
    }
}
