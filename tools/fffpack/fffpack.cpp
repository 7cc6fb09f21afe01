// fffpack: the kit's archive tool. Packs files into an FFF archive, lists an
// archive's entries, and extracts them.
//
//   fffpack pack OUT.cod [--as NAME] FILE [[--as NAME] FILE]...
//   fffpack list ARCHIVE.cod
//   fffpack extract ARCHIVE.cod [-C DIR] [--force] [NAME...]
//
// pack: each FILE becomes one entry, in the order given, named NAME when
// "--as NAME" comes right before it, else FILE as written; in both, "\"
// becomes "/" (an entry stored with "\" could never be found) and a leading
// "./" is dropped. Names must be 1 to 127 characters and unique without regard
// to the case of A to Z (a lookup would only ever find the first of two). The
// 24 uninterpreted header bytes are zeros. Nothing is printed on success, and
// no archive is left behind on an error.
//
// list: one line per record in table order ("%10u  %s\n": size, name), then
// "%u entries, %llu bytes\n" for the lines listed. Every record is listed, also
// one that a lookup never finds (a later duplicate, a name holding "\"), except
// one whose bytes lie past the end of the archive: that one is reported.
//
// extract: writes every entry, or the entries the NAMEs find, below DIR (the
// current folder by default), one line per file written in the format of
// list. NAMEs are matched as the game matches them: "\" taken as "/", A to Z
// folded, the first entry in table order wins. Without NAMEs a later entry
// whose name an earlier one already answers is passed over with a note: the
// game never sees it, and writing it would replace the one it does see.
//
// Archives are read by the file layer's own reader (ReadFffDirectory), with
// its limits. Names shown have their control characters turned into "?".
//
// Paths and names of two kinds meet here. The arguments are the host's text
// (HostArguments: on Windows UTF-8 from the wide command line, so a path
// through "C:\Игры" arrives whole) and every path is built from that text
// as UTF-8. Entry names are the game's bytes (the ANSI code page on Windows):
// a name given on the command line is turned into them (a character the code
// page lacks is refused when packing and finds nothing when extracting), and
// an entry name becomes a path through PathTextOfGameName. Paths are printed
// as the host shows them (ShownPath), entry names as the bytes they are.
//
// Rules of extract, which never writes outside DIR:
//  - An entry name is refused when it is empty, starts with "/", holds ":" (a
//    drive), "\", an empty, "." or ".." component; also, since Windows would
//    write somewhere else than the name says, a component Windows names
//    differently (WindowsNames.h: ending in "." or a blank, a character
//    Windows forbids, a device name such as CON, NUL, COM1 or CONIN$). The
//    same rule judges each component again as the host's name it becomes,
//    and a component whose bytes do not turn into a name and back unchanged
//    (bytes the code page does not define) is refused.
//  - Folders are made as needed; a folder on the way that is a link (on
//    Windows any reparse point: a symbolic link, a junction), or anything
//    but a folder, is refused.
//  - An existing file is kept unless --force; with --force a file or link of
//    that name (a dangling link too; on Windows any reparse point) is removed
//    and written anew (never written through), and the archive itself is
//    never overwritten.
//  - A file that cannot be written whole is removed again.
//
// Errors go to standard error, prefixed "fffpack: ". Exit code 1 when anything
// was refused, damaged or failed (after doing the rest), 2 for a wrong
// command line, else 0.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ConsoleWindow.h"
#include "FffArchive.h"
#include "FffWriter.h"
#include "EntryNames.h"
#include "FileCore.h"
#include "FoldAZ.h"
#include "Platform.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fputs(
        "usage: fffpack pack OUT.cod [--as NAME] FILE [[--as NAME] FILE]...\n"
        "       fffpack list ARCHIVE.cod\n"
        "       fffpack extract ARCHIVE.cod [-C DIR] [--force] [NAME...]\n",
        stderr);
    return 2;
}

