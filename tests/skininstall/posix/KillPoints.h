// Kill points: one of the kit's programs run under strace, which sends it
// SIGKILL on the n-th call of one system call (its
// "inject=...:signal=KILL:when=n"), before the call is made. A first run
// under strace records every call that opens, writes, syncs, closes,
// renames, removes, makes folders or locks, each with the path of its
// descriptor (-y); a test then kills a run at each call that changes the
// disk in turn (a write-open, a write to a file, a rename, a removal, a
// folder made or removed): a kill at any other call leaves the disk as the
// kill at the change before it does.
//
// strace catches the system calls themselves, so the writes that the C
// library's stream buffers make on their own are hit too; the kit's fault
// injector, which wraps fopen, could not reach them.
//
// After each kill, one further run of skininstall or skinremove, for
// another skin of another car, must heal what the killed run left: the
// killed skin listed only with its nine files in place, a removed skin's
// files gone, nothing else changed, the healing line printed exactly when
// something was healed. KillPointWorld holds that game and its checks, the
// same for both programs.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RemoverFixture.h"
#include "TestSupport.h"

namespace killpoints {

using namespace removertest;

const char* const kCalls[] = {"openat", "write",  "fsync", "close", "rename",
                              "unlink", "mkdir", "rmdir", "flock"};

inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

// One recorded call: its name and its whole trace line.
struct Call {
    std::string name;
    std::string line;
};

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

