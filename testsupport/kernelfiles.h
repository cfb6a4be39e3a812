#ifndef TESTSUPPORT_KERNELFILES_H
#define TESTSUPPORT_KERNELFILES_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Kernel pseudo files that a reader must refuse before any read: their reads
// fail, block or never end. One list for every test.
namespace testsupport {

// The kernel files of the list that are on this machine; each one missing
// is said skipped, with why, on standard output.
inline std::vector<std::string> kernelFiles()
{
    static const char* const kPaths[] = {
        "/proc/self/mem",
        "/proc/self/pagemap",
        "/proc/version",
        "/sys/kernel/mm/transparent_hugepage/enabled",
    };
    std::vector<std::string> present;
    for (const char* path : kPaths) {
        std::error_code error;
        if (std::filesystem::exists(path, error))
            present.emplace_back(path);
        else
            std::printf("[  SKIPPED ] kernel file %s: not on this machine, its case is skipped\n", path);
    }
    std::fflush(stdout);
    return present;
}

} // namespace testsupport

#endif
