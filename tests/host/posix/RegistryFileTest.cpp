// The registry file of this host: what the registry calls leave in it, byte
// for byte, what they find in files written by hand or exported elsewhere,
// and that a file they do not understand is never overwritten.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "HostHelpers.h"
#include "Platform.h"
#include "RegistrySandbox.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

namespace {

constexpr const char* kGameKey = "Software\\Tarnwick\\Gravelmax";
const std::string kHeader = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]\n";

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class RegistryFile : public testing::Test {
protected:
    RegistrySandbox registry;

    void Put(const std::string& text) { WriteBytes(registry.file(), text); }
    std::string Contents() { return ReadBytes(registry.file()); }
    std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(registry.file().parent_path()))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Reads into a buffer that starts as "previous"; returns nothing when the
    // key is missing, "previous" when it holds no text of the value (the
    // buffer stays as it was).
    std::optional<std::string> Read(const char* key, const char* name) {
        char buffer[REGISTRY_READ_SIZE] = "previous";
        if (ReadRegistryText(key, name, buffer, sizeof buffer) == RegistryRead::KeyMissing) return std::nullopt;
        return std::string(buffer);
    }
};

TEST_F(RegistryFile, ANewFileHoldsTheHeaderTheKeyAndTheValue) {
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_EQ(Contents(), kHeader + "\"Brisqueval\"=\"IGEN :)\"\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"}) << "no temporary file is left";
}

TEST_F(RegistryFile, StringsRoundTripWithTheirEscapes) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"/home/me/games/gravelmax", "\"Installpath\"=\"/home/me/games/gravelmax\""},
        {"C:\\Games\\Gravelmax\\", "\"Installpath\"=\"C:\\\\Games\\\\Gravelmax\\\\\""},
        {"say \"hi\"", "\"Installpath\"=\"say \\\"hi\\\"\""},
        {"\\\"", "\"Installpath\"=\"\\\\\\\"\""},
        {"", "\"Installpath\"=\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(WriteRegistryText(kGameKey, "Installpath", c.text));
        EXPECT_EQ(Contents(), kHeader + c.line + "\n");
        EXPECT_EQ(Read(kGameKey, "Installpath"), c.text);
    }
}

TEST_F(RegistryFile, HandWrittenEscapesAreRead) {
    Put(kHeader + "\"Install\\\"path\\\\\"=\"/games/\\\"gm\\\"\"\n");
    EXPECT_EQ(Read(kGameKey, "Install\"path\\"), "/games/\"gm\"");
}

TEST_F(RegistryFile, WritingKeepsEveryOtherLineAsWritten) {
    // A Windows export: CR LF line ends, other roots, other value kinds,
    // comments, and a hex value carried over two lines.
    const std::string before =
        "REGEDIT4\r\n"
        "\r\n"
        "; exported by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Gravelmax]\r\n"
        "\"Installpath\"=\"not this one\"\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]\r\n"
        "@=\"default\"\r\n"
        "\"Installpath\"=\"/games/gm\"\r\n"
        "\"Volume\"=dword:0000000a\r\n"
        "\"Blob\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "; end of the game's key\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Other]\r\n"
        "\"Brisqueval\"=\"someone else's\"\r\n";
    Put(before);
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Installpath", "/games/new"));
    const std::string after =
        "REGEDIT4\r\n"
        "\r\n"
        "; exported by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Gravelmax]\r\n"
        "\"Installpath\"=\"not this one\"\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]\r\n"
        "@=\"default\"\r\n"
        "\"Installpath\"=\"/games/new\"\r\n"
        "\"Volume\"=dword:0000000a\r\n"
        "\"Blob\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\"Brisqueval\"=\"IGEN :)\"\r\n"
        "; end of the game's key\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Other]\r\n"
        "\"Brisqueval\"=\"someone else's\"\r\n";
    EXPECT_EQ(Contents(), after);
    EXPECT_EQ(Read(kGameKey, "Installpath"), "/games/new");
    EXPECT_EQ(Read("Software\\Tarnwick\\Other", "Brisqueval"), "someone else's");
    EXPECT_EQ(Read(kGameKey, ""), "default");
}

