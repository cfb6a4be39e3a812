/*
 * Reads facts about the machine and the user from /proc/meminfo, the standard library and the
 * environment, with a fixed fallback where a source yields nothing. The memory figure passes from
 * the kernel's text through a parser that takes any string, so it can be tested without the
 * kernel. The hook for releasing memory is shared state, read and replaced under one mutex.
 */
#include "platform/system.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform {

std::uint64_t parseAvailableMemory(const std::string& _meminfo)
{
    std::istringstream in(_meminfo);
    std::string key;
    while (in >> key) {
        std::uint64_t value = 0;
        std::string unit;
        // A word with no number after it ends the parse with 0, even if MemAvailable: would
        // follow.
        if (!(in >> value))
            return 0;
        std::getline(in, unit);
        if (key == "MemAvailable:")
            return unit.find("kB") != std::string::npos ? value * 1024u : value;
    }
    return 0;
}

std::uint64_t availableMemoryBytes()
{
    std::ifstream in("/proc/meminfo");
    if (!in)
        return 0;
    std::ostringstream text;
    text << in.rdbuf();
    return parseAvailableMemory(text.str());
}

int processorCount()
{
    unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

std::string userLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string locale(value);
            // "fr_FR.UTF-8" becomes "fr_FR"; a bare ".UTF-8" is cut to nothing and gives "C".
            std::string::size_type cut = locale.find_first_of(".@");
            if (cut != std::string::npos)
                locale.erase(cut);
            return locale.empty() ? std::string("C") : locale;
        }
    }
    return "C";
}

namespace {
std::mutex releaserLock;
std::function<void()>& installedReleaser()
{
    static std::function<void()> releaser;
    return releaser;
}
} // namespace

void releaseFreeMemory()
{
    // Copied under the lock but called outside it, so a releaser may call setFreeMemoryReleaser
    // without a deadlock.
    std::function<void()> releaser;
    {
        std::lock_guard<std::mutex> lock(releaserLock);
        releaser = installedReleaser();
    }
    if (releaser)
        releaser();
    else
        ::malloc_trim(0);
}

void setFreeMemoryReleaser(std::function<void()> _releaser)
{
    std::lock_guard<std::mutex> lock(releaserLock);
    installedReleaser() = std::move(_releaser);
}

} // namespace platform
