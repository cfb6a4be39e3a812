// What the engine's fuzz targets share: a log that prints nothing, and a
// scratch folder for the run's files (removed at exit) with, when asked, a
// context for the textures a target makes and one small page image "p.png".
#ifndef VELKO_FUZZ_FUZZSCRATCH_H
#define VELKO_FUZZ_FUZZSCRATCH_H

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>

namespace fuzzscratch {

inline int silent(FILE*, const char*, ...)
{
    return 0;
}

struct Folder {
    std::filesystem::path folder;
    std::unique_ptr<sf::Context> context;

    Folder(const std::string& _prefix, bool _context, bool _page)
    {
        folder = std::filesystem::temp_directory_path() / (_prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        if (_context)
            context = std::make_unique<sf::Context>();
        if (_page) {
            sf::Image page;
            page.create(8, 8, sf::Color::Red);
            page.saveToFile((folder / "p.png").string());
        }
    }
    ~Folder() { std::filesystem::remove_all(folder); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

} // namespace fuzzscratch

#endif
