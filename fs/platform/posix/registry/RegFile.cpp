// The registry file: the few keys of HKEY_LOCAL_MACHINE the kit uses, kept in
// a text file in the REGEDIT4 format of Windows .reg exports:
//
//     REGEDIT4
//
//     [HKEY_LOCAL_MACHINE\Software\Tarnwick\Gravelmax]
//     "Installpath"="/home/me/games/gravelmax"
//
// Strings escape "\" and "\"" with a backslash. The file is the one named by
// the environment variable SKINKIT_REGISTRY, else
// $XDG_CONFIG_HOME/gravelmax-skinkit/registry.reg, else
// $HOME/.config/gravelmax-skinkit/registry.reg. Rules:
//  - Key paths and value names compare with A to Z folded (FoldAZ). A key
//    exists when it, or a key below it, is listed. A key listed twice counts
//    as one; where a value is listed twice the later line wins, as an import
//    would leave it.
//  - Only string values are read and written; "@" names a key's default
//    value. Other lines that a .reg file may hold (dword: and hex: values with
//    their continuation lines, comments starting with ";", keys of other
//    roots) are kept as written; a value that is not a string reads as one of
//    an unsupported type, and a string written under its name replaces it.
//  - A missing or empty file is an empty registry. A file that cannot be read
//    or parsed, or that is no regular file (a FIFO, say: it is never waited
//    on), is never written: reads find no key, writes fail.
//  - A write changes only the line of its value (a new value goes after the
//    last line of its key's last listing, a new key at the end); every other
//    byte stays as it was, line ends included, so an LF file stays LF and a
//    mixed one keeps each line's own end. A replaced value line keeps the end
//    of the line it replaces. Added lines take the line end most lines of the
//    file have (on a tie, the header's; LF in a new file): the file's own
//    convention, even when its first line was edited by another tool.
//  - A file that is not writable is left as it is and the write fails: one
//    the user may not write, and a read-only one (no write permission for
//    anyone), which stays read-only also for root, as the read-only attribute
//    does on Windows. Reads still work.
//  - A write replaces the file in one step: a temporary file beside it is
//    written in full and flushed to disk, then renamed over it, and the
//    folder's names flushed after the rename; the new file keeps the old
//    one's permissions. A file reached through a symbolic link
//    is replaced where it lies, so the link stays. Folders of the default
//    location are made when missing.
#include "RegFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "FoldAZ.h"
#include "HostFiles.h"

namespace regfile {

namespace {

bool FoldEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualFoldAZ(a.data(), b.data(), a.size());
}

// True when key is path itself or a key below it.
bool AtOrBelow(std::string_view key, std::string_view path) {
    return key.size() >= path.size() && EqualFoldAZ(key.data(), path.data(), path.size()) &&
           (key.size() == path.size() || key[path.size()] == '\\');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The line end at the end of raw: "\r\n", "\n", or "" for the last line of a
// file that ends without one.
std::string_view EndOf(std::string_view raw) {
    if (raw.size() >= 2 && raw.substr(raw.size() - 2) == "\r\n") return "\r\n";
    if (!raw.empty() && raw.back() == '\n') return "\n";
    return "";
}

bool IsBlank(const Entry& e) {
    std::string_view raw = e.raw;
    return e.kind == Entry::Kind::Other && Trim(raw.substr(0, raw.size() - EndOf(raw).size())).empty();
}

// Reads a quoted text starting at s[pos], undoing the "\\" and "\"" escapes;
// pos ends after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= s.size() || (s[pos] != '\\' && s[pos] != '"')) return false;
            c = s[pos];
        }
        out += c;
    }
    return false;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// One line of the text: its content (without the line end) and its bytes
// with the line end.
struct Line {
    std::string_view content;
    std::string_view raw;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        Line line{text.substr(start, (end == std::string_view::npos ? text.size() : end) - start),
                  text.substr(start, next - start)};
        if (!line.content.empty() && line.content.back() == '\r' && end != std::string_view::npos)
            line.content.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

// Makes sure the bytes before an added line end with a line end.
void EndLine(std::string& raw, const std::string& lineEnd) {
    if (!raw.empty() && raw.back() != '\n') raw += lineEnd;
}

// Puts e, one line, at index of the entries with the file's line end for
// added lines.
void InsertLine(File& file, std::size_t index, Entry e, std::string_view text) {
    EndLine(index == 0 ? file.header : file.entries[index - 1].raw, file.newLineEnd);
    e.raw = std::string(text) + file.newLineEnd;
    file.entries.insert(file.entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(e));
}

std::string ValueLine(std::string_view name, std::string_view text) {
    return (name.empty() ? std::string("@") : Quote(name)) + "=" + Quote(text);
}

}  // namespace

std::string Location(bool& isDefault) {
    const char* given = std::getenv("SKINKIT_REGISTRY");
    isDefault = given == nullptr || given[0] == '\0';
    if (!isDefault) return given;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') return "";
        base = std::string(home) + "/.config";
    }
    return base + "/gravelmax-skinkit/registry.reg";
}

