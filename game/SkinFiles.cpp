#include "SkinFiles.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "Console.h"
#include "FileCore.h"
#include "InstallerState.h"

const SkinFileRow SKIN_FILE_ROWS[9] = {
    {"t9.tex", true},         {"t10.tex", true},         {"t11.tex", true},
    {"t9.tex.big.tga", true}, {"t10.tex.big.tga", true}, {"t11.tex.big.tga", true},
    {"t9.tex", false},        {"t10.tex", false},        {"t11.tex", false},
};

void PrintSkinFileRow(const char* name, bool single) {
    std::printf(single ? "--> single \\ %s\t\t" : "--> multi  \\ %s\t\t", name);
}

bool InstallSkinFile(const char* name, const char* targetDir, bool single) {
    PrintSkinFileRow(name, single);
    char target[STATE_PATH_SIZE];
    std::snprintf(target, sizeof target, "%s\\%s", targetDir, name);

    FileHandle* source = TryOpenFile(name, FS_READ);
    if (source == nullptr) {
        PrintVerdict(false);
        return false;
    }
    // A file of 2 GiB or more (size -1) cannot be copied whole: a failed copy.
    std::int32_t size = source->GetSize();
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    char* buffer = size < 0 ? nullptr : new (std::nothrow) char[count == 0 ? 1 : count];
    bool read = buffer != nullptr && source->Read(buffer, count) == count;
    CloseFile(source);

    // A path too long for the file layer fails here, as a target that cannot
    // be created does.
    FileHandle* out = read ? OpenFile(target, FS_WRITE) : nullptr;
    bool written = out != nullptr && out->Write(buffer, count) == 1 && out->Flush();
    CloseFile(out);
    delete[] buffer;
    PrintVerdict(written);
    return written;
}
