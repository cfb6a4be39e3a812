/*
 * Forwards window, camera, video mode and timing calls to the single SFMLManager instance, so
 * callers need no access to the manager class. The instance is looked up again on every forwarded
 * call and no pointer to it is kept here. The one piece of state is the draw observer:
 * windowSetDrawObserver stores it, and windowDraw calls it before it draws a graphic on the
 * manager's render texture.
 */
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/check.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/graphic.h"

#include <utility>

namespace {

const char* const kWindowFile = "velko_c/src/velko/core/windowmanager";

// Empty until windowSetDrawObserver is called. windowDraw tests it first, since calling an empty
// std::function throws std::bad_function_call.
std::function<void(velko::Graphic*)> g_drawObserver;

velko::SFMLManager* sfmlManager()
{
    return velko::SFMLManager::getInstance();
}

} // namespace

velko::SFMLManager* windowGetManager()
{
    return sfmlManager();
}

void windowAddView(const char* _name, velko::Camera* _camera)
{
    sfmlManager()->addCamera(_name, _camera);
}

void windowRemoveView(const char* _name)
{
    sfmlManager()->removeCamera(_name);
}

void windowSetView(const char* _name)
{
    sfmlManager()->setCurrentCamera(_name);
}

velko::Camera* windowGetView(const char* _name)
{
    return sfmlManager()->getCamera(_name);
}

velko::Camera* windowGetCurrentView()
{
    return sfmlManager()->getCurrentCamera();
}

sf::RenderWindow* windowGetRenderWindow()
{
    return sfmlManager()->getWindow();
}

// This is the texture windowDraw draws on, not the window that windowGetRenderWindow returns.
sf::RenderTarget* windowGetRenderTarget()
{
    return sfmlManager()->getRenderTexture();
}

void windowSetVideoMode(unsigned _width, unsigned _height, unsigned _bitsPerPixel)
{
    sfmlManager()->setGameResolution(_width, _height, _bitsPerPixel);
}

velkp::Vector2<int> windowGetVideoMode()
{
    return sfmlManager()->getGameResolution();
}

// _fullscreen is an int flag: 0 means false and every other value true.
bool windowSetResolution(unsigned _width, unsigned _height, int _fullscreen)
{
    return sfmlManager()->setResolution(_width, _height, _fullscreen != 0, 32);
}

velkp::Vector2<int> windowGetSize()
{
    return sfmlManager()->getWindowSize();
}

void windowSetFramerateLimit(unsigned _limit)
{
    sfmlManager()->setFramerateLimit(_limit);
}

void windowSetStyle(unsigned _style)
{
    sfmlManager()->setStyle(_style);
}

unsigned windowGetStyle()
{
    return sfmlManager()->getStyle();
}

void windowSetTitle(const char* _title)
{
    sfmlManager()->setTitle(_title);
}

const char* windowGetTitle()
{
    return sfmlManager()->getTitle().c_str();
}

float windowGetElapsedTime()
{
    return sfmlManager()->getElapsedTime();
}

float windowGetFrameTime()
{
    return sfmlManager()->getFrameTime();
}

// Replaces the earlier observer; passing an empty function turns observing off.
void windowSetDrawObserver(std::function<void(velko::Graphic*)> _observer)
{
    g_drawObserver = std::move(_observer);
}

void windowDraw(velko::Graphic* _graphic)
{
    VELKO_C_CHECK(_graphic, kWindowFile);
    // The observer runs before the cast and the target test, so it also hears of graphics that end
    // up not being drawn.
    if (g_drawObserver)
        g_drawObserver(_graphic);
    // The cast gives null when the graphic is not also an sf::Drawable, and the draw is then
    // skipped.
    const sf::Drawable* drawable = dynamic_cast<const sf::Drawable*>(_graphic);
    sf::RenderTexture* target = sfmlManager()->getRenderTexture();
    if (drawable && target)
        target->draw(*drawable, sf::RenderStates::Default);
}

velko::Color colorCreate(std::uint8_t _red, std::uint8_t _green, std::uint8_t _blue, std::uint8_t _alpha)
{
    return velko::Color(_red, _green, _blue, _alpha);
}
