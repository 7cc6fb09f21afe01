// The installer killed at every file operation of a run in turn. strace runs
// the built installer and sends it SIGKILL on the n-th call of one system
// call (its "inject=...:signal=KILL:when=n"), before the call is made; the
// calls are the ones that open, write, sync, close, rename, remove, make
// folders or lock. A first run under strace counts them.
//
// After each killed run, Vehicle.cfg must hold its bytes from before or the
// new configuration whole, and Vehicle.old its bytes from before (or be
// absent, as it was) or the old configuration whole. Then the user runs the
// installer again, to its end: the configuration is then the old one plus
// the skin (installed now, or found installed by the killed run), never
// less, and the backup the old configuration.
//
// A run that is killed leaves its lock behind in no way: the second run
// would otherwise wait 10 s and refuse.
//
// strace catches the system calls themselves, so the writes that the C
// library's stream buffers make on their own are hit too; the kit's fault
// injector, which wraps fopen, could not reach them.
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <map>
#include <sstream>

#include "InstallerFixture.h"

using namespace installertest;

namespace {

const char* const kCalls[] = {"openat", "write", "fsync", "close", "rename", "unlink", "mkdir", "flock"};

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

class InstallerKilled : public Installer {
protected:
    std::string strace = FindOnPath("strace");
    fs::path trace = root / "trace.txt";

    // The installer under strace with extra options; the leak checker of a
    // sanitized build cannot work under a tracer and is left out.
    RunResult RunTraced(const std::vector<std::string>& options) {
        std::string asan = "detect_leaks=0";
        if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0')
            asan = std::string(given) + ":" + asan;
        std::vector<std::string> args = {"-qq"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--");
        args.push_back(SKININSTALL_EXE);
        return RunProgram(strace, work, {{"SKINKIT_REGISTRY", registry.string()}, {"ASAN_OPTIONS", asan}}, args);
    }

    // The counted calls of a whole run, in order.
    std::vector<std::string> TraceCalls() {
        std::string set;
        for (const char* call : kCalls) set += (set.empty() ? "" : ",") + std::string(call);
        RunTraced({"-o", trace.string(), "-e", "trace=" + set});
        std::vector<std::string> calls;
        std::istringstream lines(ReadBytes(trace));
        std::string line;
        while (std::getline(lines, line)) {
            std::size_t paren = line.find('(');
            if (paren != std::string::npos) calls.push_back(line.substr(0, paren));
            traceLines.push_back(line);
        }
        return calls;
    }
    std::vector<std::string> traceLines;

    static Bytes Configuration(bool withSkin) {
        return JoinSections({Section(0, CarKeys("Buggy", "Red", "red", "1")),
                             Section(1, CarKeys("Big Truck", withSkin ? "Blue,Red Line" : "Blue",
                                                withSkin ? "blue,red_line" : "blue", "2"))});
    }
    const Bytes oldCfg = Configuration(false);
    const Bytes newCfg = Configuration(true);
    const Bytes earlierBackup = "an earlier backup\r\n";

    // The game as the user leaves it before a run (the skin folder stays
    // as written, less the temporary a killed run leaves there).
    void Prepare(bool hadBackup) {
        fs::remove(work / "vehicle.tmp");
        fs::remove_all(game / "Car");
        fs::remove(game / "Cfg" / "Vehicle.new");
        fs::remove(game / "Cfg" / "Vehicle.old");
        WriteVehicleCfg(oldCfg);
        if (hadBackup) WriteBytes(game / "Cfg" / "Vehicle.old", earlierBackup);
    }
};

// Kills a run at each counted call in turn, from the run's first look at
// the registry on (the calls before it load the program): with all skin
// files, the update and the copies; with one missing, from the rollback on.
TEST_F(InstallerKilled, AtEveryFileOperationTheConfigurationSurvives) {
    if (strace.empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
    const std::set<std::string> none, oneMissing = {"t11.tex"};
    const std::string found = "\n***\tERROR: the 'Red Line' skin found in the '" + VehicleCfgPath() +
                              "'.\n\t\tThis skin installed in the past!!\n";
    const std::string backupPath = (game / "Cfg" / "Vehicle.old").string();
    for (const auto* missing : {&none, &oneMissing}) {
        SCOPED_TRACE(missing->empty() ? "all skin files" : "t11.tex missing");
        fs::remove_all(work);
        fs::create_directories(work);
        skinData.clear();
        WriteSkin("Big Truck", "Red Line", "red line", *missing);
        Prepare(true);
        traceLines.clear();
        const std::vector<std::string> calls = TraceCalls();
        // Where the kills begin: the registry's first open, or the rollback's
        // open of the backup.
        std::size_t first = 0;
        while (first < traceLines.size() &&
               traceLines[first].find(missing->empty() ? registry.string() : backupPath + "\", O_RDONLY") ==
                   std::string::npos)
            ++first;
        ASSERT_LT(first, calls.size()) << ReadBytes(trace);

        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const std::string& call = calls[i];
            const int n = ++seen[call];
            if (i < first) continue;
            SCOPED_TRACE(traceLines[i]);
            SCOPED_TRACE(call + " #" + std::to_string(n));
            const bool hadBackup = i % 2 == 0;
            Prepare(hadBackup);
            // strace injects only into the calls it traces.
            const RunResult killed = RunTraced({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                                                "inject=" + call + ":signal=KILL:when=" + std::to_string(n)});
            ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;

            const Bytes live = VehicleCfg();
            EXPECT_TRUE(live == oldCfg || live == newCfg) << "Vehicle.cfg of " << live.size() << " bytes";
            if (HasBackup()) {
                const Bytes backup = VehicleOld();
                EXPECT_TRUE(backup == oldCfg || (hadBackup && backup == earlierBackup))
                    << "Vehicle.old of " << backup.size() << " bytes";
            } else {
                EXPECT_FALSE(hadBackup) << "Vehicle.old is gone";
            }

            RunResult again = Run();
            const std::string head = Head(again.output, "Big Truck", "Red Line");
            const bool listed = live == newCfg;
            if (listed)
                EXPECT_EQ(again.output, head + found + kRefusedTail);
            else if (missing->empty())
                EXPECT_EQ(again.output, head + kUpdated + CopyLines() + InstalledTail("Red Line"));
            else
                EXPECT_EQ(again.output, head + kUpdated + CopyLines(*missing) + kCopyFailedTail);
            EXPECT_EQ(again.exitCode, 0);
            EXPECT_TRUE(VehicleCfg() == (missing->empty() || listed ? newCfg : oldCfg))
                << "Vehicle.cfg of " << VehicleCfg().size() << " bytes after the second run";
            EXPECT_TRUE(VehicleOld() == oldCfg)
                << "Vehicle.old of " << VehicleOld().size() << " bytes after the second run";
            if (!listed) {
                EXPECT_FALSE(fs::exists(game / "Cfg" / "Vehicle.new"));
            }
        }
    }
}

}  // namespace
