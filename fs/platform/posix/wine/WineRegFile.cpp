// The machine registry file of a Wine prefix, as Wine writes it:
//
//     WINE REGISTRY Version 2
//     ;; All keys relative to \\Machine
//
//     #arch=win64
//
//     [Software\\Wow6432Node\\Tarnwick\\Gravelmax] 1734567890
//     #time=1db4f2a6c3e8d00
//     "Installpath"="C:\\Games\\Gravelmax"
//
// Rules of the reader:
//  - Key lines name the key without the hive, a timestamp after the "]";
//    "#" lines (#arch=, #time=, #link, #class=) and ";" comments are notes
//    kept as they are. "#arch=win64" makes a 64-bit prefix; without it, or
//    with win32, the prefix is of 32 bits.
//  - Names and texts escape "\\", "\"" (and "\]" in key names), the C escapes
//    \a \b \e \f \n \r \t \v, octal \0 to \777, and \x with 1 to 4 hex
//    digits, one UTF-16 code unit (Wine writes every character above 127
//    so); any other escaped character stands for itself. Surrogate pairs
//    join; the result is UTF-8.
//  - A value is a string when its data is "..." or str(2):"..." (or
//    str(1):); dword:, hex:, hex(N): and str(7): values are values of other
//    types. A line ending in "\" where its value is not complete continues on
//    the next one.
//  - CR LF and LF line ends both read; any line the reader does not
//    understand makes the file damaged: nothing of it is read and it is never
//    written.
// Rules of the writer: a replaced value keeps its name's spelling and its
// line end; a new value goes after the last line of its key; a new key goes
// at the end as Wine lists one (blank line, "[path] seconds", "#time=" with
// the same instant in 100 ns steps since 1601); texts escaped as Wine escapes
// them. Every other byte stays.
#include "WineRegFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "HostFiles.h"

#include "FoldAZ.h"
#include "Unicode.h"

