// Feeds arbitrary text to the two atlas readers of the data manager: the
// first byte chooses the sprite-sheet or the animation-atlas reader, the rest
// is the atlas file. No input may crash, hang or leak, and what an atlas made
// must unload and release cleanly. Pages are read from a scratch
// folder that holds one small page image, "p.png". Needs a display.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>

#include "utils/loghook.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

#include "fuzzscratch.h"

namespace {

fuzzscratch::Folder& scratch()
{
    static fuzzscratch::Folder s_scratch("velko_atlas_fuzz_", true, true);
    return s_scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzscratch::Folder& place = scratch();
    tools::getLogHook().setPrintFunction(&fuzzscratch::silent);
    const bool sheet = (data[0] & 1) == 0;
    const std::string path = (place.folder / (sheet ? "sheet.txt" : "anim")).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    velko::DataManager* manager = velko::DataManager::getInstance();
    if (sheet) {
        manager->loadImage("sheet", path, nullptr, false, "fuzz");
        manager->unloadImage("p.png", nullptr, false);
    } else {
        manager->loadAnimation(path, "fuzz");
        manager->unloadAnimation(path);
        manager->deleteUnloadedResources();
    }
    velko::DataManager::releaseInstance();
    tools::getLogHook().setPrintFunction(nullptr);
    return 0;
}
