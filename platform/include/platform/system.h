#ifndef PLATFORM_SYSTEM_H
#define PLATFORM_SYSTEM_H

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Memory available to new allocations, in bytes (MemAvailable of /proc/meminfo).
std::uint64_t availableMemoryBytes();
// Reads MemAvailable from a meminfo-formatted text; 0 when absent.
std::uint64_t parseAvailableMemory(const std::string& _meminfo);

int processorCount();

// Gives the heap's free pages back to the system (malloc_trim), so that what
// a large release freed leaves the resident memory.
void releaseFreeMemory();
// Replaces what releaseFreeMemory does (tests count the calls); an empty
// function restores malloc_trim.
void setFreeMemoryReleaser(std::function<void()> _releaser);

// The user's locale as language_TERRITORY ("fr_FR"), from LC_ALL, LC_MESSAGES
// or LANG, without encoding or modifier; "C" when none is set.
std::string userLocale();

} // namespace platform

#endif
