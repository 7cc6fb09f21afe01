/*
 * Helpers shared by the tests. ScratchDir creates a uniquely named folder under the temp directory
 * and removes it when destroyed. DeathTestFolder passes the starting test's folder to a death
 * test's child through an environment variable. WorkingDir switches the process-wide current
 * folder for its lifetime. RunTogether runs RunProgram on one thread per folder, times each run,
 * and rethrows the first failure only after every thread has joined.
 */
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // The static atomic counter keeps names apart between threads of one process even when the
    // clock and random values repeat.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path base = fs::temp_directory_path() / "skinkit-tests";
    fs::create_directories(base);
    for (;;) {
        std::string name = "t";
        name += std::to_string(stamp);
        name += '-';
        name += std::to_string(rd());
        name += '-';
        name += std::to_string(counter++);
        fs::path p = base / name;
        // create_directory returns false when the name already exists, and the loop then tries the
        // next name.
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Owner permissions are added back first, so a folder a test made read-only can still be
    // removed. Errors go to ec, so neither call throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteBytes(const fs::path& file, const Bytes& data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const fs::path& file) { return fs::exists(file); }

namespace {
// Carries the folder from the test to a death test's child process.
constexpr const char* kDeathTestFolderVar = "SKINKIT_DEATH_TEST_FOLDER";
}  // namespace

DeathTestFolder::DeathTestFolder(const fs::path& testFolder) {
    // In the child the variable is already set: the child reuses the parent's folder and does not
    // become the owner.
    if (const char* inherited = std::getenv(kDeathTestFolderVar); inherited && *inherited) {
        path_ = inherited;  // a death test's child: the starting test's folder
    } else {
        path_ = fs::absolute(testFolder);
        SetEnvVar(kDeathTestFolderVar, path_.string());
        owner_ = true;
    }
}

DeathTestFolder::~DeathTestFolder() {
    // Only the object that set the variable removes it.
    if (owner_) UnsetEnvVar(kDeathTestFolderVar);
}

// The old folder is saved before switching, and the destructor switches back to it.
WorkingDir::WorkingDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
WorkingDir::~WorkingDir() { fs::current_path(saved_); }

std::vector<RunResult> RunTogether(const std::string& program, const std::vector<fs::path>& workDirs,
                                   const std::vector<std::pair<std::string, std::string>>& env) {
    return RunTogether(std::vector<std::string>(workDirs.size(), program), workDirs, env);
}

std::vector<RunResult> RunTogether(const std::vector<std::string>& programs, const std::vector<fs::path>& workDirs,
                                   const std::vector<std::pair<std::string, std::string>>& env) {
    if (programs.size() != workDirs.size()) throw std::invalid_argument("RunTogether: one program per folder");
    std::vector<RunResult> results(workDirs.size());
    auto timedRun = [&](std::size_t i) {
        const auto start = std::chrono::steady_clock::now();
        results[i] = RunProgram(programs[i], workDirs[i], env);
        results[i].elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // A single run stays on the calling thread, so its exceptions reach the caller directly.
    if (workDirs.size() == 1) {
        timedRun(0);
        return results;
    }
    // Each thread writes only its own slot of errors and results, so no lock is needed. Catching
    // keeps an exception from ending the process from inside a thread.
    std::vector<std::string> errors(workDirs.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < workDirs.size(); ++i)
        runs.emplace_back([&, i] {
            try {
                timedRun(i);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    for (std::thread& t : runs) t.join();
    // The first error in folder order is rethrown, and the results of that call are lost.
    for (const std::string& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    return results;
}

}  // namespace testsupport
