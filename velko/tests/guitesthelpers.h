#ifndef VELKO_TESTS_GUITESTHELPERS_H
#define VELKO_TESTS_GUITESTHELPERS_H

// Shared by the GUI tests: concrete elements and containers, solid images
// and window modes set without a display.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/gui/guimanager.h"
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

// The GUI manager's pass, and its texture read back.
inline void drawGuiPass()
{
    LeakCheckPause pause;
    velko::GUIManager::getInstance()->draw();
}

inline sf::Image guiPicture()
{
    LeakCheckPause pause;
    return velko::GUIManager::getInstance()->getTexture()->getTexture().copyToImage();
}

inline sf::Image drawGui()
{
    drawGuiPass();
    return guiPicture();
}

// The GUI texture of the window manager's 640 x 360 window showing a
// 200 x 120 game (scale 3, offset (20, 0)): 600 x 360; a GUI manager for
// each test. Needs a display.
class GUIDrawTest : public RenderTextureTest {
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        velko::GUIManager::getInstance()->init();
    }
    void TearDown() override
    {
        velko::GUIManager::release();
        velko::DataManager::getInstance()->releaseAll();
        velko::DataManager::getInstance()->deleteUnloadedResources();
    }
};

struct Probe {
    unsigned x, y;
    sf::Color color;
};

inline void expectProbes(const sf::Image& _image, const std::vector<Probe>& _probes)
{
    for (const Probe& probe : _probes)
        EXPECT_EQ(_image.getPixel(probe.x, probe.y), probe.color) << "pixel " << probe.x << ", " << probe.y;
}

} // namespace guitest

#endif