    // A run to its end; the calls it made, in order.
    std::vector<Call> Count() {
        std::string set;
        for (const char* call : kCalls) set += (set.empty() ? "" : ",") + std::string(call);
        Run({"-y", "-o", trace_.string(), "-e", "trace=" + set});
        std::vector<Call> calls;
        std::istringstream text(testsupport::ReadBytes(trace_));
        std::string line;
        while (std::getline(text, line)) {
            std::size_t paren = line.find('(');
            if (paren != std::string::npos) calls.push_back({line.substr(0, paren), line});
        }
        return calls;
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

// One place to kill a run: the index-th recorded call, the n-th of its name.
struct KillPoint {
    std::size_t index;
    std::string call;
    int n;
};

// Whether a recorded call changes the disk: a write-open, a write to a file
// (not to the console), a rename, a removal, a folder made or removed.
inline bool ChangesTheDisk(const Call& c) {
    if (c.name == "rename" || c.name == "unlink" || c.name == "mkdir" || c.name == "rmdir") return true;
    if (c.name == "openat")
        return c.line.find("O_WRONLY") != std::string::npos || c.line.find("O_RDWR") != std::string::npos ||
               c.line.find("O_CREAT") != std::string::npos;
    if (c.name == "write") return c.line.rfind("write(1<", 0) != 0 && c.line.rfind("write(2<", 0) != 0;
    return false;
}

// The kill points of a counted run from the first call whose trace line
// holds from on (the calls before it load the program): those that change
// the disk and the run's last call (the state of a run that is done), or
// every call when SKINKIT_KILL_EVERY_CALL is set (to show that the other
// calls reach no state of their own).
inline std::vector<KillPoint> KillPointsFrom(const std::vector<Call>& calls, const std::string& from) {
    const bool every = std::getenv("SKINKIT_KILL_EVERY_CALL") != nullptr;
    std::vector<KillPoint> points;
    std::map<std::string, int> seen;
    bool started = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int n = ++seen[calls[i].name];
        started = started || calls[i].line.find(from) != std::string::npos;
        const bool last = i + 1 == calls.size();  // the state of a run that is done
        if (started && (every || last || ChangesTheDisk(calls[i]))) points.push_back({i, calls[i].name, n});
    }
    return points;
}

// The path of the descriptor a traced call names first ("write(5</a/b>, ..."
// gives "/a/b"), or of its first quoted argument ("rename(\"/a\", ..." gives
// "/a"); empty when none.
inline std::string FirstPath(const std::string& line) {
    std::size_t open = line.find('(');
    if (open == std::string::npos) return "";
    std::size_t lt = line.find('<', open);
    std::size_t quote = line.find('"', open);
    if (quote != std::string::npos && (lt == std::string::npos || quote < lt)) {
        std::size_t end = line.find('"', quote + 1);
        return end == std::string::npos ? "" : line.substr(quote + 1, end - quote - 1);
    }
    if (lt == std::string::npos || lt > line.find(',', open)) return "";
    std::size_t gt = line.find('>', lt);
    return gt == std::string::npos ? "" : line.substr(lt + 1, gt - lt - 1);
}

// The second quoted argument of a rename: its target.
inline std::string RenameTarget(const std::string& line) {
    std::size_t q = line.find('"');
    for (int i = 0; i < 2 && q != std::string::npos; ++i) q = line.find('"', q + 1);
    std::size_t end = q == std::string::npos ? q : line.find('"', q + 1);
    return end == std::string::npos ? "" : line.substr(q + 1, end - q - 1);
}

// The order of durable writes in a counted run, for every rename (into the
// game's Cfg folder, cfgFolder, and the registry file's): the temporary was
// synced after its last write and before the rename, and the rename's
// folder was synced after it (before the next rename). And "vehicle.tmp" was removed before the
// descriptor the game's lock was taken on was closed. Gives the number of
// renames checked.
inline int ExpectDurableOrder(const std::vector<Call>& calls, const std::string& cfgFolder) {
    SCOPED_TRACE("the order of durable writes");
    int renames = 0;
    for (std::size_t r = 0; r < calls.size(); ++r) {
        if (calls[r].name != "rename") continue;
        const std::string target = RenameTarget(calls[r].line);
        const std::string folder = target.substr(0, target.rfind('/'));
        ++renames;
        const std::string temp = FirstPath(calls[r].line);
        SCOPED_TRACE(calls[r].line);
        std::size_t lastWrite = 0, lastSync = 0;
        bool wrote = false, synced = false;
        for (std::size_t i = 0; i < r; ++i) {
            if (FirstPath(calls[i].line) != temp) continue;
            if (calls[i].name == "write") wrote = true, lastWrite = i;
            if (calls[i].name == "fsync") synced = true, lastSync = i;
            // A new write-open of the temporary starts its content afresh.
            if (calls[i].name == "openat") synced = false;
        }
        EXPECT_TRUE(wrote) << "no write to " << temp;
        EXPECT_TRUE(synced && lastSync > lastWrite) << temp << " not synced after its last write";
        bool folderSynced = false;
        for (std::size_t i = r + 1; i < calls.size() && !folderSynced; ++i) {
            if (calls[i].name == "rename") break;
            folderSynced = calls[i].name == "fsync" && FirstPath(calls[i].line) == folder;
        }
        EXPECT_TRUE(folderSynced) << folder << " not synced after the rename";
    }
    std::string lockFd;
    std::size_t tmpRemoved = calls.size(), lockClosed = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string& line = calls[i].line;
        if (calls[i].name == "flock" && lockFd.empty() && line.find("LOCK_EX") != std::string::npos)
            lockFd = line.substr(6, line.find('<') - 6);
        if (calls[i].name == "unlink" && line.find("vehicle.tmp\"") != std::string::npos) tmpRemoved = i;
        if (!lockFd.empty() && calls[i].name == "close" && line.rfind("close(" + lockFd + "<" + cfgFolder + ">", 0) == 0)
            lockClosed = i;
    }
    EXPECT_FALSE(lockFd.empty()) << "no lock taken";
    EXPECT_LT(tmpRemoved, calls.size()) << "vehicle.tmp never removed";
    EXPECT_LT(tmpRemoved, lockClosed) << "vehicle.tmp removed after the lock was given back";
    return renames;
}

// The game the killed runs work on, and the further run that heals it.
//
// Car0 Buggy has the skin Red (folder red), its files in place; Car1 Big
// Truck has Blue (blue), and Red Line (red_line) when the killed run is a
// removal. The killed run works in work (Big Truck / Red Line / red line).
// The further run works in a second skin folder and either installs Gold
// (gold) on the Buggy or removes its Red.
class KillPointWorld : public Remover {
protected:
    fs::path other = root / "other";
    const Bytes earlierBackup = "an earlier backup\r\n";

    // The configuration: Buggy with the given lists, Big Truck with or
    // without Red Line.
    static Bytes GameCfg(const std::string& buggyColors, const std::string& buggyDirs, bool withRedLine) {
        return JoinSections({Section(0, CarKeys("Buggy", buggyColors, buggyDirs, "1")),
                             Section(1, CarKeys("Big Truck", withRedLine ? "Blue,Red Line" : "Blue",
                                                withRedLine ? "blue,red_line" : "blue", "2"))});
    }

