// Feeds arbitrary bytes to the progress file reader as
// "../data/save/savegame.bla": a file of at most its record reads as a value
// from 0 to 10 (or leaves the value alone when empty), an invalid one is made
// again with 5, a longer one is refused and left as it is, and storing the
// progress afterwards never lowers what is stored.
// Works in a scratch tree whose "run" folder is the working directory during
// a call.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/progressfile.h"

namespace {

struct Scratch {
    std::filesystem::path root;

    Scratch()
    {
        root = std::filesystem::temp_directory_path() / ("zmara_progress_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "run");
        std::filesystem::create_directories(root / "data/save");
    }
    ~Scratch() { std::filesystem::remove_all(root); }
};

// The value the file holds now, or -1 without a whole one.
std::int32_t stored(const std::filesystem::path& _file)
{
    std::ifstream in(_file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::int32_t value = -1;
    if (bytes.size() >= sizeof(value))
        std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    static Scratch s_scratch;
    const std::filesystem::path file = s_scratch.root / "data/save/savegame.bla";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(s_scratch.root / "run");

    std::int32_t value = 0;
    progressRead(value);
    if (_size == 0 || _size > sizeof(value) ? value != 0 : (value < 0 || value > 10))
        std::abort();
    const std::int32_t before = stored(file);
    progressWrite(false);
    if (before >= 0 && before <= 10 && stored(file) < before)
        std::abort();
    if (_size > sizeof(value) && std::filesystem::file_size(file) != _size)
        std::abort();

    std::filesystem::current_path(previous);
    return 0;
}
