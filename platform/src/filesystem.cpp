/*
 * Wraps file and directory work so that failures come back as results and short reasons. Reading
 * is layered: a path is checked and opened, the descriptor is read in chunks through one retrying
 * read, and the whole-file reader adds the size bound and frees what it held on failure. Writing
 * goes through a temporary file, a sync and a rename. The state kept between calls is the read
 * hook and the counter that names temporary files, both atomic.
 */
#include "platform/filesystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <cstring>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

bool makeDirectory(const std::string& _path)
{
    std::error_code error;
    // A directory that already exists gives false without an error, so true means this call made
    // it.
    return fs::create_directory(fs::path(_path), error) && !error;
}

bool makeDirectoryTree(const std::string& _path)
{
    std::error_code error;
    // The return value is ignored because it is false when nothing had to be created; the check
    // below decides.
    fs::create_directories(fs::path(_path), error);
    return !error && fs::is_directory(fs::path(_path), error);
}

bool exists(const std::string& _path)
{
    std::error_code error;
    // The error_code overload makes a failed lookup, such as a folder without search permission,
    // count as false instead of throwing.
    return !_path.empty() && fs::exists(fs::path(_path), error);
}

bool isFile(const std::string& _path)
{
    std::error_code error;
    return !_path.empty() && fs::is_regular_file(fs::path(_path), error);
}

bool isDirectory(const std::string& _path)
{
    std::error_code error;
    return !_path.empty() && fs::is_directory(fs::path(_path), error);
}