namespace winereg {

namespace {

using regfile::Entry;

bool FoldEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualFoldAZ(a.data(), b.data(), a.size());
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned HexValue(char c) {
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Reads an escaped text from s[pos] up to the unescaped delim; pos ends
// after delim. False when the text does not end on the line.
bool ReadEscaped(std::string_view s, std::size_t& pos, char delim, std::string& out) {
    std::vector<std::uint16_t> units;
    while (pos < s.size() && s[pos] != delim) {
        char c = s[pos++];
        if (c != '\\') {
            units.push_back(static_cast<unsigned char>(c));
            continue;
        }
        if (pos >= s.size()) return false;
        c = s[pos++];
        unsigned value = 0;
        int digits = 0;
        switch (c) {
            case 'a': units.push_back('\a'); break;
            case 'b': units.push_back('\b'); break;
            case 'e': units.push_back(0x1B); break;
            case 'f': units.push_back('\f'); break;
            case 'n': units.push_back('\n'); break;
            case 'r': units.push_back('\r'); break;
            case 't': units.push_back('\t'); break;
            case 'v': units.push_back('\v'); break;
            case 'x':
                for (; digits < 4 && pos < s.size() && IsHex(s[pos]); ++digits) value = value * 16 + HexValue(s[pos++]);
                if (digits == 0) return false;
                units.push_back(static_cast<std::uint16_t>(value));
                break;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
                value = static_cast<unsigned>(c - '0');
                for (digits = 1; digits < 3 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++digits)
                    value = value * 8 + static_cast<unsigned>(s[pos++] - '0');
                units.push_back(static_cast<std::uint16_t>(value));
                break;
            default: units.push_back(static_cast<unsigned char>(c)); break;
        }
    }
    if (pos >= s.size()) return false;
    ++pos;
    out = wineunicode::Utf16ToUtf8(units);
    return true;
}

// The end of the line raw: "\r\n", "\n" or "".
std::string_view EndOf(std::string_view raw) {
    if (raw.size() >= 2 && raw.substr(raw.size() - 2) == "\r\n") return "\r\n";
    if (!raw.empty() && raw.back() == '\n') return "\n";
    return "";
}

std::string_view Content(std::string_view raw) { return raw.substr(0, raw.size() - EndOf(raw).size()); }

// A key line: "[" escaped path "]", then blanks and an optional number.
bool ParseKey(std::string_view line, std::string& key) {
    std::size_t pos = 1;
    if (!ReadEscaped(line, pos, ']', key) || key.empty()) return false;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
    return pos == line.size();
}

enum class ValueParse { Done, Incomplete, Bad };

// A value line (joined with its continuations): name, "=", data.
ValueParse ParseValue(std::string_view line, Entry& e) {
    std::size_t pos = 0;
    if (line[0] == '@') {
        e.name.clear();
        pos = 1;
    } else {
        pos = 1;
        if (!ReadEscaped(line, pos, '"', e.name)) return ValueParse::Bad;
    }
    if (pos >= line.size() || line[pos] != '=') return ValueParse::Bad;
    std::string_view data = line.substr(pos + 1);
    std::size_t skip = 0;
    if (data.starts_with("\"")) skip = 1;
    else if (data.starts_with("str(2):\"") || data.starts_with("str(1):\"")) skip = 8;
    if (skip != 0) {
        pos = skip;
        if (!ReadEscaped(data, pos, '"', e.data)) return data.ends_with("\\") ? ValueParse::Incomplete : ValueParse::Bad;
        if (pos != data.size()) return ValueParse::Bad;
        e.isString = true;
        return ValueParse::Done;
    }
    if (!(data.starts_with("dword:") || data.starts_with("hex") || data.starts_with("str("))) return ValueParse::Bad;
    return data.ends_with("\\") ? ValueParse::Incomplete : ValueParse::Done;
}

// The text as lines, each with its end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string TimeLines(std::int64_t unixTime, const std::string& lineEnd, std::string_view key) {
    const unsigned long long ticks =
        (static_cast<unsigned long long>(unixTime) + 11644473600ULL) * 10000000ULL;
    char buf[96];
    std::snprintf(buf, sizeof buf, "] %lld%s#time=%llx%s", static_cast<long long>(unixTime), lineEnd.c_str(),
                  ticks, lineEnd.c_str());
    std::string line = "[";
    line.append(Escape(key, ']')).append(buf);
    return line;
}

}  // namespace

bool LooksLikeWineRegistry(std::string_view text) {
    std::string_view first = text.substr(0, text.find('\n'));
    if (first.ends_with("\r")) first.remove_suffix(1);
    return first == HEADER;
}

bool Parse(std::string_view text, regfile::File& file, Arch& arch) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || !LooksLikeWineRegistry(text)) return false;
    file = regfile::File{};
    file.header = lines[0];
    arch = Arch::Win32;
    std::size_t crlf = 0;
    for (std::string_view l : lines) crlf += EndOf(l) == "\r\n";
    file.newLineEnd = crlf * 2 > lines.size() ? "\r\n" : "\n";

    std::string key;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Entry e;
        e.raw = lines[i];
        std::string line(Content(lines[i]));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') {
        } else if (line[0] == '#') {
            if (line == "#arch=win64") arch = Arch::Win64;
        } else if (line[0] == '[') {
            e.kind = Entry::Kind::Key;
            if (!ParseKey(line, key)) return false;
            e.key = key;
        } else if ((line[0] == '"' || line[0] == '@') && !key.empty()) {
            e.kind = Entry::Kind::Value;
            e.key = key;
            ValueParse parsed;
            while ((parsed = ParseValue(line, e)) == ValueParse::Incomplete && i + 1 < lines.size()) {
                line.pop_back();  // the "\" that carries it on
                std::string_view next = Content(lines[++i]);
                if (next.ends_with("\r")) next.remove_suffix(1);
                while (!next.empty() && (next.front() == ' ' || next.front() == '\t')) next.remove_prefix(1);
                line += next;
                e.raw += lines[i];
            }
            if (parsed != ValueParse::Done) return false;
        } else {
            return false;
        }
        file.entries.push_back(std::move(e));
    }
    return true;
}

