#ifndef PLATFORM_FILESYSTEM_H
#define PLATFORM_FILESYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files and directories, without ever changing the working directory.
namespace platform {

// Creates one directory (not its parents); true when it was created.
bool makeDirectory(const std::string& _path);
// Creates a directory and its missing parents; true when it exists afterwards.
bool makeDirectoryTree(const std::string& _path);

bool exists(const std::string& _path);
bool isFile(const std::string& _path);
bool isDirectory(const std::string& _path);

// Names of the entries of a directory (files and folders, without "." and ".."),
// sorted by name; empty when it cannot be listed.
std::vector<std::string> listDirectory(const std::string& _path);

// Names the file itself, whatever the spelling of its path ("./a", "b/../a",
// a link to it): its device and inode as text; empty when it cannot be read.
std::string fileIdentity(const std::string& _path);
// fileIdentity, or the path's own text when the file cannot be read: what a
// reader keeps of the files it is reading, against one including itself.
std::string fileKey(const std::string& _path);

// How reading a whole file went.
enum class FileRead {
    Read,       // every byte, to the end
    Missing,    // no such file
    NotRegular, // there, but not a regular file: a folder, fifo, socket or
                // device, or a link to nothing or in a loop
    Refused,   // a file that cannot be read to its end, refused before any read
    Failed     // the system refused to open it, or a read failed
};

// The largest file read whole: 1 GiB, far above any data file of the game.
constexpr std::uint64_t kWholeFileLimit = std::uint64_t(1) << 30;

// Reads a regular file whole into _bytes, at most _limit bytes. Kernel
// pseudo files (/proc, /sys and their kind) are refused before a byte is
// read: their reads may block, fail or never end. A file larger than _limit
// is refused before a byte is held, and one that grows past it while read is
// given up as soon as its bytes pass it, so that what is held stays within
// the bound (and the growth of a string). Memory running out fails the read,
// never the process. A read that makes no progress is given up. _reason,
// when given, receives a few words on what went wrong (empty when read).
FileRead readWholeFile(const std::string& _path, std::string& _bytes, std::string* _reason = nullptr,
                       std::uint64_t _limit = kWholeFileLimit);

// The words said of a file refused for being larger than _limit bytes.
std::string tooLargeReason(std::uint64_t _limit);

// Opens a regular file for reading in pieces, with readWholeFile's checks
// made before any read: the open never waits (a fifo, a file under another
// process's lease), the file opened must be the regular file looked at, and
// kernel pseudo files are refused. On Read, _fd holds the descriptor (the
// caller closes it) and _size the file's size; otherwise _fd is -1 and
// _reason, when given, receives a few words on why.
FileRead openRegularFile(const std::string& _path, int& _fd, std::uint64_t& _size, std::string* _reason = nullptr);

// Reads up to _size bytes of an opened file into _buffer, through
// interruptions; the count read (0 at the end), or -1 when the read fails or
// makes no progress, with errno set.
long readSome(int _fd, void* _buffer, std::size_t _size);

// Appends what an opened file gives to _bytes, until its end or until _bytes
// holds _upTo bytes (then the rest stays unread). Read at the end, Failed
// or Refused (a read that makes no progress) otherwise, with _reason.
FileRead readInto(int _fd, std::string& _bytes, std::uint64_t _upTo, std::string* _reason = nullptr);

// A test's hook, called with the descriptor once a regular file is opened
// and after each read of it (a test grows or swaps the file there); none by
// default.
using ReadHook = void (*)(int _fd);
void setReadHook(ReadHook _hook);

// openRegularFile's checks, without keeping the file open: for a library
// that opens the file itself. Read when it may be opened; a path with no
// file gives Missing, and the library says so in its own words.
FileRead checkRegularFile(const std::string& _path, std::string* _reason = nullptr);

// The working directory, or an empty string when it cannot be read.
std::string currentDirectory();

// Writes the bytes to a temporary file beside _path, syncs it, renames it over
// _path and syncs the folder, so that the file is never left half-written or
// empty, even by a crash; false on any failure (write, sync, close, rename),
// with the old file left as it was when the rename did not happen.
bool writeFileAtomically(const std::string& _path, std::string_view _bytes);

// Renames _from to _to only when nothing is named _to; false (both names left
// as they were) when _to exists, _from is missing or the rename fails.
bool renameNoReplace(const std::string& _from, const std::string& _to);

} // namespace platform

#endif
