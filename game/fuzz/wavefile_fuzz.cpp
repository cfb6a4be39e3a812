// Feeds arbitrary bytes to the wave-file reader: no input may crash, read
// past its end or allocate more entries than its bytes hold.
#include "vertical/wavefile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<WaveEntry> entries;
    const WaveFileStatus status = waveFileParse(bytes, entries);
    const std::size_t room = size < 4 ? 0 : (size - 4) / 6;
    if (entries.size() > room || entries.capacity() > room)
        std::abort();
    if (status == WaveFileStatus::NegativeCount && !entries.empty())
        std::abort();
    return 0;
}
