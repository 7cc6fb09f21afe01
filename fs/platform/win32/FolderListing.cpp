// Listing a folder on Windows: FindFirstFileA over "<path>\*". A reparse
// point is listed as what it leads to, as the game would open it.
#include <cstring>

#include "Platform.h"
#include "WinApi.h"

bool ListHostFolder(const char* path, std::vector<HostFolderEntry>& entries) {
    entries.clear();
    const std::string pattern = std::string(path) + "\\*";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty folder still lists "." and ".."; nothing at all means no folder.
        return false;
    }
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        HostFolderEntry entry;
        entry.name = data.cFileName;
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.file = !entry.folder && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
        entries.push_back(std::move(entry));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}
