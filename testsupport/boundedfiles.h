#ifndef TESTSUPPORT_BOUNDEDFILES_H
#define TESTSUPPORT_BOUNDEDFILES_H

#include "platform/filesystem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>

// Files past what their form holds, and what reading them cost: a file
// made sparse to a size (it takes no disk), a file the test grows or swaps
// once a reader has opened it, and the peak memory of the process since a
// mark. For a reader run in a child of its own (runGuarded): the hook and
// the mark are the child's.
namespace testsupport {

// A file of _head followed by zeros up to _size bytes, sparse.
inline bool makeSparseFile(const std::string& _path, const std::string& _head, std::uintmax_t _size)
{
    std::ofstream(_path, std::ios::binary) << _head;
    std::error_code error;
    std::filesystem::resize_file(_path, _size, error);
    return !error;
}

// Does something to one file once a reader has opened it, through the
// platform's read hook, which the platform calls when it opens a regular
// file and after every read of it: the reader holds the file it opened.
class OnceOpened {
public:
    // Grows the file to _size bytes, sparse.
    static void grow(const std::string& _path, std::uintmax_t _size)
    {
        arm(_path, [_path, _size] {
            std::error_code error;
            std::filesystem::resize_file(_path, _size, error);
        });
    }
    // Puts _other (a fifo, say) in the file's place.
    static void swap(const std::string& _path, const std::string& _other)
    {
        arm(_path, [_path, _other] { std::filesystem::rename(_other, _path); });
    }
    static void disarm()
    {
        platform::setReadHook(nullptr);
        state() = {};
    }

private:
    struct Target {
        std::string path;
        std::function<void()> act;
    };
    static void arm(const std::string& _path, std::function<void()> _act)
    {
        state() = {_path, std::move(_act)};
        platform::setReadHook(&hook);
    }
    static Target& state()
    {
        static Target target;
        return target;
    }
    static void hook(int _fd)
    {
        Target& target = state();
        struct stat opened;
        struct stat named;
        if (target.path.empty() || ::fstat(_fd, &opened) != 0 || ::stat(target.path.c_str(), &named) != 0 ||
            opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            return;
        target.path.clear();
        target.act();
    }
};

// A value of /proc/self/status, in bytes (-1 without it).
inline long long statusBytes(const char* _key)
{
    std::ifstream status("/proc/self/status");
    long long kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(_key, 0) == 0 && std::sscanf(line.c_str() + std::string(_key).size(), "%lld", &kib) == 1)
            return kib * 1024;
    return -1;
}

// The process's peak memory from now on: marks the resident size as the
// peak (the kernel's peak is reset), and tells how far the peak rose since.
class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5" << std::flush;
        m_start = reset ? statusBytes("VmRSS:") : -1;
    }
    // The rise of the peak since the mark; -1 when it cannot be told (a
    // kernel that keeps its peak).
    long long rise() const
    {
        const long long peak = statusBytes("VmHWM:");
        return m_start < 0 || peak < 0 ? -1 : peak - m_start;
    }

private:
    long long m_start;
};

} // namespace testsupport

#endif
