#include "velko_c/windowmanager.h"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/check.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/graphic.h"

#include <utility>

namespace {

const char* const kFile = "velko_c/src/velko/core/windowmanager";

std::function<void(velko::Graphic*)> g_drawObserver;

velko::SFMLManager* manager()
{
    return velko::SFMLManager::getInstance();
}

} // namespace

velko::SFMLManager* windowGetManager()
{
    return manager();
}

void windowAddView(const char* _name, velko::Camera* _camera)
{
    manager()->addCamera(_name, _camera);
}

void windowRemoveView(const char* _name)
{
    manager()->removeCamera(_name);
}

void windowSetView(const char* _name)
{
    manager()->setCurrentCamera(_name);
}

velko::Camera* windowGetView(const char* _name)
{
    return manager()->getCamera(_name);
}

velko::Camera* windowGetCurrentView()
{
    return manager()->getCurrentCamera();
}

sf::RenderWindow* windowGetRenderWindow()
{
    return manager()->getWindow();
}

sf::RenderTarget* windowGetRenderTarget()
{
    return manager()->getRenderTexture();
}

void windowSetVideoMode(unsigned _width, unsigned _height, unsigned _bitsPerPixel)
{
    manager()->setGameResolution(_width, _height, _bitsPerPixel);
}

velkp::Vector2<int> windowGetVideoMode()
{
    return manager()->getGameResolution();
}

bool windowSetResolution(unsigned _width, unsigned _height, int _fullscreen)
{
    return manager()->setResolution(_width, _height, _fullscreen != 0, 32);
}

velkp::Vector2<int> windowGetSize()
{
    return manager()->getWindowSize();
}

void windowSetFramerateLimit(unsigned _limit)
{
    manager()->setFramerateLimit(_limit);
}

void windowSetStyle(unsigned _style)
{
    manager()->setStyle(_style);
}

unsigned windowGetStyle()
{
    return manager()->getStyle();
}

void windowSetTitle(const char* _title)
{
    manager()->setTitle(_title);
}

const char* windowGetTitle()
{
    return manager()->getTitle().c_str();
}

float windowGetElapsedTime()
{
    return manager()->getElapsedTime();
}

float windowGetFrameTime()
{
    return manager()->getFrameTime();
}

void windowSetDrawObserver(std::function<void(velko::Graphic*)> _observer)
{
    g_drawObserver = std::move(_observer);
}

void windowDraw(velko::Graphic* _graphic)
{
    VELKO_C_CHECK(_graphic, kFile);
    if (g_drawObserver)
        g_drawObserver(_graphic);
    const sf::Drawable* drawable = dynamic_cast<const sf::Drawable*>(_graphic);
    sf::RenderTexture* target = manager()->getRenderTexture();
    if (drawable && target)
        target->draw(*drawable, sf::RenderStates::Default);
}

velko::Color colorCreate(std::uint8_t _red, std::uint8_t _green, std::uint8_t _blue, std::uint8_t _alpha)
{
    return velko::Color(_red, _green, _blue, _alpha);
}
