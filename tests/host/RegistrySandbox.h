// A registry of the test's own for the time of one test. Where the host keeps
// the registry in a file, a fresh scratch file is used and file() names it;
// on Windows the tests run in a private prefix, and file() is empty.
//
// Seed and Stored reach the registry without the kit's code, in the 32-bit
// view where the game's key lies: on Windows through the system's calls,
// elsewhere through the text of the file.
#pragma once

#include <filesystem>
#include <string>

#include "TestSupport.h"

// What the registry holds for one value of a local machine key.
struct StoredValue {
    bool keyOpens = false;  // the key, or a key below it, is there
    bool present = false;
    bool isText = false;    // stored as a string (REG_SZ)
    std::string data;       // a text's every byte stored, the terminating zero included
};

class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Stores text as the string value name of key (below the local machine),
    // making the key, as a 32-bit installer leaves it.
    void Seed(const std::string& key, const std::string& name, const std::string& text);
    // Stores a number (REG_DWORD) likewise: a value that holds no text.
    void SeedNumber(const std::string& key, const std::string& name, unsigned long number);
    StoredValue Stored(const std::string& key, const std::string& name) const;

private:
    void Append(const std::string& key, const std::string& name, const std::string& data);

    testsupport::ScratchDir dir_;
    std::filesystem::path file_;
    std::string saved_;
    bool hadSaved_ = false;
};
