// fffpack on Windows: a reparse point (a symbolic link to a folder or a file,
// a dangling one, a junction) is what a link is on POSIX hosts. A folder on
// the way that is one is refused, a file that is one is never written
// through, and with --force it is replaced by a plain file. The links are
// made here with the system's own calls; where the system cannot make one,
// the case says so and is skipped (Wine 8.0 reports success for
// CreateSymbolicLinkW but makes nothing, and refuses a junction with
// ERROR_NOT_SUPPORTED).
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "TestSupport.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

bool SymbolicLink(const fs::path& link, const fs::path& target, bool folder) {
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // ..._ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(), flags) != 0;
}

// A junction (a mount point reparse point) at link, to the folder target.
bool Junction(const fs::path& link, const fs::path& target) {
    if (!CreateDirectoryW(link.wstring().c_str(), nullptr)) return false;
    HANDLE h = CreateFileW(link.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
    const std::wstring print = fs::absolute(target).wstring();
    std::vector<char> buffer(16 * 1024, 0);
    auto* header = reinterpret_cast<DWORD*>(buffer.data());
    header[0] = IO_REPARSE_TAG_MOUNT_POINT;
    auto* words = reinterpret_cast<WORD*>(buffer.data() + 8);
    const WORD subBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const WORD printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    words[0] = 0;                                         // substitute name offset
    words[1] = subBytes;                                  // substitute name length
    words[2] = static_cast<WORD>(subBytes + sizeof(wchar_t));  // print name offset
    words[3] = printBytes;                                // print name length
    auto* path = reinterpret_cast<wchar_t*>(buffer.data() + 16);
    std::copy(substitute.begin(), substitute.end(), path);
    std::copy(print.begin(), print.end(), path + substitute.size() + 1);
    const WORD dataBytes = static_cast<WORD>(8 + subBytes + printBytes + 2 * sizeof(wchar_t));
    reinterpret_cast<WORD*>(buffer.data() + 4)[0] = dataBytes;
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), 8 + dataBytes, nullptr, 0, &returned,
                                    nullptr);
    CloseHandle(h);
    return ok != 0;
}

bool IsReparsePoint(const fs::path& path) {
    const DWORD a = GetFileAttributesW(path.wstring().c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

RunResult Extract(const fs::path& work, std::vector<std::string> more) {
    std::vector<std::string> args = {"extract", "game.cod", "-C", "out"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(FFFPACK_EXE, work, {}, args);
}

struct Scene {
    ScratchDir dir;
    fs::path work = dir / "work";
    fs::path outside = dir / "outside";
    Scene() {
        fs::create_directories(work / "out");
        fs::create_directories(outside);
        WriteBytes(outside / "target.txt", "kept");
        ArchiveBuilder().Add("Cfg/Vehicle.cfg", "x").Add("link.txt", "y").WriteTo(work / "game.cod");
    }
};

TEST(FffpackReparsePoints, AFolderLinkOnTheWayIsRefused) {
    struct Case {
        const char* label;
        bool junction;
    } const cases[] = {{"a symbolic link to a folder", false}, {"a junction", true}};
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scene s;
        const fs::path link = s.work / "out" / "Cfg";
        const bool made = c.junction ? Junction(link, s.outside) : SymbolicLink(link, s.outside, true);
        if (!made || !IsReparsePoint(link)) {
            skipped += std::string(c.label) + " (error " + std::to_string(GetLastError()) + "); ";
            continue;
        }
        RunResult r = Extract(s.work, {"Cfg/Vehicle.cfg"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, "fffpack: refused \"Cfg/Vehicle.cfg\": out/Cfg is there and is not a folder\n");
        EXPECT_FALSE(fs::exists(s.outside / "Vehicle.cfg")) << "written through the link";
    }
    if (!skipped.empty()) GTEST_SKIP() << "the system cannot make: " << skipped;
}

TEST(FffpackReparsePoints, AFileLinkIsNeverWrittenThrough) {
    struct Case {
        const char* label;
        const char* target;  // below outside
    } const cases[] = {{"a link to a file", "target.txt"}, {"a dangling link", "missing.txt"}};
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scene s;
        const fs::path link = s.work / "out" / "link.txt";
        if (!SymbolicLink(link, s.outside / c.target, false) || !IsReparsePoint(link)) {
            skipped += std::string(c.label) + " (error " + std::to_string(GetLastError()) + "); ";
            continue;
        }
        RunResult r = Extract(s.work, {"link.txt"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, "fffpack: refused \"link.txt\": out/link.txt exists (--force overwrites it)\n");

        r = Extract(s.work, {"--force", "link.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.output, "         1  link.txt\n");
        EXPECT_FALSE(IsReparsePoint(link));
        EXPECT_EQ(ReadBytes(link), "y");
        EXPECT_EQ(ReadBytes(s.outside / "target.txt"), "kept");
        EXPECT_FALSE(fs::exists(s.outside / "missing.txt")) << "written through the link";
    }
    if (!skipped.empty()) GTEST_SKIP() << "the system cannot make: " << skipped;
}

}  // namespace
