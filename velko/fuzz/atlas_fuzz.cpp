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

#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace {

struct Scratch {
    std::filesystem::path folder;
    std::unique_ptr<sf::Context> context;

    Scratch()
    {
        folder = std::filesystem::temp_directory_path() / ("velko_atlas_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        sf::Image page;
        page.create(8, 8, sf::Color::Red);
        page.saveToFile((folder / "p.png").string());
        context = std::make_unique<sf::Context>();
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

Scratch& scratch()
{
    static Scratch s_scratch;
    return s_scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Scratch& place = scratch();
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
    return 0;
}