std::vector<std::string> listDirectory(const std::string& _path)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(_path.empty() ? "." : _path), error);
    if (error)
        return names;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        // A failure partway keeps the names gathered so far.
        if (error)
            break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string fileIdentity(const std::string& _path)
{
    struct stat info;
    if (_path.empty() || ::stat(_path.c_str(), &info) != 0)
        return std::string();
    // An inode number is unique only within its device, hence both. stat follows links, so a link
    // and its target give the same text.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string fileKey(const std::string& _path)
{
    const std::string identity = fileIdentity(_path);
    return identity.empty() ? _path : identity;
}

namespace {

// File systems whose files are made by the kernel as they are read.
bool isPseudoFileSystem(const struct statfs& _info)
{
    constexpr unsigned long kPseudo[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x73636673, // securityfs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
        0x62656570, // configfs
        0xcafe4a11, // bpf
        0x6165676c, // pstore
        0xde5e81e4, // efivarfs
    };
    const unsigned long type = static_cast<unsigned long>(_info.f_type);
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

// Hands _result back so that a caller can set the reason and return in one statement.
FileRead fail(FileRead _result, std::string* _reason, const std::string& _text)
{
    if (_reason)
        *_reason = _text;
    return _result;
}

std::atomic<ReadHook> g_readHook{nullptr};

} // namespace

std::string tooLargeReason(std::uint64_t _limit)
{
    struct Unit {
        std::uint64_t bytes;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{std::uint64_t(1) << 30, "GiB"}, {std::uint64_t(1) << 20, "MiB"},
                                      {std::uint64_t(1) << 10, "KiB"}};
    std::string size = std::to_string(_limit) + (_limit == 1 ? " byte" : " bytes");
    // Goes from the largest unit down and takes the first that divides evenly: 1572864 bytes are
    // not whole MiB and give "1536 KiB", while 393214 stays in bytes.
    for (const Unit& unit : kUnits)
        if (_limit >= unit.bytes && _limit % unit.bytes == 0) {
            size = std::to_string(_limit / unit.bytes) + " " + unit.name;
            break;
        }
    return "larger than " + size + ", too large to be read";
}

void setReadHook(ReadHook _hook)
{
    g_readHook.store(_hook);
}

long readSome(int _fd, void* _buffer, std::size_t _size)
{
    for (int interrupted = 0;;) {
        const ssize_t got = ::read(_fd, _buffer, _size);
        if (got >= 0) {
            if (const ReadHook hook = g_readHook.load())
                hook(_fd);
            return static_cast<long>(got);
        }
        // After 100 interruptions within one call it gives up with errno still EINTR, which
        // readInto reports as a read without progress.
        if (errno != EINTR || ++interrupted >= 100)
            return -1;
    }
}

FileRead readInto(int _fd, std::string& _bytes, std::uint64_t _upTo, std::string* _reason)
{
    if (_reason)
        _reason->clear();
    try {
        // On the heap: readers that include files call this deep in their
        // recursion.
        constexpr std::size_t kChunk = 65536;
        const std::unique_ptr<char[]> buffer(new char[kChunk]);
        while (_bytes.size() < _upTo) {
            // _upTo bounds the whole string, including what it held on entry. With an empty
            // string, a file of 100000 bytes and _upTo 100001, the requests are 65536, 34465 and 1
            // bytes; the last returns 0 and ends the loop.
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, _upTo - _bytes.size()));
            const long got = readSome(_fd, buffer.get(), want);
            if (got == 0)
                return FileRead::Read;
            if (got < 0) {
                // Saved first, since building the reason may change errno.
                const int error = errno;
                // The descriptor comes from a non-blocking open, so a read that would wait fails
                // with EAGAIN instead.
                if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
                    return fail(FileRead::Refused, _reason, "its read makes no progress");
                return fail(FileRead::Failed, _reason, std::string("read failed: ") + std::strerror(error));
            }
            _bytes.append(buffer.get(), static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return fail(FileRead::Failed, _reason, "out of memory");
    }
    return FileRead::Read;
}

FileRead openRegularFile(const std::string& _path, int& _fd, std::uint64_t& _size, std::string* _reason)
{
    // Set before any check, so each failing return leaves no descriptor for the caller to close.
    _fd = -1;
    _size = 0;
    if (_reason)
        _reason->clear();
    struct stat before;
    if (_path.empty())
        return fail(FileRead::Missing, _reason, "no such file");
    if (::stat(_path.c_str(), &before) != 0) {
        const int error = errno;
        struct stat link;
        // stat follows the link and lstat does not: when only lstat succeeds, the link is there
        // and its target is not.
        if (error == ENOENT && ::lstat(_path.c_str(), &link) == 0)
            return fail(FileRead::NotRegular, _reason, "a link to nothing");
        if (error == ENOENT || error == ENOTDIR)
            return fail(FileRead::Missing, _reason, "no such file");
        if (error == ELOOP)
            return fail(FileRead::NotRegular, _reason, "a link in a loop");
        return fail(FileRead::Failed, _reason, std::strerror(error));
    }
    if (!S_ISREG(before.st_mode))
        return fail(FileRead::NotRegular, _reason, "not a regular file");
    struct statfs where;
    if (::statfs(_path.c_str(), &where) == 0 && isPseudoFileSystem(where))
        return fail(FileRead::Refused, _reason, "a kernel file that cannot be read to its end");
    // Never waits: a lease held by another process fails the open at once.
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(FileRead::Failed, _reason, std::strerror(errno));
    // The file opened is the one looked at, not one put in its place since.
    struct stat opened;
    struct statfs openedWhere;
    // The checks are repeated on the descriptor, because the path may name another file by the
    // time it is opened. Device and inode must match the first look, and here a failing fstatfs
    // refuses the file too.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino || ::fstatfs(fd, &openedWhere) != 0 || isPseudoFileSystem(openedWhere)) {
        ::close(fd);
        return fail(FileRead::Refused, _reason, "the file changed while it was opened");
    }
    _fd = fd;
    _size = static_cast<std::uint64_t>(opened.st_size);
    if (const ReadHook hook = g_readHook.load())
        hook(fd);
    return FileRead::Read;
}

FileRead checkRegularFile(const std::string& _path, std::string* _reason)
{
    int fd = -1;
    std::uint64_t size = 0;
    const FileRead result = openRegularFile(_path, fd, size, _reason);
    if (fd >= 0)
        ::close(fd);
    return result;
}

FileRead readWholeFile(const std::string& _path, std::string& _bytes, std::string* _reason, std::uint64_t _limit)
{
    _bytes.clear();
    int fd = -1;
    std::uint64_t size = 0;
    const FileRead opening = openRegularFile(_path, fd, size, _reason);
    if (opening != FileRead::Read)
        return opening;
    FileRead result = FileRead::Read;
    // Checked before reserving, so an oversized file costs no memory.
    if (size > _limit) {
        result = fail(FileRead::Refused, _reason, tooLargeReason(_limit));
    } else {
        try {
            // What the file held when looked at, and one byte more, which
            // tells a file grown since: that one is read on to one byte past
            // the bound, held in one buffer of the bound's size.
            _bytes.reserve(static_cast<std::size_t>(size));
            // An unchanged file of 100 bytes is asked for 101 and ends at 100. Getting 101 shows
            // that it grew, and the next call goes on from there on the same descriptor, appending
            // to what is held.
            result = readInto(fd, _bytes, size + 1, _reason);
            if (result == FileRead::Read && _bytes.size() > size) {
                // One reservation up to the bound keeps the string from growing by repeated
                // reallocation, which would hold two buffers at once.
                _bytes.reserve(static_cast<std::size_t>(_limit) + 1);
                result = readInto(fd, _bytes, _limit + 1, _reason);
            }
            if (result == FileRead::Read && _bytes.size() > _limit)
                result = fail(FileRead::Refused, _reason, tooLargeReason(_limit));
        } catch (const std::bad_alloc&) {
            // Catches the two reserve calls; readInto handles its own allocations.
            result = fail(FileRead::Failed, _reason, "out of memory");
        }
    }
    ::close(fd);
    // Swapping with an empty string releases the memory, where clear could keep the capacity.
    if (result != FileRead::Read)
        std::string().swap(_bytes);
    return result;
}

std::string currentDirectory()
{
    std::error_code error;
    fs::path path = fs::current_path(error);
    return error ? std::string() : path.string();
}

namespace {

// Writes every byte, through short writes and interruptions.
bool writeAll(int _fd, std::string_view _bytes)
{
    while (!_bytes.empty()) {
        const ssize_t written = ::write(_fd, _bytes.data(), _bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, since retrying it could loop forever.
        if (written <= 0)
            return false;
        _bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a finished rename durable: the folder's entry reaches the disk.
bool syncFolderOf(const std::string& _path)
{
    fs::path folder = fs::path(_path).parent_path();
    // A bare name such as "a.txt" has no parent path; its folder is the working directory.
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // The close comes first in the condition, so it runs even when the sync failed.
    return ::close(fd) == 0 && synced;
}

} // namespace

bool writeFileAtomically(const std::string& _path, std::string_view _bytes)
{
    static std::atomic<unsigned> counter{0};
    // Beside the target, because rename cannot cross file systems. The process id and the counter
    // keep concurrent writers, in this process or another, on separate names.
    const std::string temporary =
        _path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    // O_EXCL fails on an existing name instead of writing into that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // The bytes reach the disk before the name points at them, so that a
    // crash leaves the old file or the new one, never an empty one.
    bool written = writeAll(fd, _bytes) && ::fsync(fd) == 0;
    // Closing comes before the test of written, so the descriptor is released after a failed write
    // as well.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), _path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A false from here comes after the rename: the new content is already under _path, but its
    // folder entry may not survive a crash.
    return syncFolderOf(_path);
}

bool renameNoReplace(const std::string& _from, const std::string& _to)
{
    // The kernel tests for _to and renames in one step, so a file created in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, _from.c_str(), AT_FDCWD, _to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported; another error, such as
    // EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on an existing name.
    if (::link(_from.c_str(), _to.c_str()) != 0)
        return false;
    // Until this succeeds both names point to the same file. If it fails, the new name is taken
    // away again so that _from remains.
    if (::unlink(_from.c_str()) != 0) {
        ::unlink(_to.c_str());
        return false;
    }
    return true;
}

} // namespace platform