void Report(const std::string& text) { std::fprintf(stderr, "fffpack: %s\n", text.c_str()); }

int Fail(const std::string& text) {
    Report(text);
    return 1;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

using Arguments = std::vector<std::string>;

// The path of the host's text (UTF-8 on Windows) and back.
fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string PathShown(const std::string& path) { return ShownPath(path.c_str()); }

// --- pack -------------------------------------------------------------------

std::string EntryName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    while (name.size() > 2 && name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return name;
}

struct PackInput {
    std::string file;  // the host's text
    std::string name;  // the host's text; the game's bytes once turned
};

// The command line of pack: the archive to write and its inputs in order.
// False for a wrong command line.
bool ParsePack(const Arguments& args, std::string& out, std::vector<PackInput>& inputs) {
    if (args.size() < 2) return false;
    out = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string name;
        if (arg == "--as") {
            if (i + 2 >= args.size()) return false;
            name = args[i + 1];
            arg = args[i + 2];
            i += 2;
        } else {
            name = arg;
        }
        inputs.push_back({arg, EntryName(name)});
    }
    return true;
}

int Pack(const Arguments& args) {
    std::string out;
    std::vector<PackInput> inputs;
    if (!ParsePack(args, out, inputs)) return Usage();

    FffWriter archive;
    std::set<std::string> seen;
    for (const PackInput& in : inputs) {
        std::string name;  // the game's bytes
        if (!GameNameOfPathText(in.name, name))
            return Fail("entry name holds a character the ANSI code page lacks: " + Quoted(PathShown(in.name)));
        if (name.empty() || name.size() >= sizeof(ArchiveEntry::name))
            return Fail("entry name must be 1 to 127 characters: " + Quoted(name));
        if (!seen.insert(FoldedAZ(name)).second) return Fail("entry name given twice: " + Quoted(name));
        std::ifstream file(PathOf(in.file), std::ios::binary);
        if (!file) return Fail("cannot read " + PathShown(in.file));
        std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) return Fail("cannot read " + PathShown(in.file));
        archive.Add(name, std::move(data));
    }

    const fs::path path = PathOf(out);
    try {
        archive.WriteTo(path);  // throws when beyond the format's 4 GiB too, before writing
    } catch (const std::runtime_error&) {
        std::error_code ec;
        fs::remove(path, ec);
        return Fail("cannot write " + PathShown(out));
    }
    return 0;
}

// --- Reading an archive -----------------------------------------------------

// The record's name as stored, cut as the file core cuts it.
std::string StoredName(const ArchiveEntry& e) { return std::string(e.name, FffNameLength(e)); }

