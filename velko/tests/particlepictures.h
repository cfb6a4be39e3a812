#ifndef VELKO_TESTS_PARTICLEPICTURES_H
#define VELKO_TESTS_PARTICLEPICTURES_H

#include <filesystem>
#include <fstream>
#include <string>

#include <SFML/Graphics/Color.hpp>

#include "pngwriter.h"
#include "velko/resources/datamanager.h"

// The pictures the fixtures name, made here: a soft orange spark, a grey
// smoke puff and a blue drop.
struct Picture {
    const char* name;
    unsigned width;
    unsigned height;
    sf::Color colour;
};
inline const Picture kPictures[] = {
    {"spark", 16, 16, sf::Color(255, 140, 0)},
    {"smoke", 32, 32, sf::Color(128, 128, 128)},
    {"drop", 4, 16, sf::Color(40, 80, 255)},
};

// Opaque in the middle, half transparent at the border.
inline pngtest::Bytes softPicture(const Picture& _picture)
{
    pngtest::Image image;
    image.width = _picture.width;
    image.height = _picture.height;
    image.colourType = 6;
    for (unsigned y = 0; y < _picture.height; ++y) {
        for (unsigned x = 0; x < _picture.width; ++x) {
            const bool border = x == 0 || y == 0 || x + 1 == _picture.width || y + 1 == _picture.height;
            image.samples.insert(image.samples.end(),
                                 {_picture.colour.r, _picture.colour.g, _picture.colour.b,
                                  static_cast<std::uint8_t>(border ? 128 : 255)});
        }
    }
    return pngtest::encode(image);
}

// Writes the pictures into _dir and loads them in group "General".
inline bool loadParticlePictures(const std::filesystem::path& _dir)
{
    for (const Picture& picture : kPictures) {
        const std::string path = (_dir / (std::string(picture.name) + ".png")).string();
        const pngtest::Bytes bytes = softPicture(picture);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        velko::DataManager::getInstance()->loadImage(picture.name, path, nullptr, false, "General");
        if (!velko::DataManager::getInstance()->getImage(picture.name, "General").get())
            return false;
    }
    return true;
}

#endif
