// The usual places of Wine prefixes, looked at in this order (home is the
// player's home folder):
//  1. ~/.wine.
//  2. Steam's Proton prefixes, <library>/steamapps/compatdata/<appid>/pfx, for
//     every Steam library: the Steam roots ~/.local/share/Steam,
//     ~/.steam/steam, ~/.steam/debian-installation, the Flatpak's
//     ~/.var/app/com.valvesoftware.Steam/.local/share/Steam and the Snap's
//     ~/snap/steam/common/.local/share/Steam, then the further libraries each
//     root's steamapps/libraryfolders.vdf lists.
//  3. Lutris: the "prefix:" of each ~/.config/lutris/games/*.yml and
//     ~/.local/share/lutris/games/*.yml.
//  4. Bottles: ~/.local/share/bottles/bottles/* and the Flatpak's
//     ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*.
//  5. Heroic: ~/Games/Heroic/Prefixes/*/pfx, ~/Games/Heroic/Prefixes/*, and the
//     "winePrefix" of each ~/.config/heroic/GamesConfig/*.json (that folder or
//     its pfx).
// A "*" is one level of a folder's entries, in byte order of their names; no
// tree is walked. A folder is a prefix when it holds system.reg and drive_c;
// one reached twice (a link, two launchers) counts once, where first found.
// Launcher files are read up to 1 MiB each, plain files only.
#include "WinePrefixes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "HostFiles.h"

namespace wineprefixes {

namespace {

constexpr std::size_t MAX_CONFIG = 1 << 20;

bool IsDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entries of folder (no "." or ".."), sorted; only names ending in suffix.
std::vector<std::string> Entries(const std::string& folder, const std::string& suffix = "") {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || !name.ends_with(suffix)) continue;
        names.push_back(folder + "/" + name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadSmall(const std::string& path) {
    std::string text;
    std::FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return text;
    char buf[4096];
    std::size_t n;
    while (text.size() < MAX_CONFIG && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

std::string Trim(std::string s) {
    const char* blanks = " \t\r";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

// "~/x" from a launcher's file is below home.
std::string Expand(const std::string& home, std::string path) {
    if (path == "~" || path.starts_with("~/")) path = home + path.substr(1);
    return path;
}

// The value of every "prefix:" line of a Lutris game file.
std::vector<std::string> LutrisPrefixes(const std::string& home, const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.starts_with("prefix:")) continue;
        std::string value = Trim(line.substr(7));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) out.push_back(Expand(home, value));
    }
    return out;
}

// The "winePrefix" strings of a Heroic game configuration (JSON).
std::vector<std::string> HeroicPrefixes(const std::string& home, const std::string& text) {
    std::vector<std::string> out;
    const std::string key = "\"winePrefix\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        std::size_t pos = text.find_first_not_of(" \t\r\n", at + key.size());
        if (pos == std::string::npos || text[pos] != ':') continue;
        pos = text.find_first_not_of(" \t\r\n", pos + 1);
        if (pos == std::string::npos || text[pos] != '"') continue;
        std::string value;
        for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
            if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;  // \/ \\ \" as themselves
            value += text[pos];
        }
        if (pos < text.size() && !value.empty()) out.push_back(Expand(home, value));
    }
    return out;
}

// The quoted tokens and braces of a VDF text, in order.
std::vector<std::pair<char, std::string>> VdfTokens(const std::string& text) {
    std::vector<std::pair<char, std::string>> tokens;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '{' || c == '}') {
            tokens.emplace_back(c, "");
        } else if (c == '"') {
            std::string value;
            for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
                if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
                value += text[pos];
            }
            tokens.emplace_back('"', value);
        }
    }
    return tokens;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsPrefix(const std::string& folder) { return IsFile(folder + "/system.reg") && IsDir(folder + "/drive_c"); }

std::vector<std::string> SteamLibraries(const std::string& vdfText) {
    // "path" "<folder>" at any depth; the older form lists "<n>" "<folder>"
    // right inside the outer block.
    std::vector<std::string> out;
    const auto tokens = VdfTokens(vdfText);
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].first == '{') ++depth;
        else if (tokens[i].first == '}') --depth;
        else if (i + 1 < tokens.size() && tokens[i + 1].first == '"') {
            std::string key = tokens[i].second;
            std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(c | 0x20); });
            if (key == "path" || (depth == 1 && AllDigits(key))) out.push_back(tokens[i + 1].second);
            ++i;
        }
    }
    return out;
}

std::vector<std::string> Discover(const std::string& home) {
    std::vector<std::string> candidates;
    const auto add = [&candidates](const std::string& folder) { candidates.push_back(folder); };
    add(home + "/.wine");

    const std::string steamRoots[] = {
        home + "/.local/share/Steam", home + "/.steam/steam", home + "/.steam/debian-installation",
        home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam", home + "/snap/steam/common/.local/share/Steam"};
    std::vector<std::string> libraries(std::begin(steamRoots), std::end(steamRoots));
    for (const std::string& root : steamRoots)
        for (const std::string& lib : SteamLibraries(ReadSmall(root + "/steamapps/libraryfolders.vdf")))
            libraries.push_back(lib);
    for (const std::string& lib : libraries)
        for (const std::string& app : Entries(lib + "/steamapps/compatdata")) add(app + "/pfx");

    for (const char* games : {"/.config/lutris/games", "/.local/share/lutris/games"})
        for (const std::string& yml : Entries(home + games, ".yml"))
            for (const std::string& p : LutrisPrefixes(home, ReadSmall(yml))) add(p);

    for (const char* bottles : {"/.local/share/bottles/bottles", "/.var/app/com.usebottles.bottles/data/bottles/bottles"})
        for (const std::string& b : Entries(home + bottles)) add(b);

    for (const std::string& p : Entries(home + "/Games/Heroic/Prefixes")) {
        add(p + "/pfx");
        add(p);
    }
    for (const std::string& json : Entries(home + "/.config/heroic/GamesConfig", ".json"))
        for (const std::string& p : HeroicPrefixes(home, ReadSmall(json))) {
            add(p);
            add(p + "/pfx");
        }

    std::vector<std::string> prefixes;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& folder : candidates) {
        struct stat st;
        if (!IsPrefix(folder) || ::stat(folder.c_str(), &st) != 0) continue;
        if (seen.insert({st.st_dev, st.st_ino}).second) prefixes.push_back(folder);
    }
    return prefixes;
}

}  // namespace wineprefixes
