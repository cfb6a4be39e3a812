// The atomic write's system calls, seen through stand-ins of fsync, close,
// write and rename that this executable puts before the C library's.
#include "platform/filesystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// While a test watches, the calls are noted (with the temporary file beside
// g_target written "<tmp>"), and the one equal to g_failing fails.
bool g_watching = false;
std::string g_target;
std::string g_failing;
std::vector<std::string> g_calls;

std::string pathOf(int _fd)
{
    char target[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(_fd)).c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

template <typename Function>
Function next(const char* _name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, _name));
}

// True when the call is watched and must fail.
bool note(const std::string& _name, const std::string& _path)
{
    if (!g_watching)
        return false;
    const bool temporary = _path.rfind(g_target + ".tmp", 0) == 0;
    const std::string call = _name + " " + (temporary ? std::string("<tmp>") : _path);
    g_calls.push_back(call);
    if (call != g_failing)
        return false;
    errno = EIO;
    return true;
}

bool temporary(int _fd)
{
    return g_watching && pathOf(_fd).rfind(g_target + ".tmp", 0) == 0;
}

} // namespace

extern "C" {

int fsync(int _fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return note("fsync", pathOf(_fd)) ? -1 : real(_fd);
}

int close(int _fd)
{
    static const auto real = next<int (*)(int)>("close");
    // A failed close still frees the descriptor, as the kernel's does.
    const bool fail = temporary(_fd) && note("close", pathOf(_fd));
    const int result = real(_fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}

ssize_t write(int _fd, const void* _bytes, size_t _count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (temporary(_fd) && note("write", pathOf(_fd))) {
        errno = ENOSPC;
        return -1;
    }
    return real(_fd, _bytes, _count);
}

int rename(const char* _from, const char* _to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return note("rename", _from) ? -1 : real(_from, _to);
}

} // extern "C"

namespace {

std::string readAll(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zmara_atomic_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_target = (m_root / "save.bin").string();
        g_target = m_target;
        ASSERT_TRUE(platform::writeFileAtomically(m_target, "old"));
    }
    void TearDown() override
    {
        g_watching = false;
        g_failing.clear();
        fs::remove_all(m_root);
    }

    // The calls of one write of new bytes.
    std::vector<std::string> watch(const std::string& _failing, bool& _result)
    {
        g_calls.clear();
        g_failing = _failing;
        g_watching = true;
        _result = platform::writeFileAtomically(m_target, "new bytes");
        g_watching = false;
        return g_calls;
    }

    fs::path m_root;
    std::string m_target;
};

TEST_F(AtomicWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    bool written = false;
    const std::vector<std::string> calls = watch("", written);
    EXPECT_TRUE(written);
    EXPECT_EQ(calls, (std::vector<std::string>{"write <tmp>", "fsync <tmp>", "close <tmp>", "rename <tmp>",
                                               "fsync " + m_root.string()}));
    EXPECT_EQ(readAll(m_target), "new bytes");
}

TEST_F(AtomicWrite, EveryFailureIsReportedAndKeepsTheOldFile)
{
    struct Case {
        const char* failing;
        const char* kept; // the file's bytes afterwards
    };
    const Case cases[] = {
        {"write <tmp>", "old"},
        {"fsync <tmp>", "old"},
        {"close <tmp>", "old"},
        {"rename <tmp>", "old"},
        // The new file is in place but not yet safe on the disk.
        {"fsync <folder>", "new bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        ASSERT_TRUE(platform::writeFileAtomically(m_target, "old"));
        const std::string failing = c.failing == std::string("fsync <folder>") ? "fsync " + m_root.string() : c.failing;
        bool written = true;
        watch(failing, written);
        EXPECT_FALSE(written);
        EXPECT_EQ(readAll(m_target), c.kept);
        EXPECT_EQ(platform::listDirectory(m_root.string()), std::vector<std::string>{"save.bin"});
    }
}

} // namespace
