// Kill points: one of the kit's programs run under strace, which sends it
// SIGKILL on the n-th call of one system call (its
// "inject=...:signal=KILL:when=n"), before the call is made. The calls are
// the ones that open, write, sync, close, rename, remove, make folders or
// lock; a first run under strace counts them, so a test can kill a run at
// each of them in turn.
//
// strace catches the system calls themselves, so the writes that the C
// library's stream buffers make on their own are hit too; the kit's fault
// injector, which wraps fopen, could not reach them.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "InstallerFixture.h"
#include "TestSupport.h"

namespace killpoints {

const char* const kCalls[] = {"openat", "write", "fsync", "close", "rename", "unlink", "mkdir", "flock"};

inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

class Tracer {
public:
    // program runs in work with the registry file given; trace receives the
    // counting run's calls.
    Tracer(std::string program, std::filesystem::path work, std::filesystem::path registry,
           std::filesystem::path trace)
        : program_(std::move(program)), work_(std::move(work)), registry_(std::move(registry)),
          trace_(std::move(trace)) {}

    // Empty when strace is not installed.
    const std::string& Strace() const { return strace_; }

    // A run to its end; the calls it made, in order, into calls, and the
    // whole trace line of each into lines.
    void Count(std::vector<std::string>& calls, std::vector<std::string>& lines) {
        std::string set;
        for (const char* call : kCalls) set += (set.empty() ? "" : ",") + std::string(call);
        Run({"-o", trace_.string(), "-e", "trace=" + set});
        calls.clear();
        lines.clear();
        std::istringstream text(testsupport::ReadBytes(trace_));
        std::string line;
        while (std::getline(text, line)) {
            std::size_t paren = line.find('(');
            if (paren == std::string::npos) continue;
            calls.push_back(line.substr(0, paren));
            lines.push_back(line);
        }
    }

    // A run killed on the n-th call of call (counted from 1).
    testsupport::RunResult KillAt(const std::string& call, int n) {
        // strace injects only into the calls it traces.
        return Run({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                    "inject=" + call + ":signal=KILL:when=" + std::to_string(n)});
    }

private:
    // The leak checker of a sanitized build cannot work under a tracer and is
    // left out.
    testsupport::RunResult Run(const std::vector<std::string>& options) {
        std::string asan = "detect_leaks=0";
        if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0')
            asan = std::string(given) + ":" + asan;
        std::vector<std::string> args = {"-qq"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--");
        args.push_back(program_);
        return testsupport::RunProgram(strace_, work_, {{"SKINKIT_REGISTRY", registry_.string()}, {"ASAN_OPTIONS", asan}},
                                       args);
    }

    std::string strace_ = FindOnPath("strace");
    std::string program_;
    std::filesystem::path work_, registry_, trace_;
};

// The configuration the kill-point runs start from or end with: Buggy, and
// Big Truck with or without the skin Red Line (folder red_line).
inline testsupport::Bytes TwoCars(bool withRedLine) {
    using namespace installertest;
    return JoinSections({Section(0, CarKeys("Buggy", "Red", "red", "1")),
                         Section(1, CarKeys("Big Truck", withRedLine ? "Blue,Red Line" : "Blue",
                                            withRedLine ? "blue,red_line" : "blue", "2"))});
}

// What Vehicle.old holds before a run that had a backup.
inline const testsupport::Bytes kEarlierBackup = "an earlier backup\r\n";

// The game before a run: Vehicle.cfg as given, Vehicle.old as kEarlierBackup
// or absent, no Car folder, no temporary left by a killed run in the game or
// the skin folder (which otherwise stays as written).
inline void ResetGame(const std::filesystem::path& work, const std::filesystem::path& game,
                      const testsupport::Bytes& cfg, bool hadBackup) {
    std::filesystem::remove(work / "vehicle.tmp");
    std::filesystem::remove_all(game / "Car");
    std::filesystem::remove(game / "Cfg" / "Vehicle.new");
    std::filesystem::remove(game / "Cfg" / "Vehicle.old");
    testsupport::WriteBytes(game / "Cfg" / "Vehicle.cfg", cfg);
    if (hadBackup) testsupport::WriteBytes(game / "Cfg" / "Vehicle.old", kEarlierBackup);
}

// One place to kill a run: the index-th counted call, the n-th of its name.
struct KillPoint {
    std::size_t index;
    std::string call;
    int n;
};

// The kill points of a counted run from the first call whose trace line
// holds from on (the calls before it load the program).
inline std::vector<KillPoint> KillPointsFrom(const std::vector<std::string>& calls,
                                             const std::vector<std::string>& lines, const std::string& from) {
    std::vector<KillPoint> points;
    std::map<std::string, int> seen;
    bool started = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int n = ++seen[calls[i]];
        started = started || lines[i].find(from) != std::string::npos;
        if (started) points.push_back({i, calls[i], n});
    }
    return points;
}

// What a killed run may leave in the game's Cfg folder: Vehicle.cfg with its
// bytes from before the run or the new configuration whole; Vehicle.old
// with the configuration from before the run whole, or its own earlier
// bytes, or absent when it was.
inline void ExpectWholeConfiguration(const std::filesystem::path& cfgFolder, const testsupport::Bytes& before,
                                     const testsupport::Bytes& after, bool hadBackup,
                                     const testsupport::Bytes& earlierBackup) {
    const testsupport::Bytes live = testsupport::ReadBytes(cfgFolder / "Vehicle.cfg");
    EXPECT_TRUE(live == before || live == after) << "Vehicle.cfg of " << live.size() << " bytes";
    if (std::filesystem::exists(cfgFolder / "Vehicle.old")) {
        const testsupport::Bytes backup = testsupport::ReadBytes(cfgFolder / "Vehicle.old");
        EXPECT_TRUE(backup == before || (hadBackup && backup == earlierBackup))
            << "Vehicle.old of " << backup.size() << " bytes";
    } else {
        EXPECT_FALSE(hadBackup) << "Vehicle.old is gone";
    }
}

}  // namespace killpoints
