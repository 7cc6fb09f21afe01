// Running against a registry file on Windows: the file's keys are loaded into
// the host registry's 32-bit view for the run and written back when the
// program changed them (see RegistryFile.h).
#include "RegistryFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include "RegFileText.h"
#include "RegistrySeed.h"

namespace testsupport {

namespace {

// Every key path in the file must start with this root. SubKey compares it without regard to case,
// so "hkey_local_machine\Software\X" is accepted as well.
constexpr const char* kRoot = "HKEY_LOCAL_MACHINE\\";

using Values = std::vector<std::pair<std::string, std::string>>;

using Dwords = std::vector<std::pair<std::string, DWORD>>;

// One key, as the file gives it or as the registry holds it. When exists is false, the key is
// either meant to be absent (a watched key the file lacks) or was found absent.
struct Key {
    std::string path;  // as written in the file, root included
    bool exists = false;
    Values values;
    Dwords dwords;  // REG_DWORD values: a value of the wrong type for a test
};

// Only ASCII 'A'..'Z' are lowered, by adding 32; bytes above 127 pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The key below the local machine root, for the registry calls.
std::string SubKey(const std::string& path) {
    std::string root = kRoot;
    // A path equal to the root alone is refused too, because it names no key below the root. For
    // example, "HKEY_LOCAL_MACHINE\Software\Skin" gives "Software\Skin".
    if (path.size() <= root.size() || Lower(path.substr(0, root.size())) != Lower(root))
        throw std::runtime_error("registry file: not a local machine key: " + path);
    return path.substr(root.size());
}

// The text is escaped by RegEscape and then wrapped in double quotes, for the names and values of
// the rewritten file.
std::string Quote(const std::string& s) {
    std::string r = "\"";
    r += RegEscape(s);
    r += '"';
    return r;
}

// A value read before any key header has no key to hold it and is dropped. Each header, even a
// repeated one, adds a new Key marked as existing.
std::vector<Key> ParseFile(const Bytes& text) {
    std::vector<Key> keys;
    ParseRegText(
        text, [&](const std::string& path) { keys.push_back({path, true, {}, {}}); },
        [&](const std::string& name, const std::string& value) {
            if (!keys.empty()) keys.back().values.emplace_back(name, value);
        },
        [&](const std::string& name, std::uint32_t value) {
            if (!keys.empty()) keys.back().dwords.emplace_back(name, value);
        });
    return keys;
}

// What the 32-bit view holds under the key: its string values (other types as
// their raw bytes, REG_DWORD values as numbers), in the registry's order.
Key ReadKey(const std::string& path) {
    // A key that cannot be opened, whether missing or for any other reason, comes back with exists
    // false and no values.
    Key key{path, false, {}, {}};
    HKEY h = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, SubKey(path).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &h) !=
        ERROR_SUCCESS)
        return key;
    key.exists = true;
    // The loop stops at the first index for which RegEnumValueA does not return success; this
    // includes the index just past the last value.
    for (DWORD i = 0;; ++i) {
        char name[16384];
        // The sizes are reset on each turn because the call overwrites them. Afterwards nameSize
        // holds the name's length without its null, and dataSize holds the bytes returned.
        DWORD nameSize = sizeof name;
        BYTE data[65536];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (::RegEnumValueA(h, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        // Only a REG_DWORD of exactly four bytes becomes a number. One of any other size falls
        // through and is kept as raw bytes.
        if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, data, sizeof number);
            key.dwords.emplace_back(std::string(name, nameSize), number);
            continue;
        }
        std::string value(reinterpret_cast<const char*>(data), dataSize);
        // REG_SZ data normally ends with its null, which is dropped so the value matches the
        // file's text. Other types keep every byte.
        if (type == REG_SZ && !value.empty() && value.back() == '\0') value.pop_back();
        key.values.emplace_back(std::string(name, nameSize), value);
    }
    ::RegCloseKey(h);
    return key;
}

// Neither the order nor the case of value names matters, since both lists are lowered and sorted
// before they are compared, but the data must match byte for byte. So {"Path"="x"} equals
// {"path"="x"}, while {"path"="X"} does not.
bool SameContents(const Key& a, const Key& b) {
    if (a.exists != b.exists) return false;
    auto norm = [](const Values& v) {
        Values r;
        for (const auto& [n, x] : v) r.emplace_back(Lower(n), x);
        std::sort(r.begin(), r.end());
        return r;
    };
    auto normDwords = [](const Dwords& v) {
        Dwords r;
        for (const auto& [n, x] : v) r.emplace_back(Lower(n), x);
        std::sort(r.begin(), r.end());
        return r;
    };
    return norm(a.values) == norm(b.values) && normDwords(a.dwords) == normDwords(b.dwords);
}

