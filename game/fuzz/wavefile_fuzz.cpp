// Feeds arbitrary bytes to the wave-file reader: no input may crash, read
// past its end or allocate more entries than its bytes hold. The same bytes
// read as a file give the same entries, unless the file is larger than a
// wave holds (its count and 65535 entries), which gives none. The file goes
// in a scratch folder.
#include "vertical/wavefile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Scratch {
    std::filesystem::path file;

    Scratch()
    {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("zmara_wave_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        file = root / "w_s_e_0.event";
    }
    ~Scratch() { std::filesystem::remove_all(file.parent_path()); }
};

bool sameEntries(const std::vector<WaveEntry>& _a, const std::vector<WaveEntry>& _b)
{
    if (_a.size() != _b.size())
        return false;
    for (std::size_t i = 0; i < _a.size(); ++i)
        if (_a[i].code != _b[i].code || _a[i].unused != _b[i].unused || _a[i].x != _b[i].x || _a[i].y != _b[i].y)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Scratch s_scratch;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<WaveEntry> entries;
    const WaveFileStatus status = waveFileParse(bytes, entries);
    const std::size_t room = size < 4 ? 0 : (size - 4) / 6;
    if (entries.size() > room || entries.capacity() > room)
        std::abort();
    if (status == WaveFileStatus::NegativeCount && !entries.empty())
        std::abort();

    std::ofstream(s_scratch.file, std::ios::binary | std::ios::trunc) << bytes;
    std::vector<WaveEntry> read;
    waveFileRead(s_scratch.file.string(), read);
    if (size > 4 + 6 * 65535 ? !read.empty() : !sameEntries(read, entries))
        std::abort();
    return 0;
}
