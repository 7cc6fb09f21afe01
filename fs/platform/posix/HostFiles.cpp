// Files on hosts other than Windows: how a file-layer path finds its file, and
// which files an open takes.
//
// Paths: a path from the file layer uses "\" between folders; here each "\"
// becomes "/" and every folder and file name is matched against what exists
// without regard to the case of A to Z (FoldAZ), the way a Windows file
// system matches names. The exact spelling is tried first; only a miss reads
// the folder, and the first match in folder order wins. A name that exists in
// no case keeps the case it was given, so a write creates it as spelled. A
// path that begins with "\" (or "/") starts at the root.
//
// A game in a Wine prefix (UseWineNames): names from the game's side are
// turned into UTF-8 first and compared with Wine's letter case, as the
// header says.
//
// Opens take what is in the folder as it is, and never more:
//  - Only a regular file opens. A folder, FIFO, device or socket counts as a
//    file that cannot be opened (a read-open goes on to the archives). Such a
//    name is turned away on sight, without an open; what is opened is opened
//    non-blocking and checked again, so an open never waits for a writer or
//    a device, whatever stands at the name at that instant.
//  - A read follows symbolic links (to a regular file only, as above).
//  - A write never goes through a link at the last name of the path: a
//    symbolic link there, or a second name of a file with several (a hard
//    link), is taken out of the folder and a new plain file takes its place;
//    what it pointed at stays untouched. A write-open empties the file only
//    after it proved to be a plain file of its own.
//  - A plain file with no write permission for anyone is read-only, as a
//    file with the read-only attribute is on Windows, for root as well: a
//    write-open fails and leaves it as it is.
//  - A write past a file size limit fails with an error, as it does on
//    Windows, instead of ending the process with SIGXFSZ halfway through.
#include "HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "FoldAZ.h"
#include "Platform.h"
#include "wine/Unicode.h"

namespace {

// The game folder while names are Wine's (UseWineNames); else none.
bool wineNames = false;
std::string wineRoot;

// The name at name[0..n) equals entry as the file system matches them.
bool SameEntryName(const char* entry, const char* name, std::size_t n) {
    if (!wineNames) return std::strlen(entry) == n && EqualFoldAZ(entry, name, n);
    return SameWineName(entry, std::string(name, n));
}

// path with the game's bytes as names on disk (see UseWineNames).
std::string WineSpelling(const std::string& path) {
    if (!wineNames) return path;
    const bool below = path.size() > wineRoot.size() && path.compare(0, wineRoot.size(), wineRoot) == 0 &&
                       (path[wineRoot.size()] == '/' || path[wineRoot.size()] == '\\');
    if (below) return wineRoot + wineunicode::Cp1252ToUtf8(path.substr(wineRoot.size()));
    if (!path.empty() && path[0] != '/') return wineunicode::Cp1252ToUtf8(path);
    return path;
}

struct IgnoreFileSizeSignal {
    IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
} const ignoreFileSizeSignal;

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Finds the entry of folder dir whose name equals name[0..n) with A to Z
// folded; returns it in found. The first match in folder order wins.
bool FindFolded(const std::string& dir, const char* name, std::size_t n, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());  // O_DIRECTORY: never blocks
    if (d == nullptr) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (SameEntryName(e->d_name, name, n)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

// The errno for a name that is there but is no regular file.
int NotAFile(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EACCES; }

// What a write-open must take out of the folder first: a symbolic link, or a
// name of a file that has more than one.
bool IsLink(const struct stat& st) { return S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1); }

int Fail(int fd, int err) {
    if (fd >= 0) ::close(fd);
    errno = err;
    return -1;
}

// A descriptor of the plain file at path, opened for reading or writing
// (created when missing, not yet emptied), or -1 with errno set.
int OpenPlain(const char* path, bool write) {
    struct stat st;
    if (write) {
        if (::lstat(path, &st) == 0) {
            if (IsLink(st)) {
                if (::unlink(path) != 0) return -1;
            } else if (!S_ISREG(st.st_mode)) {
                return Fail(-1, NotAFile(st.st_mode));
            } else if ((st.st_mode & 0222) == 0) {
                return Fail(-1, EACCES);
            }
        }
    } else if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        return Fail(-1, NotAFile(st.st_mode));
    }
    // O_NONBLOCK: should something else stand at the name by now, a FIFO
    // with no writer (or reader) or a device opens at once or fails, and
    // the check below turns it away. O_NOFOLLOW: a link made in between is
    // refused, not written through.
    const int flags = O_CLOEXEC | O_NONBLOCK | (write ? O_WRONLY | O_CREAT | O_NOFOLLOW : O_RDONLY);
    int fd = ::open(path, flags, 0666);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0) return Fail(fd, errno);
    if (!S_ISREG(st.st_mode)) return Fail(fd, NotAFile(st.st_mode));
    if (write && st.st_nlink > 1) return Fail(fd, EACCES);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return Fail(fd, errno);
    return fd;
}

}  // namespace

void UseWineNames(const std::string& root) {
    wineNames = true;
    wineRoot = root;
}

bool WineNamesInUse() { return wineNames; }

bool SameWineName(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (wineunicode::FoldCase(wineunicode::NextCodePoint(a, i)) != wineunicode::FoldCase(wineunicode::NextCodePoint(b, j)))
            return false;
    return i == a.size() && j == b.size();
}

std::string ResolveHostPath(const char* path) {
    std::string direct = WineSpelling(path);
    for (char& c : direct)
        if (c == '\\') c = '/';
    if (Exists(direct)) return direct;

    std::string out;
    const char* p = direct.c_str();
    if (*p == '/') {
        out = "/";
        while (*p == '/') ++p;
    }
    bool matching = true;  // false once a component exists in no case
    while (*p != '\0') {
        const char* end = std::strchr(p, '/');
        std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        std::string parent = out;
        if (!out.empty() && out.back() != '/') out += '/';
        std::string component(p, n);
        if (matching && n > 0 && component != "." && component != "..") {
            std::string candidate = out + component;
            std::string found;
            if (Exists(candidate)) {
                out = candidate;
            } else if (FindFolded(parent, p, n, found)) {
                out += found;
            } else {
                out = candidate;
                matching = false;
            }
        } else {
            out += component;
        }
        p += n;
        while (*p == '/') ++p;
    }
    return out;
}

bool IsReadOnlyFile(const std::string& hostPath) {
    struct stat st;
    return ::lstat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

std::FILE* OpenRegularFile(const std::string& hostPath, const char* mode) {
    const bool write = mode[0] == 'w';
    int fd = OpenPlain(hostPath.c_str(), write);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) {
        Fail(fd, errno);
        return nullptr;
    }
    // Emptied only now: the file proved to be a plain one of its own, and a
    // refused stream left it as it was.
    if (write && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        std::fclose(f);
        errno = err;
        return nullptr;
    }
    return f;
}

std::FILE* OpenHostFile(const char* path, const char* mode) { return OpenRegularFile(ResolveHostPath(path), mode); }