// A name fit for a console line: control characters become "?".
std::string Shown(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

struct Archive {
    std::string path;   // the host's text
    std::string shown;  // the path as printed
    std::FILE* file = nullptr;
    FffDirectory dir;
    bool damaged = false;

    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive() {
        if (file != nullptr) std::fclose(file);
    }

    // Opens and reads the directory, reporting what is wrong. False when there
    // is no table to work on at all.
    bool Open(const std::string& archivePath) {
        path = archivePath;
        shown = PathShown(path);
        file = OpenFffFile(path.c_str());
        if (file == nullptr) {
            Report("cannot open " + shown);
            return false;
        }
        switch (ReadFffDirectory(file, dir)) {
        case FffRead::Ok:
            return true;
        case FffRead::HeaderShort:
            Report(shown + ": " + std::to_string(dir.fileSize) +
                   " bytes, shorter than the 28-byte header of an archive");
            return false;
        case FffRead::NoMemory:
            Report(shown + ": no memory for the entry table of " + std::to_string(dir.entryTableSize) + " bytes");
            return false;
        case FffRead::TablePastEnd:
            Report(shown + ": the entry table of " + std::to_string(dir.entryTableSize) +
                   " bytes runs past the end of the file (" + std::to_string(dir.fileSize) + " bytes); " +
                   std::to_string(dir.entryCount) + " of " + std::to_string(dir.tableRecords) +
                   " records are complete");
            damaged = true;
            return true;
        }
        return false;
    }

    // True when the entry's bytes are all in the file; reports it otherwise.
    bool Holds(std::uint32_t index) {
        const ArchiveEntry& e = dir.entries[index];
        if (FffEntryInFile(e, dir.fileSize)) return true;
        Report(shown + ": entry " + std::to_string(index) + " " + Quoted(Shown(StoredName(e))) + " (" +
               std::to_string(e.size) + " bytes at offset " + std::to_string(e.offset) +
               ") lies past the end of the file (" + std::to_string(dir.fileSize) + " bytes)");
        damaged = true;
        return false;
    }
};

void PrintEntry(const ArchiveEntry& e) { std::printf("%10u  %s\n", e.size, Shown(StoredName(e)).c_str()); }

int List(const Arguments& args) {
    if (args.size() != 1) return Usage();
    Archive archive;
    if (!archive.Open(args[0])) return 1;
    unsigned listed = 0;
    unsigned long long bytes = 0;
    for (std::uint32_t i = 0; i < archive.dir.entryCount; ++i) {
        if (!archive.Holds(i)) continue;
        PrintEntry(archive.dir.entries[i]);
        ++listed;
        bytes += archive.dir.entries[i].size;
    }
    std::printf("%u entries, %llu bytes\n", listed, bytes);
    return archive.damaged ? 1 : 0;
}

// --- extract ----------------------------------------------------------------

// Finds entries by name as the file core does: by NameHash, then by the name
// compared with A to Z folded; the first in table order wins.
class EntryIndex {
public:
    explicit EntryIndex(const FffDirectory& dir) : dir_(dir), next_(dir.entryCount, kNone) {
        buckets_.reserve(dir.entryCount);
        for (std::uint32_t i = dir.entryCount; i-- > 0;) {
            std::uint32_t h = NameHashBounded(dir.entries[i].name, sizeof(ArchiveEntry::name));
            auto [it, fresh] = buckets_.try_emplace(h, i);
            if (!fresh) {
                next_[i] = it->second;  // chains run in table order
                it->second = i;
            }
        }
    }

    // The first entry that the lookup name finds, or kNone.
    std::uint32_t Find(const std::string& name) const {
        auto it = buckets_.find(NameHash(name.c_str()));
        for (std::uint32_t i = it == buckets_.end() ? kNone : it->second; i != kNone; i = next_[i])
            if (EqualFoldAZ(StoredName(dir_.entries[i]).c_str(), name.c_str())) return i;
        return kNone;
    }

    static constexpr std::uint32_t kNone = UINT32_MAX;

private:
    const FffDirectory& dir_;
    std::vector<std::uint32_t> next_;
    std::unordered_map<std::uint32_t, std::uint32_t> buckets_;
};

class Extractor {
public:
    Extractor(Archive& archive, const std::string& dir, bool force)
        : archive_(archive), dir_(PathOf(dir)), dirText_(dir), force_(force) {}

    // Writes entry index below the folder; false when refused or failed, and
    // then reported.
    bool Write(std::uint32_t index) {
        const ArchiveEntry& e = archive_.dir.entries[index];
        const std::string name = StoredName(e);
        if (!archive_.Holds(index)) return false;
        if (const char* problem = EntryNameProblem(name)) return Refuse(name, problem);
        std::string text;  // the name in the host's text, "/" between its folders
        if (const char* problem = EntryPathTextProblem(name, text)) return Refuse(name, problem);

        // The folders on the way, each checked once.
        std::size_t start = 0;
        for (std::size_t slash; (slash = text.find('/', start)) != std::string::npos; start = slash + 1)
            if (!FolderReady(text.substr(0, slash), name)) return false;
        const fs::path target = Below(text);
        const std::string shown = ShownBelow(text);

        std::error_code ec;
        fs::file_status st = fs::symlink_status(target, ec);
        // A link of any kind (a dangling one too) counts as there, and is
        // never written through: with --force it is removed, not followed.
        const bool link = fs::is_symlink(st) || IsHostLink(TextOf(target).c_str());
        if (fs::exists(st) || link) {
            if (!force_) return Refuse(name, (shown + " exists (--force overwrites it)").c_str());
            if (fs::equivalent(target, PathOf(archive_.path), ec))
                return Refuse(name, "that file is the archive itself");
            if (!link && !fs::is_regular_file(st)) return Refuse(name, (shown + " is there and is not a file").c_str());
            if (!(link ? RemoveLink(target) : fs::remove(target, ec))) return Failed("cannot replace " + shown);
        }
        if (!Copy(e, target, shown)) {
            fs::remove(target, ec);
            return false;
        }
        PrintEntry(e);
        return true;
    }

private:
    bool Refuse(const std::string& name, const char* why) {
        Report("refused " + Quoted(Shown(name)) + ": " + why);
        return false;
    }

    bool Failed(const std::string& text) {
        Report(text);
        return false;
    }

    // Removes the link itself, never what it points at: a file link (a
    // dangling one too) as a file, a folder link or junction as a folder.
    static bool RemoveLink(const fs::path& path) {
        const std::string host = TextOf(path);
        return RemoveHostFile(host.c_str()) == FileRemoval::Removed || RemoveEmptyHostFolder(host.c_str());
    }

    // The path of an entry name (or a folder of one), in the host's text,
    // below the folder.
    fs::path Below(const std::string& relative) const {
        fs::path p = dir_;
        std::size_t start = 0;
        for (std::size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1)
            p /= PathOf(relative.substr(start, slash - start));
        return p / PathOf(relative.substr(start));
    }

    // The same for a console line: the folder as given, then the name (the
    // game's bytes again where the host is Windows).
    std::string ShownBelow(const std::string& relative) const {
        return Shown(PathShown(dirText_ + "/" + relative));
    }

    // Makes the folder when it is missing; refuses one that is a link or no
    // folder at all, so that nothing is written through it.
    bool FolderReady(const std::string& relative, const std::string& name) {
        if (ready_.count(relative) != 0) return true;
        const fs::path folder = Below(relative);
        const std::string shown = ShownBelow(relative);
        std::error_code ec;
        fs::file_status st = fs::symlink_status(folder, ec);
        const bool link = fs::is_symlink(st) || IsHostLink(TextOf(folder).c_str());
        if (!fs::exists(st) && !link) {
            if (!fs::create_directory(folder, ec) && ec) return Failed("cannot make the folder " + shown);
        } else if (link || !fs::is_directory(st)) {
            return Refuse(name, (shown + " is there and is not a folder").c_str());
        }
        ready_.insert(relative);
        return true;
    }

    bool Copy(const ArchiveEntry& e, const fs::path& target, const std::string& shown) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) return Failed("cannot write " + shown);
        // Entries usually follow one another: a seek to where the stream stands
        // would only throw its buffer away.
        if (HostTell(archive_.file) != static_cast<long long>(e.offset) &&
            HostSeek(archive_.file, e.offset, SEEK_SET) != 0)
            return Failed("cannot read " + Quoted(Shown(StoredName(e))) + " from " + archive_.shown);
        if (!buffer_) buffer_ = std::make_unique<char[]>(kBuffer);
        for (std::uint32_t left = e.size; left > 0;) {
            std::size_t want = left < kBuffer ? left : kBuffer;
            std::size_t got = std::fread(buffer_.get(), 1, want, archive_.file);
            out.write(buffer_.get(), static_cast<std::streamsize>(got));
            if (got != want) return Failed("cannot read " + Quoted(Shown(StoredName(e))) + " from " + archive_.shown);
            left -= static_cast<std::uint32_t>(got);
        }
        out.close();
        if (!out) return Failed("cannot write " + shown);
        return true;
    }

    static constexpr std::size_t kBuffer = std::size_t{1} << 20;
    Archive& archive_;
    fs::path dir_;
    std::string dirText_;  // the folder as given (the host's text), for messages
    bool force_;
    std::unordered_set<std::string> ready_;
    std::unique_ptr<char[]> buffer_;
};

