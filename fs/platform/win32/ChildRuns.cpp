// Running this program again in another folder on Windows: the program's own
// file started with the wide calls, the folder entered as the child's
// current folder (whole whatever the code page), the mark set in this
// process's environment for the start alone, and the child given this
// process's standard handles. Waits for it without limit: it is the same
// program, on one skin.
#include <cstdio>

#include "Platform.h"
#include "WideText.h"
#include "WinApi.h"

namespace {

std::wstring OwnFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return std::wstring();
        if (got < path.size()) return path.substr(0, got);
        if (path.size() >= 32768) return std::wstring();
        path.resize(path.size() * 2);
    }
}

// The standard handle, made inheritable so the child writes where this
// process writes.
HANDLE Shared(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

}  // namespace

bool RunAgainInFolder(const std::string& folder, const char* mark, int& exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    const std::wstring self = OwnFile();
    std::wstring where;
    std::wstring markName;
    if (self.empty() || !WideOfUtf8(folder.c_str(), where) || where.empty() || !WideOfUtf8(mark, markName))
        return false;
    std::wstring commandLine = L"\"" + self + L"\"";

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = Shared(STD_INPUT_HANDLE);
    start.hStdOutput = Shared(STD_OUTPUT_HANDLE);
    start.hStdError = Shared(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    SetEnvironmentVariableW(markName.c_str(), L"1");
    const BOOL started = CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        where.c_str(), &start, &child);
    SetEnvironmentVariableW(markName.c_str(), nullptr);
    if (!started) return false;
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    const BOOL read = GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    if (!read) return false;
    exitCode = static_cast<int>(code);
    return true;
}
