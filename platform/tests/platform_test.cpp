// The Linux layer: files (listing, identity, whole and bounded reads, what
// is not a regular file refused without waiting, atomic writes and renames),
// the hostile-file guard itself, time, system queries, the console, the
// browser opener and the display's one line.
#include "platform/browser.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/filesystem.h"
#include "platform/system.h"
#include "platform/time.h"

#include "boundedfiles.h"
#include "hostilefiles.h"
#include "kernelfiles.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <vector>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and removes it with its content afterwards. Tests
// build their file names with path(), which relies on the m_root that SetUp has set.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of this run's own: another checkout's tests may run beside.
        std::string pattern = (fs::temp_directory_path() / "zmara_platform_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer, and m_root can be taken from pattern only after it.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string path(const std::string& _name) const { return (m_root / _name).string(); }

    fs::path m_root;
};

// Reads through the standard library and not the platform layer, so the checks do not rest on the
// code they test. Binary mode and the stream copy keep zero bytes; a missing file reads as empty
// text.
std::string readAll(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for the length of a scope and puts the earlier state back at its
// end. A null value unsets the variable, which is not the same as setting it to an empty string;
// m_had keeps that difference for the restore.
class ScopedEnv {
public:
    ScopedEnv(const char* _name, const char* _value) : m_name(_name)
    {
        // getenv points into the environment itself, so the old text is copied to m_old before
        // setenv or unsetenv can change it.
        const char* old = std::getenv(_name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (_value)
            ::setenv(_name, _value, 1);
        else
            ::unsetenv(_name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests here pass string
    // literals.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST_F(PlatformFiles, ListsEntriesSortedByName)
{
    // Made out of order on purpose. The expected list is in byte order: "10.png" comes before
    // "2.png" because '1' is less than '2', and "Alpha.png" before "beta.txt" because capitals
    // sort ahead of small letters.
    for (const char* name : {"zeta.png", "Alpha.png", "beta.txt", "10.png", "2.png"})
        std::ofstream(path(name)) << "x";
    fs::create_directory(m_root / "gamma");
    EXPECT_EQ(platform::listDirectory(m_root.string()),
              (std::vector<std::string>{"10.png", "2.png", "Alpha.png", "beta.txt", "gamma", "zeta.png"}));
    // A missing folder and a plain file both list as empty, so the result alone does not tell them
    // from an empty folder.
    EXPECT_TRUE(platform::listDirectory(path("missing")).empty());
    EXPECT_TRUE(platform::listDirectory(path("beta.txt")).empty());
}

TEST_F(PlatformFiles, TellsFilesFromDirectories)
{
    std::ofstream(path("file")) << "x";
    EXPECT_TRUE(platform::isFile(path("file")));
    EXPECT_FALSE(platform::isDirectory(path("file")));
    EXPECT_TRUE(platform::isDirectory(m_root.string()));
    EXPECT_FALSE(platform::exists(path("nothing")));
    EXPECT_FALSE(platform::exists(""));
    // For makeDirectory a folder that is already there counts as failure, as does a missing
    // parent. makeDirectoryTree makes the parents too, but fails where one of them is a file.
    EXPECT_TRUE(platform::makeDirectory(path("made")));
    EXPECT_FALSE(platform::makeDirectory(path("made")));
    EXPECT_FALSE(platform::makeDirectory(path("no/parent")));
    EXPECT_TRUE(platform::makeDirectoryTree(path("a/b/c")));
    EXPECT_TRUE(platform::isDirectory(path("a/b/c")));
    EXPECT_FALSE(platform::makeDirectoryTree(path("file/below")));
}

TEST_F(PlatformFiles, FileIdentityIsTheSameForEverySpellingOfAFile)
{
    std::ofstream(path("a.txt")) << "x";
    std::ofstream(path("b.txt")) << "x";
    fs::create_directory(m_root / "sub");
    fs::create_symlink(path("a.txt"), path("link.txt"));
    const std::string a = platform::fileIdentity(path("a.txt"));
    ASSERT_FALSE(a.empty());
    // A dot segment, a doubled slash, a detour through a folder and a symbolic link must all give
    // the same identity. The folder sub has to exist, or sub/../a.txt would not resolve.
    for (const std::string& spelling : {path("./a.txt"), path(".//a.txt"), path("sub/../a.txt"), path("link.txt")})
        EXPECT_EQ(platform::fileIdentity(spelling), a) << spelling;
    // b.txt holds the same byte as a.txt, so a difference here shows that the identity does not
    // come from the content.
    EXPECT_NE(platform::fileIdentity(path("b.txt")), a);
    EXPECT_EQ(platform::fileIdentity(path("missing.txt")), "");
    EXPECT_EQ(platform::fileIdentity(""), "");
    // The key of a file that cannot be read is its path's text.
    EXPECT_EQ(platform::fileKey(path("sub/../a.txt")), a);
    EXPECT_EQ(platform::fileKey(path("missing.txt")), path("missing.txt"));
}

// Runs readWholeFile over a table of paths and checks its result, bytes and reason together. Both
// strings start as "old", so a refusal must also clear what the caller passed in, and a success
// must empty the reason.
TEST_F(PlatformFiles, WholeFilesReadToTheirEndAndKernelFilesAreRefusedFirst)
{
    // The length 5 keeps the zero byte, where a plain C string would end. With it, the CR LF and
    // 200000 more bytes, a read that stops early or translates line ends would show.
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'x');
    std::ofstream(path("plain.bin"), std::ios::binary) << bytes;
    fs::create_symlink("/proc/self/mem", path("mem.link"));
    fs::create_symlink(path("nowhere"), path("dangling.link"));
    fs::create_symlink(path("loop.link"), path("loop.link"));
    struct Case {
        std::string path;
        platform::FileRead result;
        std::string read;
    };
    // A path below a plain file counts as Missing, like a name that is not there. A dangling or
    // looping link is NotRegular instead, since the link itself does exist.
    std::vector<Case> cases = {
        {path("plain.bin"), platform::FileRead::Read, bytes},
        {path("missing.bin"), platform::FileRead::Missing, ""},
        {path("plain.bin/below"), platform::FileRead::Missing, ""},
        {m_root.string(), platform::FileRead::NotRegular, ""},
        {"/dev/zero", platform::FileRead::NotRegular, ""},
        {path("dangling.link"), platform::FileRead::NotRegular, ""},
        {path("loop.link"), platform::FileRead::NotRegular, ""},
    };
    for (const std::string& kernel : testsupport::kernelFiles())
        cases.push_back({kernel, platform::FileRead::Refused, ""});
    // The link has an ordinary name in an ordinary folder, so the refusal cannot rest on how the
    // path is spelled.
    if (fs::exists("/proc/self/mem"))
        cases.push_back({path("mem.link"), platform::FileRead::Refused, ""});
    // Files too large to be read whole (past 1 GiB, and far past memory),
    // sparse: they take no disk. Refused before any byte is held.
    std::vector<Case> all = cases;
    // The sizes are one byte past 1 GiB and 4 TiB. The cast comes before the shift because
    // shifting a 32-bit int by 40 is undefined.
    for (std::uintmax_t size : {(std::uintmax_t(1) << 30) + 1, std::uintmax_t(4) << 40}) {
        const std::string huge = path("huge" + std::to_string(size) + ".bin");
        std::ofstream(huge, std::ios::binary) << "x";
        std::error_code error;
        fs::resize_file(huge, size, error);
        // Where the file system cannot hold a file of this size, the case is left out and does not
        // fail the test.
        if (!error)
            all.push_back({huge, platform::FileRead::Refused, ""});
    }
    for (const Case& test : all) {
        SCOPED_TRACE(test.path);
        std::string read = "old";
        std::string reason = "old";
        // A read of a huge file instead of its refusal is cut short.
        ::alarm(60);
        EXPECT_EQ(platform::readWholeFile(test.path, read, &reason), test.result);
        ::alarm(0);
        EXPECT_EQ(read, test.read);
        EXPECT_EQ(reason.empty(), test.result == platform::FileRead::Read) << reason;
    }
}

TEST_F(PlatformFiles, AWholeReadIsBoundedWhileTheFileGrows)
{
    // A file of its bound reads; one byte more is refused before a byte is
    // held; one that grows past the bound once opened is given up as soon as
    // its bytes pass it, and one that grows within it reads on to its end.
    constexpr std::uint64_t kBound = 100000;
    struct Case {
        const char* name;
        std::uintmax_t size;
        // The size the file takes once opened; 0 leaves it as it was made.
        std::uintmax_t growTo;
        platform::FileRead result;
        std::size_t read;
    };
    // The last column is the length expected in read. 100000 bytes still fit and 100001 do not,
    // whether the file starts at that size or grows to it; a refusal leaves 0 bytes and not the
    // part read so far.
    const Case cases[] = {
        {"its bound", kBound, 0, platform::FileRead::Read, kBound},
        {"one byte past", kBound + 1, 0, platform::FileRead::Refused, 0},
        {"grows within it", 10, kBound, platform::FileRead::Read, kBound},
        {"grows one byte past it", 10, kBound + 1, platform::FileRead::Refused, 0},
        {"grows far past it", 10, std::uintmax_t(1) << 40, platform::FileRead::Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".bin");
        ASSERT_TRUE(testsupport::makeSparseFile(file, "head", c.size));
        if (c.growTo != 0)
            testsupport::OnceOpened::grow(file, c.growTo);
        std::string read = "old";
        std::string reason;
        EXPECT_EQ(platform::readWholeFile(file, read, &reason, kBound), c.result);
        // Disarmed after each case, so that no growth carries over to the files of the next one.
        testsupport::OnceOpened::disarm();
        EXPECT_EQ(read.size(), c.read);
        EXPECT_EQ(reason.empty(), c.result == platform::FileRead::Read) << reason;
        if (c.result == platform::FileRead::Refused) {
            EXPECT_EQ(reason, "larger than " + std::to_string(kBound) + " bytes, too large to be read");
        }
        // One spare byte is what a reader needs to notice that a file goes on past its bound.
        // Capacity is checked and not just size, because a refused read may empty the string and
        // still keep its buffer.
        EXPECT_LE(read.capacity(), kBound + 1) << "no more held than the bound";
    }
    // 64 << 20 is a whole number of MiB and is told that way; 16 is not, and is told in bytes like
    // the 100000 above.
    EXPECT_EQ(platform::tooLargeReason(std::uint64_t(64) << 20), "larger than 64 MiB, too large to be read");
    EXPECT_EQ(platform::tooLargeReason(16), "larger than 16 bytes, too large to be read");
}

// Tries two ways of reading on each hostile entry, under the guard, because an open that waits
// would otherwise hang the test. The result comes back as printed text: its number, a space and
// the reason.
TEST_F(PlatformFiles, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    testsupport::HostileFiles files(m_root / "hostile");
    struct Reader {
        const char* name;
        platform::FileRead (*read)(const std::string&, std::string&);
    };
    // Both ways are brought to one signature so that a single loop serves them. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    const Reader readers[] = {
        {"whole", [](const std::string& _path, std::string& _reason) {
             std::string bytes;
             return platform::readWholeFile(_path, bytes, &_reason);
         }},
        {"in pieces", [](const std::string& _path, std::string& _reason) {
             int fd = -1;
             std::uint64_t size = 0;
             const platform::FileRead result = platform::openRegularFile(_path, fd, size, &_reason);
             // The descriptor belongs to the caller after openRegularFile, so it is closed here;
             // fd starts at -1 to tell when none was opened.
             if (fd >= 0)
                 ::close(fd);
             return result;
         }},
    };
    for (const Reader& reader : readers) {
        // An open that meets a lease starts its break even when it does not wait, so the lease is
        // renewed before each reader.
        files.renewLease();
        for (const testsupport::HostileFiles::Entry& file : files.entries()) {
            SCOPED_TRACE(std::string(reader.name) + " on a " + file.name);
            // A lease held elsewhere fails the open at once; the rest are
            // not regular files.
            const bool leased = file.path == files.path("leased");
            const testsupport::GuardedRun run = testsupport::runGuarded([&] {
                std::string reason;
                const platform::FileRead result = reader.read(file.path, reason);
                std::printf("%d %s\n", static_cast<int>(result), reason.c_str());
            });
            EXPECT_TRUE(run.ended) << "still reading when stopped";
            const platform::FileRead expected = leased ? platform::FileRead::Failed : platform::FileRead::NotRegular;
            // Two characters are compared, the digit and the space after it, so the expected value
            // must be a single digit. The reason's wording is left open, but it has to stay on one
            // line.
            EXPECT_EQ(run.said.substr(0, 2), std::to_string(static_cast<int>(expected)) + " ") << run.said;
            EXPECT_EQ(run.lines(), 1) << run.said;
        }
    }
}

TEST_F(PlatformFiles, AGuardedCallBlockedOnALeaseFailsWhateverTheLeaseBreakTime)
{
    // The kernel breaks a lease by force after its lease-break time (45 s
    // by default), and a call blocked on it then ends: the guard fails it
    // from the wait itself, at once, whatever that time is.
    testsupport::HostileFiles files(m_root / "hostile");
    // Without a lease there is nothing to block on, so the test is skipped with the reason given.
    if (!files.leaseRefusal().empty())
        GTEST_SKIP() << "no lease here: " << files.leaseRefusal();
    // Without O_NONBLOCK the open waits for the lease's holder. The guard must stop it, so ended
    // is false, and must name the lease as the cause.
    const testsupport::GuardedRun blocked = testsupport::runGuarded([&] {
        const int fd = ::open(files.path("leased").c_str(), O_RDONLY);
        std::printf("opened %d\n", fd);
    });
    EXPECT_FALSE(blocked.ended) << blocked.said;
    EXPECT_TRUE(blocked.waitedOnLease) << blocked.said;
    // An open that does not wait ends, refused.
    files.renewLease();
    // With O_NONBLOCK the kernel fails the open at once, so the call runs on to its printf and
    // ends normally with -1.
    const testsupport::GuardedRun refused = testsupport::runGuarded([&] {
        const int fd = ::open(files.path("leased").c_str(), O_RDONLY | O_NONBLOCK);
        std::printf("opened %d\n", fd);
    });
    EXPECT_TRUE(refused.ended) << refused.said;
    EXPECT_FALSE(refused.waitedOnLease);
    EXPECT_EQ(refused.said, "opened -1\n");
}

namespace {

// The pids of this process's children, from the kernel's list.
std::vector<pid_t> childPids()
{
    std::vector<pid_t> pids;
    // The kernel lists children under the thread that made them, so the tasks of this process are
    // all gone through.
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        pid_t pid = 0;
        while (list >> pid)
            pids.push_back(pid);
    }
    return pids;
}

} // namespace

// Forks a process that plays the part of a test, lets it end or kills it, then looks at what
// remains. None of its processes may survive, and the marker file must still be there, since only
// the catch block below removes it.
TEST_F(PlatformFiles, GuardedRunsLeaveNoProcessAndTouchOnlyTheirFiles)
{
    // Orphans of this test come back to it, to be counted.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string marker = path("marker");
    struct Case {
        const char* name;
        // In a process of its own, standing for a test; _started is made
        // once its guarded call is under way.
        void (*test)(const fs::path& _folder, const std::string& _started);
        bool killed; // the test process is killed once the call began
    };
    const Case cases[] = {
        {"a call that throws",
         [](const fs::path&, const std::string& _started) {
             testsupport::runGuarded([&] {
                 // Made from inside the guarded call, so the file proves that the call really
                 // began.
                 std::ofstream(_started) << "1";
                 throw std::runtime_error("refused");
             });
         },
         false},
        {"a test killed while its call waits on a fifo",
         [](const fs::path& _folder, const std::string& _started) {
             testsupport::HostileFiles files(_folder / "hostile");
             testsupport::runGuarded(
                 [&] {
                     std::ofstream(_started) << "1";
                     // Opening a fifo for reading waits for a writer, which keeps the call under
                     // way until its test is killed.
                     std::ifstream(files.path("fifo")).get();
                 },
                 60.0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string started = path(std::string("started ") + c.name);
        std::ofstream(marker) << "kept\n";
        // Children that were there before the case are noted, so that only new ones count as left
        // behind.
        const std::vector<pid_t> before = childPids();
        // Buffered output is flushed before the fork; otherwise both processes would hold a copy
        // and could print it twice.
        std::fflush(nullptr);
        const pid_t test = ::fork();
        // The child leaves through _exit, so it does not return into the test runner or run the
        // exit handlers it shares with the parent.
        if (test == 0) {
            // As a test's failure and clean-up would, on an exception.
            try {
                c.test(m_root, started);
            } catch (...) {
                // An exception that gets out of runGuarded, in whichever process, lands here and
                // removes the marker, which the check at the end would then miss.
                fs::remove(marker);
            }
            ::_exit(0);
        }
        ASSERT_GT(test, 0);
        if (c.killed) {
            // Up to 2000 waits of 5 ms, 10 seconds in all. A kill before the call began would not
            // show what happens to a call in progress.
            for (int i = 0; i < 2000 && !fs::exists(started); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(fs::exists(started));
            ::kill(test, SIGKILL);
        }
        int status = 0;
        // Once the test process has ended, its orphans are children of this process and appear in
        // childPids().
        ASSERT_EQ(::waitpid(test, &status, 0), test);
        // Every process the test made ends with it, within two seconds.
        std::vector<pid_t> left;
        // 400 rounds of 5 ms make the two seconds; the list is built anew in each round.
        for (int i = 0; i < 400; ++i) {
            left.clear();
            for (pid_t pid : childPids()) {
                const bool made = std::find(before.begin(), before.end(), pid) == before.end();
                // With WNOHANG, waitpid returns 0 for a child that still runs. One that has ended
                // is reaped by the same call and is gone from the next list.
                if (made && ::waitpid(pid, &status, WNOHANG) == 0)
                    left.push_back(pid);
            }
            if (left.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(left.empty()) << left.size() << " processes outlived their test";
        // Survivors are killed and reaped, so that a failed case leaves none of them running.
        for (pid_t pid : left) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // A call's end never runs the test's own code, which would clean up
        // its folder.
        EXPECT_TRUE(fs::exists(marker));
        // Without this file the guarded call never began, and finding no process left would prove
        // nothing.
        EXPECT_TRUE(fs::exists(started));
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(PlatformFiles, AtomicWriteReplacesWholeFilesAndLeavesNoTemporary)
{
    const std::string target = path("save.bin");
    ASSERT_TRUE(platform::writeFileAtomically(target, std::string("first version", 13)));
    // The length is given because these bytes begin with a zero. They are also fewer than before,
    // 3 against 13, so a remainder of the first version would show.
    ASSERT_TRUE(platform::writeFileAtomically(target, std::string("\0\x01\x02", 3)));
    EXPECT_EQ(readAll(target), std::string("\0\x01\x02", 3));
    EXPECT_EQ(platform::listDirectory(m_root.string()), std::vector<std::string>{"save.bin"});
    // The parent folder is missing, so the write fails; the listing after it shows that the folder
    // was not made on the way.
    EXPECT_FALSE(platform::writeFileAtomically(path("missing/save.bin"), "x"));
    EXPECT_EQ(platform::listDirectory(m_root.string()), std::vector<std::string>{"save.bin"});
}

TEST_F(PlatformFiles, RenameWithoutReplaceNeverOverwrites)
{
    struct Case {
        const char* name;
        bool sourceExists;
        bool targetExists;
        bool renamed;
    };
    // The four pairings of a present or missing source and target. Only a present source with a
    // free target may be renamed.
    const Case cases[] = {
        {"free target", true, false, true},
        {"taken target", true, true, false},
        {"missing source", false, false, false},
        {"missing source, taken target", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are cleared first, since a case would otherwise inherit the files of the one
        // before.
        fs::remove_all(path("from"));
        fs::remove_all(path("to"));
        if (c.sourceExists)
            std::ofstream(path("from")) << "source";
        if (c.targetExists)
            std::ofstream(path("to")) << "target";
        EXPECT_EQ(platform::renameNoReplace(path("from"), path("to")), c.renamed);
        // The source goes away only by a rename; a refusal leaves it in place, and a taken target
        // keeps its own bytes.
        EXPECT_EQ(platform::exists(path("from")), c.sourceExists && !c.renamed);
        if (c.renamed)
            EXPECT_EQ(readAll(path("to")), "source");
        else if (c.targetExists)
            EXPECT_EQ(readAll(path("to")), "target");
        else
            EXPECT_FALSE(platform::exists(path("to")));
    }
}

TEST(PlatformFilesCurrent, CurrentDirectoryIsTheProcessDirectory)
{
    // Compared with the standard library's answer and not a fixed path, as the tests may be
    // started from any folder.
    EXPECT_EQ(platform::currentDirectory(), fs::current_path().string());
}

TEST(PlatformTime, SteadyClockAdvancesAcrossASleep)
{
    const double before = platform::steadySeconds();
    platform::sleepMilliseconds(20);
    const double after = platform::steadySeconds();
    // One millisecond less than the sleep leaves room for rounding in the seconds. There is no
    // upper limit, because a busy machine may wake the thread late.
    EXPECT_GE(after - before, 0.019);
}

TEST(PlatformSystem, ReadsAvailableMemory)
{
    // The parser has to pass two other lines without taking their values, then turn 2048 kB into
    // 2048 * 1024 = 2097152 bytes.
    EXPECT_EQ(platform::parseAvailableMemory("MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 2048 kB\n"),
              2048u * 1024u);
    EXPECT_EQ(platform::parseAvailableMemory("MemTotal: 1000 kB\n"), 0u);
    // "garbage" is taken as a key with no number after it, while the empty text holds no key at
    // all; both give 0.
    EXPECT_EQ(platform::parseAvailableMemory("garbage"), 0u);
    EXPECT_EQ(platform::parseAvailableMemory(""), 0u);
    // These two ask the real machine, so they can check no more than a lower limit.
    EXPECT_GT(platform::availableMemoryBytes(), 0u);
    EXPECT_GE(platform::processorCount(), 1);
}

TEST(PlatformSystem, UserLocaleFollowsThePosixPrecedence)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* locale;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as unset, so the
    // third case falls through to LANG. The cut is at the first dot or at sign: "de_DE.UTF-8@euro"
    // gives "de_DE".
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "en_GB", "fr_FR"},
        {nullptr, "de_DE.UTF-8@euro", "en_GB", "de_DE"},
        {"", "", "fr_FR@euro", "fr_FR"},
        {nullptr, nullptr, "en_US.UTF-8", "en_US"},
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, "C.UTF-8", "C"},
    };
    for (const Case& c : cases) {
        // All three are set or unset for each case, so the machine's own locale cannot leak in;
        // the destructors restore it before the next case.
        ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(platform::userLocale(), c.locale);
    }
}

TEST(PlatformConsole, KeyWaitReturnsAtOnceWithoutATerminal)
{
    // Standard input is swapped for /dev/null, which is no terminal. The original is kept in saved
    // so that later tests get it back.
    const int saved = ::dup(STDIN_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    ::dup2(null, STDIN_FILENO);
    const auto start = std::chrono::steady_clock::now();
    platform::waitForKey();
    const auto waited = std::chrono::steady_clock::now() - start;
    ::dup2(saved, STDIN_FILENO);
    ::close(null);
    ::close(saved);
    EXPECT_LT(waited, std::chrono::seconds(1));
}

TEST(PlatformBrowser, InstalledOpenerReceivesTheLinkUnchanged)
{
    std::vector<std::string> opened;
    platform::setUrlOpener([&](const std::string& _url) {
        // The link is only recorded, so no browser starts; the true returned here is what openUrl
        // is expected to report.
        opened.push_back(_url);
        return true;
    });
    // Spaces, a semicolon, a command substitution and backquotes: any quoting, splitting or
    // expansion on the way would change the recorded text.
    const std::string hostile = "file:///tmp/credits.html; rm -rf / $(reboot) `x`";
    EXPECT_TRUE(platform::openUrl(hostile));
    // The opener refers to the local vector opened, so it has to be taken out before the test
    // returns.
    platform::setUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{hostile});
}

TEST(PlatformBrowser, FileUrlsEncodeWhatAPathMayHold)
{
    struct Case {
        const char* path;
        const char* url;
    };
    // Slashes, letters, digits and the signs - _ . ~ stay as they are, while a space becomes %20
    // and # becomes %23. Bytes beyond ASCII are encoded one at a time, so the two UTF-8 bytes C3
    // AB give %C3%AB.
    const Case cases[] = {
        {"/home/ann/z-mara_1.0~/data/credits.html", "file:///home/ann/z-mara_1.0~/data/credits.html"},
        {"/home/ann/My Games/data", "file:///home/ann/My%20Games/data"},
        {"/srv/c#/100%/a?b", "file:///srv/c%23/100%25/a%3Fb"},
        {"/home/zo\xc3\xab/data", "file:///home/zo%C3%AB/data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fileUrl(c.path), c.url) << c.path;
}

// A failing opener's chatter stays off the console; its end is reported.
TEST(PlatformBrowser, SpawnKeepsTheChildsOutputAndReportsHowItEnded)
{
    char pattern[] = "/tmp/zmara_spawn_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    struct Case {
        const char* name;
        const char* body;
        bool succeeded;
    };
    // Three ends: exit status 3, a normal end, and a signal the script sends to itself, $$ being
    // the shell's own pid. Each prints something first, so that there is output to keep away.
    const Case cases[] = {
        {"fails", "for i in $(seq 17); do echo \"xdg-open: no method $i\" >&2; done\necho out\nexit 3\n", false},
        {"succeeds", "echo opened \"$1\"\necho warning >&2\n", true},
        {"killed", "echo dying >&2\nkill -9 $$\n", false},
    };
    for (const Case& c : cases) {
        const fs::path script = dir / c.name;
        std::ofstream(script) << "#!/bin/sh\n" << c.body;
        // The script is started by its path, so it needs the right to execute.
        fs::permissions(script, fs::perms::owner_all);
        // Carries the outcome from the callback to the waiting test. A promise takes one value
        // only, so each case has its own.
        std::promise<bool> ended;
        // Capture begins before the spawn, so a child that inherited the console's streams would
        // write into it and be noticed.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool started =
            platform::spawnDetached(script.string(), "https://example.org", [&](bool _ok) { ended.set_value(_ok); });
        // The future is waited on only after a successful start, as no callback may come
        // otherwise. The wait also precedes reading the captures, so that the script has finished
        // printing by then.
        const bool succeeded = started && ended.get_future().get();
        const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started) << c.name;
        EXPECT_EQ(succeeded, c.succeeded) << c.name;
        EXPECT_EQ(console, "") << c.name;
    }
    fs::remove_all(dir);
}

TEST(PlatformBrowser, SpawnPassesTheArgumentAsOneWord)
{
    std::string pattern = (fs::temp_directory_path() / "zmara_spawn_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string marker = (dir / "a b;c").string();
    // "touch" would create two files if the argument were split by a shell.
    ASSERT_TRUE(platform::spawnDetached("touch", marker));
    // No callback is passed here, so the test looks for the file instead, up to 200 times 10 ms,
    // or 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    // The whole listing is compared, so a file made from just a part of the name would show too.
    EXPECT_EQ(platform::listDirectory(dir.string()), std::vector<std::string>{"a b;c"});
    // A program that cannot be found has to be reported by the return value itself.
    EXPECT_FALSE(platform::spawnDetached("zmara-no-such-program", "x"));
    fs::remove_all(dir);
}

namespace {

// A display number no server listens on: neither its socket nor its lock file exists.
std::string absentDisplay()
{
    // Counts up with no limit until a number has neither file; a free 4242 gives ":4242".
    for (int number = 4242;; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

} // namespace

TEST(PlatformDisplay, NamesWhatIsMissingInOneLine)
{
    // The tests run under a display server.
    const char* served = std::getenv("DISPLAY");
    ASSERT_NE(served, nullptr);
    // Copied because ScopedEnv changes DISPLAY below, after which getenv's pointer need not be
    // valid.
    const std::string present = served;
    const std::string absent = absentDisplay();
    struct Case {
        const char* name;
        const char* display;
        std::string expected;
    };
    // The table points into absent and present, so both strings must outlive it. Unset and empty
    // give the same line, and an empty result means that the display opened.
    const Case cases[] = {
        {"unset", nullptr, "No X display for the window: DISPLAY is not set"},
        {"empty", "", "No X display for the window: DISPLAY is not set"},
        {"no server", absent.c_str(), "No X display for the window: \"" + absent + "\" (DISPLAY) does not open"},
        {"the server", present.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv display("DISPLAY", c.display);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(platform::checkDisplay(), c.expected);
        // The caller prints the line; Xlib says nothing of its own.
        EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
    }
    // A failed check leaves nothing behind: the display opens again.
    EXPECT_EQ(platform::checkDisplay(), "");
}
