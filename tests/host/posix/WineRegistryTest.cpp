// Registry texts in Wine's format: what the reader finds in them (one table),
// and what the writer leaves, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "wine/WineRegFile.h"

namespace {

// Parse accepts only this header; the REGEDIT4 and empty-file rows come out Damaged. In the file
// text each doubled backslash of the C++ literal is a single one.
const std::string kHead = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
// The #arch line decides where View32 looks for the 32-bit view; a text with no such line reads as
// win32.
const std::string kWin64 = kHead + "#arch=win64\n\n";
const std::string kWin32 = kHead + "#arch=win32\n\n";
// In a win64 prefix the 32-bit view of the key lies under Wow6432Node. Backslashes in key names
// are doubled in the file, and a timestamp and a #time line follow.
const std::string kKey32In64 = "[Software\\\\Wow6432Node\\\\Tarnwick\\\\Gravelmax] 1734567890\n#time=1db4f2a6c3e8d00\n";
// In a win32 prefix, or one with no #arch line, this same key is where the 32-bit view is found.
const std::string kKey = "[Software\\\\Tarnwick\\\\Gravelmax] 1734567890\n#time=1db4f2a6c3e8d00\n";

enum class Found { Text, NotText, Missing, Damaged };

struct Row {
    const char* what;
    std::string text;
    Found found;
    // value is compared only for Text rows; it may hold a NUL, as in the escapes row.
    std::string value;  // Text: the UTF-8 value of Installpath
};

// The value of Installpath of the game's key in the 32-bit view.
Found Lookup(const std::string& text, std::string& value) {
    regfile::File file;
    winereg::Arch arch;
    // Parse sets arch, which View32 then needs; any parse failure is reported as Damaged before a
    // lookup is tried.
    if (!winereg::Parse(text, file, arch)) return Found::Damaged;
    const regfile::Entry* e =
        regfile::FindValue(file, winereg::View32(arch, "Software\\Tarnwick\\Gravelmax"), "Installpath");
    // Missing covers both an absent key and a key that lacks Installpath, such as a win64 text
    // that has only the key without Wow6432Node.
    if (e == nullptr) return Found::Missing;
    value = e->data;
    // isString is true for plain quoted strings and for str(2):, and false for dword: and str(7):.
    return e->isString ? Found::Text : Found::NotText;
}

TEST(WineRegistryText, WhatTheReaderFinds) {
    const Row rows[] = {
        {"plain, win64", kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\Games\\\\Gravelmax\"\n", Found::Text,
         "C:\\Games\\Gravelmax"},
        {"plain, win32", kWin32 + kKey + "\"Installpath\"=\"C:\\\\Games\"\n", Found::Text, "C:\\Games"},
        {"no #arch line reads as win32", kHead + kKey + "\"Installpath\"=\"C:\\\\G\"\n", Found::Text, "C:\\G"},
        {"64-bit view only of a win64 prefix", kWin64 + kKey + "\"Installpath\"=\"C:\\\\G\"\n", Found::Missing, ""},
        {"escapes", kWin64 + kKey32In64 + "\"Installpath\"=\"a\\\"b\\nc\\rd\\te\\0f\\\\g\"\n", Found::Text,
         std::string("a\"b\nc\rd\te\0f\\g", 13)},
        {"Cyrillic", kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\\\x418\\x433\\x440\\x44b\"\n", Found::Text,
         "C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
        {"CJK", kWin64 + kKey32In64 + "\"Installpath\"=\"D:\\\\\\x6e38\\x620f\"\n", Found::Text,
         "D:\\\xE6\xB8\xB8\xE6\x88\x8F"},
        {"surrogate pair", kWin64 + kKey32In64 + "\"Installpath\"=\"\\xd83c\\xdfce\"\n", Found::Text,
         "\xF0\x9F\x8F\x8E"},
        {"\\x then a hex letter: four digits", kWin64 + kKey32In64 + "\"Installpath\"=\"\\x00e9abc\"\n", Found::Text,
         "\xC3\xA9" "abc"},
        {"\\x with one digit", kWin64 + kKey32In64 + "\"Installpath\"=\"\\x7g\"\n", Found::Text, "\x07g"},
        {"str(2):", kWin64 + kKey32In64 + "\"Installpath\"=str(2):\"%ProgramFiles%\\\\G\"\n", Found::Text,
         "%ProgramFiles%\\G"},
        {"dword: is no text", kWin64 + kKey32In64 + "\"Installpath\"=dword:00000001\n", Found::NotText, ""},
        {"str(7): is no text", kWin64 + kKey32In64 + "\"Installpath\"=str(7):\"a\\0b\\0\"\n", Found::NotText, ""},
        {"continuation lines", kWin64 + kKey32In64 + "\"Blob\"=hex:01,02,\\\n  03,04\n\"Installpath\"=\"C:\\\\G\"\n",
         Found::Text, "C:\\G"},
        {"continued string", kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\Ga\\\n  mes\"\n", Found::Text,
         "C:\\Games"},
        {"names with A to Z folded",
         kWin64 + "[SOFTWARE\\\\wow6432node\\\\TARNWICK\\\\gravelmax] 1\n\"INSTALLPATH\"=\"C:\\\\G\"\n", Found::Text,
         "C:\\G"},
        {"timestamps, #time= and other notes",
         kWin64 + kKey32In64 + "#class=\"x\"\n#link\n@=\"default\"\n\"Installpath\"=\"C:\\\\G\"\n", Found::Text, "C:\\G"},
        {"CR LF", "WINE REGISTRY Version 2\r\n#arch=win64\r\n\r\n[Software\\\\Wow6432Node\\\\Tarnwick\\\\Gravelmax] 1\r\n"
                  "\"Installpath\"=\"C:\\\\G\"\r\n", Found::Text, "C:\\G"},
        {"the later line wins", kWin64 + kKey32In64 + "\"Installpath\"=\"A:\"\n\"Installpath\"=\"B:\"\n", Found::Text,
         "B:"},
        {"key without the value", kWin64 + kKey32In64 + "\"Other\"=\"x\"\n", Found::Missing, ""},
        {"other header", "REGEDIT4\n\n" + kKey32In64 + "\"Installpath\"=\"C:\\\\G\"\n", Found::Damaged, ""},
        {"damaged key line", kWin64 + "[Software\\\\Wow6432Node\\\\Tarnwick\\\\Gravelmax\n\"Installpath\"=\"C:\"\n",
         Found::Damaged, ""},
        {"unterminated text", kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\G\n", Found::Damaged, ""},
        {"garbage line", kWin64 + kKey32In64 + "Installpath=C:\n", Found::Damaged, ""},
        {"empty file", "", Found::Damaged, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string value;
        EXPECT_EQ(Lookup(row.text, value), row.found);
        if (row.found == Found::Text) {
            EXPECT_EQ(value, row.value);
        }
    }
}

// after is the whole text that Serialize must return once SetString has written name=text into
// before.
struct WriteRow {
    const char* what;
    std::string before;
    std::string name;
    std::string text;
    std::string after;
};

TEST(WineRegistryText, WhatTheWriterLeaves) {
    // A later key follows the game key, so a row can show that a new value goes in before the
    // blank line that leads to it.
    const std::string tail = "\n[Software\\\\Zeta] 5\n\"a\"=\"b\"\n";
    // The third row's input lacks a final newline; the output adds one, a blank line, and a new
    // key line carrying the time given to SetString. The last row shows how the name and the text
    // are escaped.
    const WriteRow rows[] = {
        {"new value after the key's last line", kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\G\"\n" + tail,
         "Brisqueval", "IGEN :)",
         kWin64 + kKey32In64 + "\"Installpath\"=\"C:\\\\G\"\n\"Brisqueval\"=\"IGEN :)\"\n" + tail},
        {"replaced value keeps its spelling and CR LF",
         kWin64 + kKey32In64 + "\"BRISQUEVAL\"=dword:00000001\r\n" + tail, "Brisqueval", "IGEN :)",
         kWin64 + kKey32In64 + "\"BRISQUEVAL\"=\"IGEN :)\"\r\n" + tail},
        {"new key at the end, as Wine lists one", kWin64 + "[Software\\\\Zeta] 5\n\"a\"=\"b\"", "Brisqueval", "IGEN :)",
         kWin64 + "[Software\\\\Zeta] 5\n\"a\"=\"b\"\n\n[Software\\\\Wow6432Node\\\\Tarnwick\\\\Gravelmax] 1734567890\n"
                  "#time=1db51ac6a777500\n\"Brisqueval\"=\"IGEN :)\"\n"},
        {"escaped as Wine escapes", kWin64 + kKey32In64, "N\"\\", "\xC3\xA9" "a\xC3\xA9z\x01\t",
         kWin64 + kKey32In64 + "\"N\\\"\\\\\"=\"\\x00e9a\\xe9z\\1\\t\"\n"},
    };
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.what);
        regfile::File file;
        winereg::Arch arch;
        // ASSERT stops the row here, because SetString and Serialize need a parsed file.
        ASSERT_TRUE(winereg::Parse(row.before, file, arch));
        // The last argument is the time written into the key line when the key has to be created.
        winereg::SetString(file, winereg::View32(arch, "Software\\Tarnwick\\Gravelmax"), row.name, row.text,
                           1734567890);
        EXPECT_EQ(regfile::Serialize(file), row.after);
        // What was written reads back.
        regfile::File again;
        // arch is read again from the written text, which keeps the #arch line of the input.
        ASSERT_TRUE(winereg::Parse(row.after, again, arch));
        const regfile::Entry* e = regfile::FindValue(again, winereg::View32(arch, "Software\\Tarnwick\\Gravelmax"), row.name);
        ASSERT_NE(e, nullptr);
        // Reading the value back must give the exact text written, so the writer's escapes must be
        // ones the reader undoes.
        EXPECT_EQ(e->data, row.text);
    }
}

}  // namespace
