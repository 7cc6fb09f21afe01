// Running this program again in another folder, where the host is not
// Windows: fork, enter the folder, set the mark, and start the program's own
// file (/proc/self/exe) again without arguments. The child shares this
// process's standard streams. A child that cannot enter the folder or start
// says so through a pipe that closes by itself on a successful start, so the
// caller hears false rather than an exit code of a run that never was. A
// child ended by a signal reports 128 plus the signal's number.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Platform.h"

namespace {

// In the child: enter the folder, set the mark, start; on failure one byte
// down the pipe and out.
[[noreturn]] void StartChild(const std::string& folder, const char* mark, int failPipe) {
    static const char SELF[] = "/proc/self/exe";
    if (::chdir(folder.c_str()) == 0 && ::setenv(mark, "1", 1) == 0) {
        char* const argv[] = {const_cast<char*>(SELF), nullptr};
        ::execv(SELF, argv);
    }
    const char failed = 1;
    [[maybe_unused]] ssize_t written = ::write(failPipe, &failed, 1);
    ::_exit(127);
}

}  // namespace

bool RunAgainInFolder(const std::string& folder, const char* mark, int& exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    int failPipe[2];
    if (::pipe2(failPipe, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(failPipe[0]);
        StartChild(folder, mark, failPipe[1]);
    }
    ::close(failPipe[1]);
    char failed = 0;
    ssize_t got = 0;
    if (pid > 0)
        do got = ::read(failPipe[0], &failed, 1);
        while (got < 0 && errno == EINTR);
    ::close(failPipe[0]);
    if (pid < 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (got > 0) return false;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}