// The registry seeded from the file, the runs made, the file rewritten from
// what they left.
template <typename Runs>
auto WithRegistryFile(const std::filesystem::path& registryFile, const std::vector<std::string>& watchedKeys,
                      Runs runs) {
    // A watched key that the file does not name is added with exists false. It is then deleted
    // before the runs, and if a program creates it, that shows up as a change.
    std::vector<Key> expected = ParseFile(ReadBytes(registryFile));
    for (const std::string& path : watchedKeys) {
        bool named = std::any_of(expected.begin(), expected.end(),
                                 [&](const Key& k) { return Lower(k.path) == Lower(path); });
        if (!named) expected.push_back({path, false, {}, {}});
    }

    // Each key is deleted from both views first, so nothing left from an earlier run mixes with
    // the seeded values. Then only keys that exist are created, including those without values.
    for (const Key& k : expected) DeleteLocalMachineKey(SubKey(k.path));
    for (const Key& k : expected) {
        if (!k.exists) continue;
        HKEY h = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, SubKey(k.path).c_str(), 0, nullptr, 0,
                              KEY_WRITE | KEY_WOW64_32KEY, nullptr, &h, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot create " + k.path);
        ::RegCloseKey(h);
        for (const auto& [name, value] : k.values) SeedLocalMachineString32(SubKey(k.path), name, value);
        for (const auto& [name, value] : k.dwords) SeedLocalMachineDword32(SubKey(k.path), name, value);
    }

    auto results = runs();

    std::vector<Key> actual;
    bool changed = false;
    // Every key is read back, in the file's order, even after a difference is found. The rewritten
    // file therefore lists all keys in their original order.
    for (const Key& k : expected) {
        actual.push_back(ReadKey(k.path));
        changed = changed || !SameContents(k, actual.back());
    }
    // The keys are removed from both views again, so the host registry keeps nothing from the run.
    for (const Key& k : expected) DeleteLocalMachineKey(SubKey(k.path));

    // The file is rewritten only when some key differs; otherwise its exact bytes are left alone.
    if (changed) {
        // The rewritten file is REGEDIT4 text with CRLF line ends. Keys now absent are left out,
        // and each key lists its strings first, then its REG_DWORD values.
        Bytes text = "REGEDIT4\r\n\r\n";
        for (const Key& k : actual) {
            if (!k.exists) continue;
            text += "[" + k.path + "]\r\n";
            for (const auto& [name, value] : k.values) text += Quote(name) + "=" + Quote(value) + "\r\n";
            for (const auto& [name, value] : k.dwords) {
                char hex[9];
                // The value is printed as eight zero-padded lowercase hex digits, so 255 becomes
                // "dword:000000ff". hex[9] holds the eight digits plus the null.
                std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(value));
                text += Quote(name) + "=dword:" + hex + "\r\n";
            }
            text += "\r\n";
        }
        WriteBytes(registryFile, text);
    }
    return results;
}

}  // namespace

std::vector<RunResult> RunTogetherWithRegistryFile(const std::vector<std::string>& programs,
                                                  const std::vector<std::filesystem::path>& workDirs,
                                                  const std::filesystem::path& registryFile,
                                                  const std::vector<std::string>& watchedKeys,
                                                  const std::vector<std::pair<std::string, std::string>>& env) {
    // RunTogether runs while the registry is seeded, and its results are returned after the file
    // has been brought up to date.
    return WithRegistryFile(registryFile, watchedKeys, [&] { return RunTogether(programs, workDirs, env); });
}

RunResult RunWithRegistryFileAndArgs(const std::string& program, const std::filesystem::path& workDir,
                                     const std::filesystem::path& registryFile,
                                     const std::vector<std::string>& watchedKeys,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::pair<std::string, std::string>>& env) {
    return WithRegistryFile(registryFile, watchedKeys, [&] { return RunProgram(program, workDir, env, args); });
}

RunResult RunWithRegistryFile(const std::string& program, const std::filesystem::path& workDir,
                              const std::filesystem::path& registryFile,
                              const std::vector<std::string>& watchedKeys,
                              const std::vector<std::pair<std::string, std::string>>& env) {
    // A single program with its one folder; the result is that run's own.
    return RunTogetherWithRegistryFile(program, {workDir}, registryFile, watchedKeys, env).front();
}

}  // namespace testsupport
