// What an open takes on a POSIX host, for each kind of thing that can stand
// at a name in a hostile folder: only plain files open; a read follows a
// symbolic link to a plain file, anything else goes on to the archives; a
// write never goes through a link, never opens a FIFO, socket or device, and
// leaves a read-only file as it is.
// No open waits: the whole test runs under an alarm.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "FsTestFixture.h"

namespace fs = std::filesystem;
using testsupport::ArchiveBuilder;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

namespace {

// Ends the test process when an open waits (SIGALRM's default action).
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
};

enum class Kind { Missing, Plain, Link, Fifo, Socket, Folder, Other };

Kind KindAt(const fs::path& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return Kind::Missing;
    if (S_ISREG(st.st_mode)) return Kind::Plain;
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
    if (S_ISSOCK(st.st_mode)) return Kind::Socket;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return Kind::Other;
}

void MakeSocket(const fs::path& p) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, p.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);  // the socket's name stays in the folder
}

class FilePolicy : public FsTest {
protected:
    ScratchDir elsewhere;  // outside the folder the kit works in
    fs::path target = elsewhere / "target.txt";
    fs::path fifo = elsewhere / "fifo";
    FilePolicy() {
        WriteBytes(target, "outside");
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    }
};

TEST_F(FilePolicy, OnlyPlainFilesOpenAndWritesNeverGoThroughALink) {
    Watchdog watchdog(20);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* read;   // what a read-open finds: "outside" on disk, "packed" from the archive
        bool writable;      // a write-open succeeds, and leaves a plain file of its own at the name
        Kind afterRefusal;  // what stands at the name after a refused write-open
    };
    const Case cases[] = {
        {"link-to-file", [&](const fs::path& p) { fs::create_symlink(target, p); }, "outside", true, Kind::Link},
        {"dangling-link", [&](const fs::path& p) { fs::create_symlink(elsewhere / "nothing", p); }, "packed", true,
         Kind::Link},
        {"hard-link", [&](const fs::path& p) { fs::create_hard_link(target, p); }, "outside", true, Kind::Plain},
        {"link-to-fifo", [&](const fs::path& p) { fs::create_symlink(fifo, p); }, "packed", true, Kind::Link},
        {"link-to-device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "packed", true,
         Kind::Link},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, "packed", false, Kind::Fifo},
        {"socket", [](const fs::path& p) { MakeSocket(p); }, "packed", false, Kind::Socket},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "packed", false, Kind::Folder},
        // No write permission for anyone: read-only, also for root.
        {"read-only",
         [](const fs::path& p) {
             WriteBytes(p, "read-only");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "read-only", false, Kind::Plain},
    };
    ArchiveBuilder archive;
    for (const Case& c : cases) archive.Add(c.name, "packed");
    Register("game.cod", archive);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.name);
        EXPECT_EQ(OpenedText(c.name), c.read);

        FileHandle* h = TryOpenFile(c.name, FS_WRITE);
        if (c.writable) {
            ASSERT_NE(h, nullptr);
            h->PutString("new");
            CloseFile(h);
            struct stat st;
            ASSERT_EQ(::lstat(c.name, &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(Contents(c.name), "new");
        } else {
            EXPECT_EQ(h, nullptr);
            EXPECT_EQ(KindAt(c.name), c.afterRefusal);
            if (c.afterRefusal == Kind::Plain) {
                EXPECT_EQ(Contents(c.name), c.read);
            }
        }
        // Whatever the name pointed at is untouched.
        EXPECT_EQ(ReadBytes(target), "outside");
        EXPECT_EQ(KindAt(fifo), Kind::Fifo);
        EXPECT_EQ(KindAt(elsewhere / "nothing"), Kind::Missing);
    }
}

// An archive named by a FIFO is skipped like a missing one, never waited on.
TEST_F(FilePolicy, AnArchiveThatIsAFifoIsSkipped) {
    Watchdog watchdog(20);
    ASSERT_EQ(::mkfifo("Game.cod", 0666), 0);
    fs::create_symlink(fifo, "Language.cod");
    RegisterFFF("Language.cod");
    RegisterFFF("Game.cod");
    EXPECT_EQ(Archives.count, 0);
}

}  // namespace
