// Listing a folder on Windows: FindFirstFileW over "<path>\*", the names
// given back in UTF-8 as every path of the file layer. A reparse point is
// listed as what it leads to, as the game would open it.
#include <cwchar>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

bool ListHostFolder(const char* path, std::vector<HostFolderEntry>& entries) {
    entries.clear();
    std::wstring pattern;
    if (!WideOfUtf8(path, pattern)) return false;
    pattern += L"\\*";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty folder still lists "." and ".."; nothing at all means no folder.
        return false;
    }
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
        HostFolderEntry entry;
        entry.name = Utf8OfWide(data.cFileName);
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.file = !entry.folder && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}
