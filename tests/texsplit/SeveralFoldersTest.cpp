// texsplit with folders given: a pack of three skin folders, one of them
// with a texture the converter refuses, and help. The console is compared
// byte for byte, with the summary, the exit code and every output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "HostForms.h"
#include "TestSupport.h"
#include "TexsplitFixture.h"

using namespace testsupport;
using namespace texsplittest;

namespace {

namespace fs = std::filesystem;

// The image is 2×1 pixels at 32 bits each, which gives 8 bytes of pixel data: two pixels of four
// bytes.
const Tga kTga{.width = 2, .height = 1, .depth = 32};
// The two source pixels are the bytes 1,2,3,4 and 5,6,7,8.
const Bytes kSource = MakeTga(kTga, "", B({1, 2, 3, 4, 5, 6, 7, 8}));
// Image type 10 is TGA's run-length coded true colour. Filled with eight 7s, it makes texsplit
// print UNSUPPORTED FORMAT.
const Bytes kRefused = MakeTga({.imageType = 10, .width = 2, .height = 1}, "", Repeat(7, 8));

// Only names directly inside dir are collected, not those in folders below it. A set is used so
// that the listing order does not matter.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Each folder's header begins with a blank line.
std::string FolderLine(const std::string& folder) { return "\n>>>\tSkin folder: '" + folder + "'\n"; }

// The block holds one [OK] progress line for each name in kNames, then a blank line that closes
// the folder's block.
std::string Converted() {
    std::string s;
    for (const char* n : kNames) s += ProgressLine(n) + "[OK]\n";
    return s + "\n";
}

// pack/a and pack/c convert; pack/b's t10 is run-length coded and refused,
// which ends that folder's run after its t9; pack/docs holds no texture.
TEST(TexsplitSeveralFolders, PackWithARefusedTexture) {
    ScratchDir dir;
    // Folders a, b and c each get all three textures, and only b's t10 gets the refused image.
    for (const char* folder : {"a", "b", "c"}) {
        fs::create_directories(dir / "pack" / folder);
        for (const char* n : kNames)
            WriteBytes(dir / "pack" / folder / (std::string(n) + ".tex.big.tga"),
                       std::string(folder) == "b" && std::string(n) == "t10" ? kRefused : kSource);
    }
    // docs holds no t9.tex.big.tga, so the usage rule means it is passed over without a header
    // line.
    fs::create_directories(dir / "pack" / "docs");

    // "pack" itself lacks t9.tex.big.tga, so it is taken as a pack, and its folders a, b and c are
    // converted in name order.
    RunResult r = RunProgram(TEXSPLIT_EXE, dir.path(), {}, {"pack"});

    // The separator is printed the host's way: "pack/a" on POSIX and "pack\a" on Windows.
    const std::string sep = kHostSeparator;
    // In b, t9 converts and t10 fails, and t11 never shows. b's block has no closing blank line
    // because Converted() is not used for it.
    EXPECT_EQ(r.output, std::string(kBanner) + FolderLine("pack" + sep + "a") + Converted() +
                            FolderLine("pack" + sep + "b") + ProgressLine("t9") + "[OK]\n" + ProgressLine("t10") +
                            "[ERROR]\n***\tERROR: UNSUPPORTED FORMAT in 't10.tex.big.tga'!\n" +
                            FolderLine("pack" + sep + "c") + Converted() + "\n2 of 3 skin folders converted.\n");
    // The exit code is 1 because only 2 of the 3 folders converted.
    EXPECT_EQ(r.exitCode, 1);
    const std::set<std::string> all = {"t9.tex.big.tga", "t10.tex.big.tga", "t11.tex.big.tga", "t9.tga",
                                       "t9_op.tga",      "t10.tga",         "t10_op.tga",      "t11.tga",
                                       "t11_op.tga"};
    for (const char* folder : {"a", "c"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(FilesIn(dir / "pack" / folder), all);
        for (const char* n : kNames) {
            // The colour image keeps the first three bytes of each pixel: 1,2,3 and 5,6,7.
            EXPECT_EQ(ReadBytes(dir / "pack" / folder / (std::string(n) + ".tga")),
                      OutputFile(kTga, "", B({1, 2, 3, 5, 6, 7})));
            // The opacity image repeats each pixel's fourth byte three times: 4,4,4 and 8,8,8.
            EXPECT_EQ(ReadBytes(dir / "pack" / folder / (std::string(n) + "_op.tga")),
                      OutputFile(kTga, "", B({4, 4, 4, 8, 8, 8})));
        }
    }
    // b keeps only t9's two outputs; nothing is written for t10 or t11.
    EXPECT_EQ(FilesIn(dir / "pack" / "b"),
              (std::set<std::string>{"t9.tex.big.tga", "t10.tex.big.tga", "t11.tex.big.tga", "t9.tga", "t9_op.tga"}));
    EXPECT_TRUE(FilesIn(dir / "pack" / "docs").empty());
}

// Every folder converted: exit code 0.
TEST(TexsplitSeveralFolders, AllConvertedEndsWithZero) {
    ScratchDir dir;
    for (const char* folder : {"one", "two"}) {
        fs::create_directories(dir / folder);
        for (const char* n : kNames) WriteBytes(dir / folder / (std::string(n) + ".tex.big.tga"), kSource);
    }

    // The folders are converted in the order given, "two" before "one". Name order applies only to
    // the folders inside a pack.
    RunResult r = RunProgram(TEXSPLIT_EXE, dir.path(), {}, {"two", "one"});

    EXPECT_EQ(r.output, std::string(kBanner) + FolderLine("two") + Converted() + FolderLine("one") + Converted() +
                            "\n2 of 2 skin folders converted.\n");
    EXPECT_EQ(r.exitCode, 0);
}

// --help used to convert the working folder's textures: now it prints the
// usage text and touches nothing.
TEST(TexsplitSeveralFolders, HelpConvertsNothing) {
    ScratchDir dir;
    for (const char* n : kNames) WriteBytes(dir / (std::string(n) + ".tex.big.tga"), kSource);
    // The usage text is compared exactly, with every line break.
    const std::string usage =
        "Usage: texsplit [FOLDER...]\n"
        "\n"
        "Splits the skin textures t9, t10 and t11 (<name>.tex.big.tga) into colour\n"
        "images <name>.tga and opacity images <name>_op.tga.\n"
        "\n"
        "  texsplit               splits the textures of the working folder\n"
        "  texsplit FOLDER...     splits the textures of each FOLDER; a FOLDER without\n"
        "                         t9.tex.big.tga is a pack: each of its folders\n"
        "                         holding one is split, in the order of their names\n"
        "  texsplit --help        shows this text (also -h, and /? on Windows)\n"
        "\n"
        "With FOLDERs the exit code is 0 when every folder was converted, else 1.\n"
        "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";
    struct Case {
        const char* arg;
        int exitCode;
    };
    // "--convert" is an unknown option, so it also prints the usage text but exits with 2.
    for (const Case& c : {Case{"--help", 0}, Case{"-h", 0}, Case{"--convert", 2}}) {
        SCOPED_TRACE(c.arg);
        RunResult r = RunProgram(TEXSPLIT_EXE, dir.path(), {}, {c.arg});
        EXPECT_EQ(r.output, usage);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // For every argument, the working folder still holds just the three source textures.
        EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"t9.tex.big.tga", "t10.tex.big.tga", "t11.tex.big.tga"}));
    }
}

}  // namespace