    // The game before a killed run: the registry naming it (no marker yet),
    // Vehicle.cfg as the start, Vehicle.old as
    // earlierBackup or absent, nothing else in Cfg; Buggy's Red in place,
    // and Red Line's files when they are listed; no temporary left in the
    // skin folder.
    void ResetGame(bool redLineListed, bool hadBackup) {
        WriteRegistry(game.string());
        fs::remove(work / "vehicle.tmp");
        fs::remove_all(game);
        fs::create_directories(game / "Cfg");
        WriteVehicleCfg(GameCfg("Red", "red", redLineListed));
        if (hadBackup) WriteBytes(game / "Cfg" / "Vehicle.old", earlierBackup);
        PlaceSkinFiles("Buggy", "red");
        if (redLineListed) PlaceSkinFiles("Big_Truck", "red_line");
    }

    // SKINKIT_KILL_STATES names a file that receives one line per kill: the
    // state of the disk it left (a hash of every file and folder below the
    // scratch root that the killed run may touch), then the call killed. Run once as usual and once with
    // SKINKIT_KILL_EVERY_CALL, the two files hold the same set of hashes when
    // the calls left out reach no state of their own. Vehicle.old is then
    // there before every run, so that the states do not depend on the index.
    static std::string StatesFile() {
        const char* file = std::getenv("SKINKIT_KILL_STATES");
        return file != nullptr ? file : "";
    }
    static bool HadBackupAt(std::size_t index) { return !StatesFile().empty() || index % 2 == 0; }

    void NoteState(const std::string& at) const {
        if (StatesFile().empty()) return;
        std::string all;
        for (const auto& [at, bytes] : ScratchTree())
            // Not the game's: the trace, the further run's folder, the
            // registry file's temporaries (named at random).
            // registry file's temporaries (named at random); of the registry
            // file (which names the scratch root), whether the marker is in.
            if (at == "registry.reg")
                all += at + (bytes.find("Brisqueval") != std::string::npos ? "+marker" : "") + '\0';
            else if (at != "trace.txt" && at.rfind("other", 0) != 0 && at.rfind("registry.reg.", 0) != 0)
                all += at + '\0' + bytes + '\0';
        std::ofstream(StatesFile(), std::ios::app) << std::hash<std::string>{}(all) << " " << at << "\n";
    }

    // Kills the run of tracer at each of its kill points in turn, from the
    // first call whose line holds from: prepare(index) sets the game up
    // before each run, check(point, killed) looks at what each left. The
    // counted run's order of durable writes is checked first.
    void AtEveryKillPoint(Tracer& tracer, const std::string& from, const std::function<void(std::size_t)>& prepare,
                          const std::function<void(const KillPoint&, const RunResult&)>& check) {
        prepare(0);
        const std::vector<Call> calls = tracer.Count();
        EXPECT_GT(ExpectDurableOrder(calls, (game / "Cfg").string()), 0);
        const std::vector<KillPoint> points = KillPointsFrom(calls, from);
        ASSERT_FALSE(points.empty()) << ReadBytes(root / "trace.txt");
        for (const KillPoint& p : points) {
            SCOPED_TRACE(calls[p.index].line);
            SCOPED_TRACE(p.call + " #" + std::to_string(p.n));
            prepare(p.index);
            const RunResult killed = tracer.KillAt(p.call, p.n);
            ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
            NoteState(calls[p.index].line);
            check(p, killed);
        }
    }

    // Whether the skin's nine files are all in one car's folders, with the
    // bytes given for each row.
    bool AllNineInPlace(const std::string& carDir, const std::string& skinDir,
                        const std::function<Bytes(const CopyRow&)>& bytes) const {
        for (const auto& row : kCopies) {
            const fs::path file = SkinFolder(carDir, skinDir, row.single) / row.name;
            if (!fs::is_regular_file(file) || ReadBytes(file) != bytes(row)) return false;
        }
        return true;
    }

    // Whether anything of the skin's two folders is left.
    bool AnythingLeft(const std::string& carDir, const std::string& skinDir) const {
        return fs::exists(SkinFolder(carDir, skinDir, true)) || fs::exists(SkinFolder(carDir, skinDir, false));
    }