// The command line of extract.
struct ExtractRequest {
    std::string archive;
    std::string dir = ".";
    bool force = false;
    std::vector<std::string> names;  // none: every entry
};

// False for a wrong command line.
bool ParseExtract(const Arguments& args, ExtractRequest& request) {
    if (args.empty()) return false;
    request.archive = args[0];
    bool options = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "-C") {
            if (++i >= args.size()) return false;
            request.dir = args[i];
        } else if (options && arg == "--force") {
            request.force = true;
        } else if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            request.names.push_back(arg);
        }
    }
    return true;
}

// Every entry the game sees, in table order; a later entry that an earlier
// one answers is passed over with a note.
std::vector<std::uint32_t> EntriesTheGameSees(const FffDirectory& d, const EntryIndex& index) {
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t i = 0; i < d.entryCount; ++i) {
        std::string name = StoredName(d.entries[i]);
        std::uint32_t first = index.Find(name);
        if (first != i) {
            Report("passed over " + Quoted(Shown(name)) + ": the game finds entry " + std::to_string(first) + " " +
                   Quoted(Shown(StoredName(d.entries[first]))) + " by that name");
            continue;
        }
        chosen.push_back(i);
    }
    return chosen;
}

// The entries the names find, each once, in the order of the names; ok turns
// false when a name finds nothing (reported).
std::vector<std::uint32_t> EntriesNamed(const Archive& archive, const EntryIndex& index,
                                        const std::vector<std::string>& names, bool& ok) {
    std::vector<std::uint32_t> chosen;
    std::vector<bool> taken(archive.dir.entryCount, false);
    for (const std::string& given : names) {
        // A name the code page cannot hold is no entry's: shown as the host shows it.
        std::string name;
        const bool spelled = GameNameOfPathText(given, name);
        if (!spelled) name = PathShown(given);
        for (char& c : name)
            if (c == '\\') c = '/';
        std::uint32_t i = spelled && name.size() < FS_NAME_SIZE ? index.Find(name) : EntryIndex::kNone;
        if (i == EntryIndex::kNone) {
            Report(archive.shown + ": no entry named " + Quoted(Shown(name)));
            ok = false;
            continue;
        }
        if (taken[i]) continue;
        taken[i] = true;
        chosen.push_back(i);
    }
    return chosen;
}

int Extract(const Arguments& args) {
    ExtractRequest request;
    if (!ParseExtract(args, request)) return Usage();

    Archive archive;
    if (!archive.Open(request.archive)) return 1;
    std::error_code ec;
    const fs::path dir = PathOf(request.dir);
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return Fail("cannot make the folder " + PathShown(request.dir));

    EntryIndex index(archive.dir);
    bool ok = true;
    const std::vector<std::uint32_t> chosen = request.names.empty()
                                                  ? EntriesTheGameSees(archive.dir, index)
                                                  : EntriesNamed(archive, index, request.names, ok);
    Extractor extractor(archive, request.dir, request.force);
    for (std::uint32_t i : chosen) ok = extractor.Write(i) && ok;
    return ok && !archive.damaged ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    HoldWindowAtExit();  // a double-click in Explorer: the window waits for Enter
    const Arguments all = HostArguments(argc, argv);
    if (all.empty()) return Usage();
    const std::string& verb = all[0];
    const Arguments args(all.begin() + 1, all.end());
    try {
        if (verb == "pack") return Pack(args);
        if (verb == "list") return List(args);
        if (verb == "extract") return Extract(args);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return Usage();
}
