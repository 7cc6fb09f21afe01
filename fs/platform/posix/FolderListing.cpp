// Listing a folder on hosts other than Windows: the path resolves as every
// path of the file layer does (HostFiles.cpp); each entry is looked at with
// fstatat, which follows links and opens nothing, so a FIFO never blocks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "HostFiles.h"
#include "Platform.h"

bool ListHostFolder(const char* path, std::vector<HostFolderEntry>& entries) {
    entries.clear();
    const std::string host = ResolveHostPath(path);
    DIR* d = ::opendir(host.empty() ? "." : host.c_str());
    if (d == nullptr) return false;
    const int fd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        HostFolderEntry entry;
        entry.name = e->d_name;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, 0) == 0) {
            entry.folder = S_ISDIR(st.st_mode);
            entry.file = S_ISREG(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    return true;
}