    // What the further run printed, less the healing line, and whether Red
    // Line is listed after it.
    struct Further {
        RunResult run;
        std::string head;  // up to the game's path
        std::string tail;  // after the healing line, if any
        bool redLineListed = false;
    };

    // The further run, for the Buggy (installing Gold when index is even,
    // removing Red when odd), after a killed run that left the game as it
    // stands. Checks what it did to the Buggy and that Vehicle.cfg is whole.
    Further RunFurther(std::size_t index) {
        const bool install = index % 2 == 0;
        SCOPED_TRACE(install ? "further run: skininstall of Gold on the Buggy"
                             : "further run: skinremove of Red from the Buggy");
        fs::remove_all(other);
        fs::create_directories(other);
        WriteBytes(other / "Skin.cfg", SkinCfg("Buggy", install ? "Gold" : "Red", install ? "gold" : "red"));
        for (const char* f : kSkinFiles) WriteBytes(other / f, SkinFileData(f, "other"));
        Further f;
        f.run = RunWithRegistryFile(install ? SKININSTALL_EXE : SKINREMOVE_EXE, other, registry, {kGameKey});
        EXPECT_EQ(f.run.exitCode, 0);
        f.head = install ? Head(f.run.output, "Buggy", "Gold") : RemoverHead(f.run.output, "Buggy", "Red");
        f.tail = kUpdated + (install ? CopyLines() + InstalledTail("Gold") : RemoveLines() + RemovedTail("Red"));
        EXPECT_FALSE(fs::exists(other / "vehicle.tmp"));

        const Bytes live = VehicleCfg();
        const std::string colors = install ? "Red,Gold" : "", dirs = install ? "red,gold" : "";
        f.redLineListed = live == GameCfg(colors, dirs, true);
        EXPECT_TRUE(f.redLineListed || live == GameCfg(colors, dirs, false))
            << "Vehicle.cfg of " << live.size() << " bytes after the further run";
        if (install)
            EXPECT_TRUE(AllNineInPlace("Buggy", "gold", [](const CopyRow& row) { return SkinFileData(row.name, "other"); }));
        else
            EXPECT_FALSE(AnythingLeft("Buggy", "red"));
        return f;
    }

    // What every further run leaves in the Cfg folder: the configuration as
    // shipped kept whole (the start, whichever run kept it), no temporary
    // and no run record.
    void ExpectCfgFolderSettled(const Bytes& start) const {
        EXPECT_TRUE(ReadBytes(game / "Cfg" / "Vehicle.orig") == start)
            << "Vehicle.orig of " << ReadBytes(game / "Cfg" / "Vehicle.orig").size() << " bytes";
        for (const char* name : {"Vehicle.new", "Vehicle.orig.new", "Vehicle.run", "Vehicle.run.new"})
            EXPECT_FALSE(fs::exists(game / "Cfg" / name)) << name;
    }

    // Everything below the game and the registry that the two runs changed
    // lies in the Cfg folder, the registry file, the killed skin folder's
    // "vehicle.tmp", or the two skins' own folders (and the folders above
    // them below Car). The registry file's own temporary beside it
    // ("registry.reg.XXXXXX"), which a run killed while writing the marker
    // leaves, belongs to the registry stand-in, not to the game.
    void ExpectNothingElseChanged(const std::map<std::string, Bytes>& before) const {
        const std::string cfg = fs::relative(game / "Cfg", root.path()).generic_string() + "/";
        const std::string car = fs::relative(game / "Car", root.path()).generic_string();
        const std::set<std::string> skins = {"Big_Truck", "Buggy"};
        for (const std::string& at : ChangedSince(before)) {
            bool allowed = at.rfind(cfg, 0) == 0 || at.rfind("registry.reg", 0) == 0 || at == "skin/vehicle.tmp" ||
                           at.rfind("other", 0) == 0 || at.rfind("trace.txt", 0) == 0;
            for (const std::string& carDir : skins)
                for (const char* part : {"Single", "Multi"})
                    for (const char* dir : {"red_line", "gold", "red"}) {
                        const std::string skinAt = car + "/" + carDir + "/" + part + "/txt/" + dir;
                        allowed = allowed || at.rfind(skinAt, 0) == 0 || skinAt.rfind(at, 0) == 0;
                    }
            EXPECT_TRUE(allowed) << "changed: " << at;
        }
    }
};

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