TEST_F(RegistryFile, ValuesOfOtherKindsReadAsUnsupported) {
    Put(kHeader + "\"Installpath\"=dword:00000001\n");
    EXPECT_EQ(Read(kGameKey, "Installpath"), "previous");
    char buffer[REGISTRY_READ_SIZE] = "previous";
    EXPECT_EQ(ReadRegistryText(kGameKey, "Installpath", buffer, sizeof buffer), RegistryRead::NotText);
    // A string written under that name takes its place.
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Installpath", "/games/gm"));
    EXPECT_EQ(Contents(), kHeader + "\"Installpath\"=\"/games/gm\"\n");
}

TEST_F(RegistryFile, AFileThatCannotBeParsedIsLeftUntouched) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]\n";
    const std::string broken[] = {
        "Windows Registry Editor Version 5.00\n\n" + key,
        "REGEDIT\n\n" + key,
        "\nREGEDIT4\n\n" + key,
        "REGEDIT4\n\n\"Installpath\"=\"before any key\"\n" + key,
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax\n",
        "REGEDIT4\n\n[]\n" + key,
        "REGEDIT4\n\n" + key + "\"Installpath\"=\"unterminated\n",
        "REGEDIT4\n\n" + key + "\"Installpath\"=\"bad \\escape\"\n",
        "REGEDIT4\n\n" + key + "Installpath=\"unquoted name\"\n",
        "REGEDIT4\n\n" + key + "\"Installpath\"=\"text\" and more\n",
        "REGEDIT4\n\n" + key + "\"Installpath\"=\n",
        "REGEDIT4\n\n" + key + "\"Installpath\"\n",
        "REGEDIT4\n\n" + key + "stray words\n",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Put(text);
        EXPECT_FALSE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)")) << "a broken file is never written";
        EXPECT_EQ(Contents(), text);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});
        // Nothing of a broken file is believed, not even the key it lists.
        EXPECT_EQ(Read(kGameKey, "Installpath"), std::nullopt);
    }
}

TEST_F(RegistryFile, NamesCompareWithoutRegardToCase) {
    const std::string listed = "REGEDIT4\n\n[hkey_local_machine\\SOFTWARE\\tarnwick\\GRAVELMAX]\n";
    Put(listed + "\"INSTALLPATH\"=\"/games/gm\"\n");
    EXPECT_EQ(Read(kGameKey, "Installpath"), "/games/gm");
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Installpath", "/games/new"));
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_EQ(Contents(), listed + "\"INSTALLPATH\"=\"/games/new\"\n\"Brisqueval\"=\"IGEN :)\"\n");
}

TEST_F(RegistryFile, AKeyExistsThroughAKeyBelowIt) {
    const std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax\\Extra]\n\"x\"=\"y\"\n";
    Put(text);
    EXPECT_EQ(Read(kGameKey, "Installpath"), "previous");
    EXPECT_EQ(Read("Software\\Tarnwick\\Gravel", "Installpath"), std::nullopt);
    EXPECT_EQ(Read("Software\\Tarnwick\\Gravelmax\\Extra\\More", "Installpath"), std::nullopt);
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_EQ(Contents(), text + "\n" + kHeader.substr(10) + "\"Brisqueval\"=\"IGEN :)\"\n");
}

TEST_F(RegistryFile, AValueListedTwiceReadsAndWritesItsLaterLine) {
    const std::string first = kHeader + "\"Installpath\"=\"/first\"\n\n";
    Put(first + kHeader.substr(10) + "\"Installpath\"=\"/second\"\n");
    EXPECT_EQ(Read(kGameKey, "Installpath"), "/second");
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Installpath", "/third"));
    EXPECT_EQ(Contents(), first + kHeader.substr(10) + "\"Installpath\"=\"/third\"\n");
}

TEST_F(RegistryFile, AMissingOrEmptyFileIsAnEmptyRegistry) {
    EXPECT_EQ(Read(kGameKey, "Installpath"), std::nullopt);
    EXPECT_FALSE(testsupport::FileExists(registry.file())) << "reading creates nothing";
    Put("");
    EXPECT_EQ(Read(kGameKey, "Installpath"), std::nullopt);
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_EQ(Contents(), kHeader + "\"Brisqueval\"=\"IGEN :)\"\n");
}

