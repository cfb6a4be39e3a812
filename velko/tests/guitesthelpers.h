#ifndef VELKO_TESTS_GUITESTHELPERS_H
#define VELKO_TESTS_GUITESTHELPERS_H

// Shared by the GUI tests: concrete elements and containers, solid images
// and window modes set without a display.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/gui/guicontainer.h"
#include "velko/gui/guielement.h"
#include "velko/resources/datamanager.h"

namespace guitest {

typedef velkp::Vector2<float> Vec;

class PlainElement : public velko::GUIElement {
public:
    explicit PlainElement(const std::string& _name, const Vec& _size = Vec(1.0f, 1.0f),
                          const Vec& _position = Vec(0.0f, 0.0f))
        : GUIElement(_name, 0, _size, _position, Vec(0.0f, 0.0f), Vec(0.0f, 0.0f))
    {
    }
    std::string getTypeName() const override { return "Plain"; }
};

class PlainContainer : public velko::GUIContainer {
public:
    explicit PlainContainer(const std::string& _name, const Vec& _size = Vec(1.0f, 1.0f),
                            const Vec& _position = Vec(0.0f, 0.0f))
        : GUIContainer(_name, 0, _size, _position, Vec(0.0f, 0.0f), Vec(0.0f, 0.0f))
    {
    }
    std::string getTypeName() const override { return "PlainContainer"; }
};

// Sets the window and game modes without a display or a window.
inline void setModes(unsigned _windowWidth, unsigned _windowHeight, unsigned _gameWidth, unsigned _gameHeight)
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    const sf::VideoMode desktop(4096, 4096, 32);
    manager->setResolution(_windowWidth, _windowHeight, false, 32, std::vector<sf::VideoMode>{desktop}, desktop);
    manager->setGameResolution(_gameWidth, _gameHeight, 32);
}

// An image of one colour, owned by the handle.
inline velko::ResourcePtr solidImage(const std::string& _name, unsigned _width, unsigned _height,
                                     const sf::Color& _color)
{
    sf::Image pixels;
    pixels.create(_width, _height, _color);
    auto* image = new velko::Image(_name, "");
    image->loadFromImage(pixels);
    return velko::ResourcePtr(static_cast<velko::Resource*>(image));
}

// Loads a one-colour image under _name in the group "General", through a
// PNG file written to the temporary folder; answers whether it loaded.
inline bool loadSolidImage(const std::string& _name, unsigned _width, unsigned _height, const sf::Color& _color)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("gui_" + std::to_string(getpid()) + "_" + _name + ".png");
    sf::Image pixels;
    pixels.create(_width, _height, _color);
    const bool saved = pixels.saveToFile(path.string());
    const bool loaded =
        saved && velko::DataManager::getInstance()->loadImage(_name, path.string(), nullptr, false, "General") > 0;
    std::filesystem::remove(path);
    return loaded;
}

} // namespace guitest

#endif
