// Running a built program on a POSIX host: fork, change folder, exec, and read
// its standard output through a pipe. Standard error goes to a scratch file,
// read once the program has ended (so a long error text cannot stall it), and
// is passed on to the test's own standard error.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "PosixRun.h"
#include "TestSupport.h"

namespace testsupport {

namespace {

// The run itself; fileSizeLimit, when not negative, is set in the child
// before the program starts.
RunResult Run(const std::string& program, const std::filesystem::path& workDir,
              const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args,
              long long fileSizeLimit) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), &std::fclose);
    if (!errors) throw std::runtime_error("tmpfile failed");
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(::fileno(errors.get()), 2);
        ::close(fds[0]);
        ::close(fds[1]);
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        if (fileSizeLimit >= 0) {
            rlimit rl{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(126);
        }
        if (::chdir(workDir.c_str()) != 0) ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    RunResult result;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::rewind(errors.get());
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, errors.get())) > 0;) result.errors.append(buf, n);
    std::fwrite(result.errors.data(), 1, result.errors.size(), stderr);
    return result;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::filesystem::path& workDir,
                     const std::vector<std::pair<std::string, std::string>>& env,
                     const std::vector<std::string>& args) {
    return Run(program, workDir, env, args, -1);
}

RunResult RunProgramWithFileSizeLimit(const std::string& program, const std::filesystem::path& workDir,
                                      const std::vector<std::pair<std::string, std::string>>& env,
                                      std::size_t limitBytes, const std::vector<std::string>& args) {
    return Run(program, workDir, env, args, static_cast<long long>(limitBytes));
}

RunResult RunProgramWithFaults(const std::string& program, const std::filesystem::path& workDir,
                               std::vector<std::pair<std::string, std::string>> env, const std::string& injector,
                               const std::string& faults, const std::filesystem::path& log) {
    // The sanitizer's runtime would refuse to come after the preloaded library.
    std::string asan = "verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0')
        asan = std::string(given) + ":" + asan;
    env.insert(env.end(), {{"LD_PRELOAD", injector},
                           {"ASAN_OPTIONS", asan},
                           {"SKINKIT_FAULTS", faults},
                           {"SKINKIT_FAULT_LOG", log.string()}});
    return Run(program, workDir, env, {}, -1);
}

}  // namespace testsupport