TEST_F(RegistryFile, WithoutTheVariableTheFileIsInTheConfigurationFolder) {
    ScratchDir home;
    ScratchDir config;
    EnvVar noRegistry("SKINKIT_REGISTRY", nullptr);
    EnvVar homeVar("HOME", home.path().c_str());
    {
        EnvVar configVar("XDG_CONFIG_HOME", config.path().c_str());
        EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "config"));
        EXPECT_EQ(ReadBytes(config / "gravelmax-skinkit/registry.reg"), kHeader + "\"Brisqueval\"=\"config\"\n");
    }
    {
        EnvVar configVar("XDG_CONFIG_HOME", nullptr);
        EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "home"));
        EXPECT_EQ(ReadBytes(home / ".config/gravelmax-skinkit/registry.reg"), kHeader + "\"Brisqueval\"=\"home\"\n");
    }
    EXPECT_FALSE(testsupport::FileExists(registry.file()));
}

TEST_F(RegistryFile, ALinkedFileStaysLinked) {
    ScratchDir elsewhere;
    const fs::path real = elsewhere / "real.reg";
    WriteBytes(real, "REGEDIT4\n");
    fs::create_symlink(real, registry.file());
    EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_TRUE(fs::is_symlink(registry.file()));
    EXPECT_EQ(ReadBytes(real), kHeader + "\"Brisqueval\"=\"IGEN :)\"\n");
}

// A write changes the bytes of its own line and nothing else: every other
// line keeps its line end, LF or CR LF, and a file that ends without one
// still does where no line is added after it. An added line takes the line
// end most lines of the file have (on a tie, the header's); a replaced line
// keeps its own.
TEST_F(RegistryFile, WritingKeepsEveryLineEnd) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\Gravelmax]";
    const std::string path = "\"Installpath\"=\"/g\"";
    const std::string marker = "\"Brisqueval\"=\"IGEN :)\"";
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"LF only", "REGEDIT4\n\n" + key + "\n" + path + "\n", "REGEDIT4\n\n" + key + "\n" + path + "\n" + marker + "\n"},
        {"CR LF only", "REGEDIT4\r\n\r\n" + key + "\r\n" + path + "\r\n",
         "REGEDIT4\r\n\r\n" + key + "\r\n" + path + "\r\n" + marker + "\r\n"},
        {"mostly CR LF", "REGEDIT4\r\n\r\n" + key + "\n" + path + "\r\n; a note\n",
         "REGEDIT4\r\n\r\n" + key + "\n" + path + "\r\n" + marker + "\r\n; a note\n"},
        {"mostly LF under a CR LF header", "REGEDIT4\r\n\n" + key + "\n" + path + "\n",
         "REGEDIT4\r\n\n" + key + "\n" + path + "\n" + marker + "\n"},
        {"a tie goes to the header's", "REGEDIT4\n\n" + key + "\r\n" + path + "\r\n",
         "REGEDIT4\n\n" + key + "\r\n" + path + "\r\n" + marker + "\n"},
        {"continuation lines and a lone CR", "REGEDIT4\n\n" + key + "\n\"Blob\"=hex:01,\\\r\n  02\n; a\rb\r\n",
         "REGEDIT4\n\n" + key + "\n\"Blob\"=hex:01,\\\r\n  02\n" + marker + "\n; a\rb\r\n"},
        {"no line end at the end", "REGEDIT4\r\n\r\n" + key + "\r\n" + path,
         "REGEDIT4\r\n\r\n" + key + "\r\n" + path + "\r\n" + marker + "\r\n"},
        {"a replaced line keeps its end", "REGEDIT4\n\n" + key + "\n\"Brisqueval\"=\"old\"\r\n" + path + "\n",
         "REGEDIT4\n\n" + key + "\n" + marker + "\r\n" + path + "\n"},
        {"a replaced last line keeps having none", "REGEDIT4\n\n" + key + "\n\"Brisqueval\"=\"old\"",
         "REGEDIT4\n\n" + key + "\n" + marker},
        {"a new key in a CR LF file", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Other]\r\n\"x\"=\"y\"\r\n",
         "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Other]\r\n\"x\"=\"y\"\r\n\r\n" + key + "\r\n" + marker + "\r\n"},
        {"a new key after a last line without an end", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"x\"=\"y\"",
         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"x\"=\"y\"\n\n" + key + "\n" + marker + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.before);
        EXPECT_TRUE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
        EXPECT_EQ(Contents(), c.after);
    }
}

