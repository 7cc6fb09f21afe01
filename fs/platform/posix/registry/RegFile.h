// The registry file of this host: the model of a REGEDIT4 text, its parser
// and writer, and where the file is (the rules are stated in RegFile.cpp).
// The game's registry reads and writes (Registry.cpp) work over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace regfile {

// One line of the file, or one value with the lines a trailing "\" carries
// it onto.
struct Entry {
    enum class Kind { Other, Key, Value };
    Kind kind = Kind::Other;
    std::string raw;    // its bytes exactly as in the file, each line end included
    std::string key;    // Key: its path; Value: the path of its key
    std::string name;   // Value: its name ("" for "@")
    bool isString = false;
    std::string data;   // Value held as a string: the text, escapes undone
};

struct File {
    std::string header = "REGEDIT4";  // the first line with its end, as in the file
    std::vector<Entry> entries;
    std::string newLineEnd = "\n";    // the end that lines added to the file get
};

enum class Loaded { Missing, Parsed, Broken };

// Where the registry file is; empty when no location can be named.
// isDefault: the location is the default one, not named by the environment.
std::string Location(bool& isDefault);

bool Parse(std::string_view text, File& file);
std::string Serialize(const File& file);

Loaded Load(const std::string& path, File& file);
// Replaces the file at path with the file's text; false when that failed,
// the file then as it was.
bool Save(const std::string& path, bool isDefault, const File& file);

// True when the key path, or a key below it, is listed.
bool KeyListed(const File& file, std::string_view path);
// The value name of key path (its later listing), or null.
const Entry* FindValue(const File& file, std::string_view path, std::string_view name);
// A listing of the key of its own at the end of the file.
void AddKey(File& file, std::string_view path);
// Creates or replaces the string value name of key path.
void SetString(File& file, std::string_view path, std::string_view name, std::string_view text);

}  // namespace regfile