bool Parse(std::string_view text, File& file) {
    const std::vector<Line> lines = SplitLines(text);
    if (lines.empty() || Trim(lines[0].content) != "REGEDIT4") return false;
    file.header = lines[0].raw;

    std::size_t crlf = 0, lf = 0;
    for (const Line& line : lines) {
        std::string_view end = EndOf(line.raw);
        if (end == "\r\n") ++crlf;
        else if (end == "\n") ++lf;
    }
    if (crlf != lf) file.newLineEnd = crlf > lf ? "\r\n" : "\n";
    else file.newLineEnd = EndOf(file.header).empty() ? "\n" : std::string(EndOf(file.header));

    std::string key;  // the key whose values follow; empty before the first
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Entry e;
        e.raw = lines[i].raw;
        std::string_view line = Trim(lines[i].content);
        if (line.empty() || line[0] == ';') {
            // blank line or comment
        } else if (line[0] == '[') {
            if (line.size() < 3 || line.back() != ']') return false;
            e.kind = Entry::Kind::Key;
            e.key = key = line.substr(1, line.size() - 2);
        } else if ((line[0] == '"' || line[0] == '@') && !key.empty()) {
            std::size_t pos = 1;
            if (line[0] == '"') {
                pos = 0;
                if (!ReadQuoted(line, pos, e.name)) return false;
            }
            if (pos + 1 >= line.size() || line[pos] != '=') return false;
            ++pos;
            e.kind = Entry::Kind::Value;
            e.key = key;
            if (line[pos] == '"') {
                if (!ReadQuoted(line, pos, e.data) || pos != line.size()) return false;
                e.isString = true;
            } else {
                // dword:, hex:..., a deletion: kept as written, with the
                // lines a trailing "\" carries it onto.
                while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) {
                    ++i;
                    e.raw += lines[i].raw;
                    line = Trim(lines[i].content);
                }
            }
        } else {
            return false;
        }
        file.entries.push_back(std::move(e));
    }
    return true;
}

std::string Serialize(const File& file) {
    std::string out = file.header;
    for (const Entry& e : file.entries) out += e.raw;
    return out;
}

Loaded Load(const std::string& path, File& file) {
    if (path.empty()) return Loaded::Missing;
    std::FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return errno == ENOENT || errno == ENOTDIR ? Loaded::Missing : Loaded::Broken;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    if (readFailed) return Loaded::Broken;
    if (text.empty()) return Loaded::Missing;  // nothing to keep
    return Parse(text, file) ? Loaded::Parsed : Loaded::Broken;
}

bool Save(const std::string& path, bool isDefault, const File& file) {
    if (path.empty()) return false;
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {  // a linked file stays linked
        target = real;
        std::free(real);
    }
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || IsReadOnlyFile(target) ||
                   ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    if (isDefault) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    }
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;

    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    if (exists) (void)!::fchown(fd, st.st_uid, st.st_gid);  // where allowed, the owner stays too

    std::string text = Serialize(file);
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool KeyListed(const File& file, std::string_view path) {
    for (const Entry& e : file.entries)
        if (e.kind == Entry::Kind::Key && AtOrBelow(e.key, path)) return true;
    return false;
}

const Entry* FindValue(const File& file, std::string_view path, std::string_view name) {
    const Entry* found = nullptr;
    for (const Entry& e : file.entries)
        if (e.kind == Entry::Kind::Value && FoldEqual(e.key, path) && FoldEqual(e.name, name)) found = &e;
    return found;
}

void AddKey(File& file, std::string_view path) {
    // An empty line before it, unless the file ends in one already.
    if (file.entries.empty() || !IsBlank(file.entries.back())) InsertLine(file, file.entries.size(), Entry{}, "");
    Entry e;
    e.kind = Entry::Kind::Key;
    e.key = path;
    std::string line = "[";
    line.append(path).append("]");
    InsertLine(file, file.entries.size(), std::move(e), line);
}

void SetString(File& file, std::string_view path, std::string_view name, std::string_view text) {
    Entry value;
    value.kind = Entry::Kind::Value;
    value.key = path;
    value.name = name;
    value.isString = true;
    value.data = text;

    if (const Entry* found = FindValue(file, path, name)) {
        Entry& listed = file.entries[static_cast<std::size_t>(found - file.entries.data())];
        value.name = listed.name;  // the name keeps the spelling it is listed with
        value.raw = ValueLine(value.name, text) + std::string(EndOf(listed.raw));
        listed = std::move(value);
        return;
    }
    // After the last line of the key's last listing; a key not listed itself
    // gets a listing of its own at the end.
    std::size_t after = 0;  // 1 + the index of that line; 0: none
    bool inKey = false;
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const Entry& e = file.entries[i];
        if (e.kind == Entry::Kind::Key) inKey = FoldEqual(e.key, path);
        if (inKey && e.kind != Entry::Kind::Other) after = i + 1;
    }
    if (after == 0) {
        AddKey(file, path);
        after = file.entries.size();
    }
    const std::string line = ValueLine(value.name, text);
    InsertLine(file, after, std::move(value), line);
}

}  // namespace regfile