// A file the user made read-only (no write permission for anyone, which
// holds for root too) or may not write is left as it is; reads still work.
TEST_F(RegistryFile, AReadOnlyFileIsLeftAsItIs) {
    const std::string text = kHeader + "\"Installpath\"=\"/games/gm\"\n";
    Put(text);
    fs::permissions(registry.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_FALSE(WriteRegistryText("Software\\Tarnwick\\New", "Brisqueval", "IGEN :)"));
    EXPECT_EQ(Contents(), text);
    EXPECT_EQ(fs::status(registry.file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});
    EXPECT_EQ(Read(kGameKey, "Installpath"), "/games/gm");

}

// A registry file that is a FIFO is no registry file: nothing waits on it,
// reads find no key, and writes leave it as it is.
TEST_F(RegistryFile, AFifoIsNeverWaitedOn) {
    ::alarm(20);  // a read that waits ends the test process
    ASSERT_EQ(::mkfifo(registry.file().c_str(), 0666), 0);
    EXPECT_EQ(Read(kGameKey, "Installpath"), std::nullopt);
    EXPECT_FALSE(WriteRegistryText(kGameKey, "Brisqueval", "IGEN :)"));
    EXPECT_TRUE(fs::is_fifo(registry.file()));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});
    ::alarm(0);
}

// What a write takes: nothing that the file could not hold as one line of
// one value; such a write changes nothing.
TEST_F(RegistryFile, AWriteTakesOnlyWholeLines) {
    Put(kHeader);
    struct Case {
        const char* label;
        const char* key;
        const char* name;
        const char* text;
    } cases[] = {
        {"a line break in the text", kGameKey, "Brisqueval", "IGEN\n:)"},
        {"a carriage return in the text", kGameKey, "Brisqueval", "IGEN\r:)"},
        {"a line break in the name", kGameKey, "Bris\nqueval", "IGEN :)"},
        {"a line break in the key", "Software\\Tarn\nwick", "Brisqueval", "IGEN :)"},
        {"an empty part of the key", "Software\\\\Tarnwick", "Brisqueval", "IGEN :)"},
        {"a key that begins with a backslash", "\\Software\\Tarnwick", "Brisqueval", "IGEN :)"},
        {"no text", kGameKey, "Brisqueval", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(WriteRegistryText(c.key, c.name, c.text));
        EXPECT_EQ(Contents(), kHeader);
    }
}

// A read that does not fit leaves the caller's buffer alone and says so; a
// value that is not there says that.
TEST_F(RegistryFile, AReadThatDoesNotFitLeavesASmallBufferAlone) {
    Put(kHeader + "\"Installpath\"=\"/games/gm\"\n");
    char small[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ReadRegistryText(kGameKey, "Installpath", small, sizeof small), RegistryRead::TooLong);
    EXPECT_EQ(std::memcmp(small, "abcd", 4), 0);
    char fits[10] = {};
    EXPECT_EQ(ReadRegistryText(kGameKey, "Installpath", fits, sizeof fits), RegistryRead::Text);
    EXPECT_EQ(std::memcmp(fits, "/games/gm", 10), 0);
    char nine[9] = {};
    EXPECT_EQ(ReadRegistryText(kGameKey, "Installpath", nine, sizeof nine), RegistryRead::TooLong)
        << "the terminating zero must fit too";
    EXPECT_EQ(ReadRegistryText(kGameKey, "Missing", fits, sizeof fits), RegistryRead::ValueMissing);
}

}  // namespace
