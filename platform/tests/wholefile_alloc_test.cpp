// Whole-file reads when memory runs out: this binary replaces the global
// allocation functions so that large allocations can be made to fail.
#include "platform/filesystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// Allocations of at least this size fail while set (0: none fails).
std::size_t failFrom = 0;

} // namespace

void* operator new(std::size_t _size)
{
    if (failFrom != 0 && _size >= failFrom)
        throw std::bad_alloc();
    if (void* memory = std::malloc(_size ? _size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* _memory) noexcept
{
    std::free(_memory);
}

void operator delete(void* _memory, std::size_t) noexcept
{
    std::free(_memory);
}

TEST(WholeFileAllocation, MemoryRunningOutFailsTheReadNotTheProcess)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zmara_wholefile_alloc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "data.bin").string();
    const std::string bytes(2 << 20, 'x');
    std::ofstream(file, std::ios::binary) << bytes;

    std::string read = "old";
    std::string reason;
    failFrom = 1 << 20;
    platform::FileRead result = platform::FileRead::Read;
    EXPECT_NO_THROW(result = platform::readWholeFile(file, read, &reason));
    failFrom = 0;
    EXPECT_EQ(result, platform::FileRead::Failed);
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(reason.empty());

    // With memory again, the same file reads whole.
    EXPECT_EQ(platform::readWholeFile(file, read, &reason), platform::FileRead::Read);
    EXPECT_EQ(read, bytes);
    fs::remove_all(dir);
}
