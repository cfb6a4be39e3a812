// Feeds arbitrary text to the world map's file reader, saves what it read
// and reads the saved file again: saved a second time, it gives the same
// text (the scenes, zones, map ids, files, positions, sizes and warp-zone
// targets survived). No input may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/worldmap.h"

#include "fuzzscratch.h"

namespace {

fuzzscratch::Folder& scratch()
{
    static fuzzscratch::Folder s_scratch("velko_worldmap_fuzz_", false, false);
    return s_scratch;
}

std::string readAll(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text the world map of _path saves, or empty when it cannot be read.
std::string loadAndSave(const std::string& _path, const std::string& _savedName)
{
    velko::WorldMap world;
    std::string saved;
    if (world.load(_path) && world.save(scratch().folder.string(), _savedName))
        saved = readAll((scratch().folder / _savedName).string());
    world.clear();
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    const std::string input = (scratch().folder / "input.map").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }
    const std::string first = loadAndSave(input, "first");
    const std::string second = loadAndSave((scratch().folder / "first").string(), "second");
    if (first != second)
        std::abort();
    velko::SFMLManager::destroyInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
