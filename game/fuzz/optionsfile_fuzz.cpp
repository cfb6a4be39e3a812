// Feeds arbitrary bytes to the options file reader as
// "../data/Sprites/Option/option.txt": whatever the file holds, the record
// read is valid afterwards (language 0 or 1, difficulty 0 to 2, volumes from
// 0 to 1), and a corrected record is what the file holds again. Works in a
// scratch tree whose "run" folder is the working directory during a call.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/optionsfile.h"

namespace {

struct Scratch {
    std::filesystem::path root;

    Scratch()
    {
        root = std::filesystem::temp_directory_path() / ("zmara_options_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "run");
        std::filesystem::create_directories(root / "data/Sprites/Option");
    }
    ~Scratch() { std::filesystem::remove_all(root); }
};

bool validVolume(float _volume)
{
    return std::isfinite(_volume) && _volume >= 0.0f && _volume <= 1.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    static Scratch s_scratch;
    const std::filesystem::path file = s_scratch.root / "data/Sprites/Option/option.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(s_scratch.root / "run");

    optionsRecord() = OptionsFile{};
    optionsFileLoad();
    const OptionsFile& record = optionsRecord();
    if ((record.language != 0 && record.language != 1) || record.difficulty < 0 || record.difficulty > 2 ||
        !validVolume(record.musicVolume) || !validVolume(record.effectsVolume))
        std::abort();
    if (getDifficulty() != record.difficulty || getMusicVolume() != record.musicVolume ||
        getEffectsVolume() != record.effectsVolume)
        std::abort();

    // A file that needed a correction holds the corrected record.
    std::ifstream in(file, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool rewritten = stored.size() == sizeof(OptionsFile) &&
                           std::memcmp(stored.data(), &record, sizeof(OptionsFile)) == 0;
    const std::string given(reinterpret_cast<const char*>(_data), _size);
    if (!rewritten && stored != given)
        std::abort();

    std::filesystem::current_path(previous);
    return 0;
}
