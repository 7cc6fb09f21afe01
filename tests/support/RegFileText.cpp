/*
 * Reads and writes the quoted-string form of REGEDIT4 text. RegEscape prepares text to stand
 * between quotes, and ReadRegQuoted undoes that escaping. ParseRegText splits a file into key
 * lines, string value lines and dword lines, and reports each through a callback. RegistryValue
 * drives ParseRegText, remembers the last key line it saw, and keeps the first value whose key and
 * name match.
 */
#include "RegFileText.h"

#include <algorithm>

#include "TestSupport.h"

namespace testsupport {

namespace {

bool SameFolded(const std::string& a, const std::string& b) {
    // Only ASCII A to Z are folded; every other byte must match exactly, and strings of different
    // length never match.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

std::string RegEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\\' || c == '"') r += '\\';
        r += c;
    }
    return r;
}

std::optional<std::string> ReadRegQuoted(const std::string& s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') return std::nullopt;
    std::string r;
    for (++pos; pos < s.size(); ++pos) {
        // A backslash takes the next character literally, so the text a\"b reads as a"b. A
        // backslash as the last character falls through and is kept as a plain character.
        if (s[pos] == '\\' && pos + 1 < s.size()) {
            r += s[++pos];
        } else if (s[pos] == '"') {
            ++pos;
            return r;
        } else {
            r += s[pos];
        }
    }
    // With no closing quote the result is none, and pos is left at the end of the line.
    return std::nullopt;
}

void ParseRegText(const std::string& text, const std::function<void(const std::string&)>& onKey,
                  const std::function<void(const std::string&, const std::string&)>& onValue,
                  const std::function<void(const std::string&, std::uint32_t)>& onDword) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // The last line is still handled when it has no final newline, and start then passes the
        // end, which stops the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            onKey(line.substr(1, line.size() - 2));
            continue;
        }
        std::size_t pos = 0;
        auto name = ReadRegQuoted(line, pos);
        // The REGEDIT4 line, blank lines and anything else not of the form "name"= are skipped.
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        if (auto value = ReadRegQuoted(line, pos)) {
            onValue(*name, *value);
        } else if (onDword && line.compare(pos, 6, "dword:") == 0 && line.size() == pos + 14 &&
                   line.find_first_not_of("0123456789abcdefABCDEF", pos + 6) == std::string::npos) {
            onDword(*name, static_cast<std::uint32_t>(std::stoul(line.substr(pos + 6), nullptr, 16)));
        }
    }
}

std::optional<std::string> RegistryValue(const std::filesystem::path& file, const std::string& key,
                                         const std::string& name) {
    std::string current;
    std::optional<std::string> found;
    ParseRegText(
        ReadBytes(file), [&](const std::string& path) { current = path; },
        [&](const std::string& valueName, const std::string& value) {
            // The first match wins. Value lines before any key line are compared against an empty
            // key.
            if (!found && SameFolded(current, key) && SameFolded(valueName, name)) found = value;
        });
    return found;
}

}  // namespace testsupport