std::string View32(Arch arch, std::string_view path) {
    constexpr std::string_view software = "Software";
    const bool below = path.size() > software.size() && FoldEqual(path.substr(0, software.size()), software) &&
                       path[software.size()] == '\\';
    if (arch != Arch::Win64 || !below) return std::string(path);
    return std::string(path.substr(0, software.size())) + "\\Wow6432Node" + std::string(path.substr(software.size()));
}

std::string Escape(std::string_view utf8, char delim) {
    std::vector<std::uint16_t> units;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = wineunicode::NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    static const char controls[] = "\0......abtnvfr.............e....";
    std::string out;
    char buf[16];
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t u = units[i];
        const bool nextIsHex = i + 1 < units.size() && units[i + 1] < 128 && IsHex(static_cast<char>(units[i + 1]));
        const bool nextIsOctal = i + 1 < units.size() && units[i + 1] >= '0' && units[i + 1] <= '7';
        if (u > 127) {
            std::snprintf(buf, sizeof buf, nextIsHex ? "\\x%04x" : "\\x%x", static_cast<unsigned>(u));
            out += buf;
        } else if (u < 32) {
            if (u != 0 && controls[u] != '.') std::snprintf(buf, sizeof buf, "\\%c", controls[u]);
            else std::snprintf(buf, sizeof buf, nextIsOctal ? "\\%03o" : "\\%o", static_cast<unsigned>(u));
            out += buf;
        } else {
            if (u == '\\' || u == static_cast<unsigned char>(delim)) out += '\\';
            out += static_cast<char>(u);
        }
    }
    return out;
}

void SetString(regfile::File& file, std::string_view path, std::string_view name, std::string_view text,
               std::int64_t unixTime) {
    Entry value;
    value.kind = Entry::Kind::Value;
    value.key = path;
    value.name = name;
    value.isString = true;
    value.data = text;
    const auto lineOf = [](std::string_view n, std::string_view t) {
        std::string line = "@";
        if (!n.empty()) line.assign("\"").append(Escape(n, '"')).append("\"");
        line.append("=\"").append(Escape(t, '"')).append("\"");
        return line;
    };
    const auto endLast = [&file](std::size_t before) {
        std::string& raw = before == 0 ? file.header : file.entries[before - 1].raw;
        if (!raw.empty() && raw.back() != '\n') raw += file.newLineEnd;
    };

    if (const Entry* found = regfile::FindValue(file, path, name)) {
        Entry& listed = file.entries[static_cast<std::size_t>(found - file.entries.data())];
        value.name = listed.name;
        value.raw = lineOf(value.name, text) + std::string(EndOf(listed.raw));
        listed = std::move(value);
        return;
    }
    // After the last value or note of the key's listing (Wine lists a key once).
    std::size_t after = 0;
    bool inKey = false;
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const Entry& e = file.entries[i];
        if (e.kind == Entry::Kind::Key) inKey = FoldEqual(e.key, path);
        else if (inKey && e.kind == Entry::Kind::Other && !Content(e.raw).empty() && e.raw[0] != '#') inKey = false;
        if (inKey && (e.kind != Entry::Kind::Other || e.raw[0] == '#')) after = i + 1;
    }
    if (after == 0) {
        endLast(file.entries.size());
        Entry blank;
        blank.raw = file.newLineEnd;
        file.entries.push_back(blank);
        Entry key;
        key.kind = Entry::Kind::Key;
        key.key = path;
        key.raw = TimeLines(unixTime, file.newLineEnd, path);
        file.entries.push_back(key);
        after = file.entries.size();
    }
    endLast(after);
    value.raw = lineOf(value.name, text) + file.newLineEnd;
    file.entries.insert(file.entries.begin() + static_cast<std::ptrdiff_t>(after), std::move(value));
}

regfile::Loaded Load(const std::string& path, regfile::File& file, Arch& arch) {
    std::FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return errno == ENOENT || errno == ENOTDIR ? regfile::Loaded::Missing : regfile::Loaded::Broken;
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed && Parse(text, file, arch) ? regfile::Loaded::Parsed : regfile::Loaded::Broken;
}

bool Save(const std::string& path, const regfile::File& file) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    return regfile::Save(path, false, file);
}

}  // namespace winereg
