// A Windows path in a Wine prefix reaches the host through the prefix's
// drives: drive X (either case) is what the link <prefix>/dosdevices/x:
// points at (a relative target counts from the dosdevices folder); without
// that link, c: is <prefix>/drive_c and z: is the root. The rest of the path
// follows with "\" (or "/") read as "/"; letter case is left to the file
// layer, which matches names as the game's file system does.
// Unusable (empty result): a path without a drive letter, a drive-relative
// one ("C:Games"), UNC and device paths ("\\server\share", "\\?\C:\..."), a
// drive with no mapping, a ".." step (it would leave the folder the path
// names on its face), a path that is not UTF-8, and a host path of 256 bytes
// or more, which the file layer could not open.
#include "WineDrives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Unicode.h"

namespace winedrives {

namespace {

constexpr std::size_t MAX_HOST_PATH = 255;

// The host folder of drive letter (lower case), or empty.
std::string DriveRoot(const std::string& prefix, char letter) {
    const std::string device = prefix + "/dosdevices/" + letter + ":";
    struct stat st;
    if (::lstat(device.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) return device;
        std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(device.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return "";
        target.resize(static_cast<std::size_t>(n));
        std::filesystem::path p = target[0] == '/' ? std::filesystem::path(target)
                                                   : std::filesystem::path(prefix + "/dosdevices") / target;
        std::string root = p.lexically_normal().string();
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        return root;
    }
    if (letter == 'c') return prefix + "/drive_c";
    if (letter == 'z') return "/";
    return "";
}

}  // namespace

std::string HostPathOf(const std::string& prefix, std::string_view windowsPath) {
    std::vector<std::uint16_t> units;
    if (!wineunicode::Utf8ToUtf16(windowsPath, units)) return "";
    if (windowsPath.size() < 2 || windowsPath[1] != ':') return "";
    const char letter = static_cast<char>(windowsPath[0] | 0x20);
    if (letter < 'a' || letter > 'z') return "";
    std::string_view rest = windowsPath.substr(2);
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return "";

    std::string out = DriveRoot(prefix, letter);
    if (out.empty()) return "";
    while (!rest.empty()) {
        while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.remove_prefix(1);
        const std::size_t end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        if (part.empty() || part == ".") continue;
        if (part == "..") return "";
        if (out.back() != '/') out += '/';
        out += part;
    }
    return out.size() > MAX_HOST_PATH ? "" : out;
}

}  // namespace winedrives
