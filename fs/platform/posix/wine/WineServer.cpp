// A prefix's wineserver keeps the prefix's registry in memory and writes it
// back to the files when it ends, over whatever was written meanwhile. Wine's
// programs find their server the way this check does: through its folder
// server-<dev>-<inode> (device and inode of the prefix folder, in hex), where
// the server holds a lock on "lock" for its whole life and listens on
// "socket". That folder lies in /tmp/.wine-<uid>, or, where Wine is built to
// make its temporary folder afresh, in one of <tmp>/wine-* (<tmp>: $TMPDIR
// or /tmp; only this user's); each such folder is looked at.
//  - The lock held by anyone: it runs (or is starting).
//  - Else the socket takes a connection: it runs. Nothing there, or a socket
//    nobody listens on (left by a killed server): it does not run.
//  - Anything else (the prefix or the folder cannot be looked at, another
//    error): it may run.
#include "WineServer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace wineserver {

namespace {

enum class Lock { Free, Held, Unknown };

Lock LockState(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Lock::Free : Lock::Unknown;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &fl) == 0;
    ::close(fd);
    if (!asked) return Lock::Unknown;
    return fl.l_type == F_UNLCK ? Lock::Free : Lock::Held;
}

// The server of the folder dir (server-<dev>-<inode>) may run.
bool RunsIn(const std::string& dir) {
    struct stat ds;
    if (::lstat(dir.c_str(), &ds) != 0) return errno != ENOENT && errno != ENOTDIR;
    if (LockState(dir + "/lock") != Lock::Free) return true;

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = dir + "/socket";
    if (socketPath.size() >= sizeof addr.sun_path) return true;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int err = errno;
    ::close(fd);
    if (rc == 0) return true;
    return !(err == ENOENT || err == ECONNREFUSED);
}

}  // namespace

bool MayRun(const std::string& prefix) {
    struct stat st;
    if (::stat(prefix.c_str(), &st) != 0) return true;
    char name[64];
    std::snprintf(name, sizeof name, "/server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const unsigned uid = static_cast<unsigned>(::getuid());
    if (RunsIn("/tmp/.wine-" + std::to_string(uid) + name)) return true;

    const char* tmpEnv = std::getenv("TMPDIR");
    const std::string tmp = tmpEnv != nullptr && tmpEnv[0] == '/' ? tmpEnv : "/tmp";
    DIR* d = ::opendir(tmp.c_str());
    if (d == nullptr) return true;
    bool runs = false;
    while (dirent* e = ::readdir(d)) {
        const std::string dir = tmp + "/" + e->d_name;
        struct stat ws;
        if (std::strncmp(e->d_name, "wine-", 5) != 0 || ::lstat(dir.c_str(), &ws) != 0 || !S_ISDIR(ws.st_mode) ||
            ws.st_uid != uid)
            continue;
        if (RunsIn(dir + name)) runs = true;
    }
    ::closedir(d);
    return runs;
}

}  // namespace wineserver
