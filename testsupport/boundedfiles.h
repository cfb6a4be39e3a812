#ifndef TESTSUPPORT_BOUNDEDFILES_H
#define TESTSUPPORT_BOUNDEDFILES_H

#include "platform/filesystem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>

// Files past what their form holds, and what reading them cost: a file
// made sparse to a size (it takes no disk), a file the test grows while a
// reader reads it, and the peak memory of the process since a mark. For a
// reader run in a child of its own (runGuarded): the growth and the mark
// are the child's.
namespace testsupport {

// A file of _head followed by zeros up to _size bytes, sparse.
inline bool makeSparseFile(const std::string& _path, const std::string& _head, std::uintmax_t _size)
{
    std::ofstream(_path, std::ios::binary) << _head;
    std::error_code error;
    std::filesystem::resize_file(_path, _size, error);
    return !error;
}

// Grows one file to a size, sparse, right after a reader's first read of
// it: through the platform's read hook, installed by arm, which the
// platform calls after every read of an opened file.
class GrowWhileRead {
public:
    static void arm(const std::string& _path, std::uintmax_t _size)
    {
        state() = {_path, _size};
        platform::setReadHook(&grow);
    }
    static void disarm()
    {
        platform::setReadHook(nullptr);
        state() = {};
    }

private:
    struct Target {
        std::string path;
        std::uintmax_t size = 0;
    };
    static Target& state()
    {
        static Target target;
        return target;
    }
    static void grow(int _fd)
    {
        Target& target = state();
        struct stat read;
        struct stat grown;
        if (target.path.empty() || ::fstat(_fd, &read) != 0 || ::stat(target.path.c_str(), &grown) != 0 ||
            read.st_dev != grown.st_dev || read.st_ino != grown.st_ino)
            return;
        std::error_code error;
        std::filesystem::resize_file(target.path, target.size, error);
        target.path.clear();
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
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = statusBytes("VmRSS:");
    }
    // The rise of the peak since the mark; -1 when it cannot be told.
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
