#include "frontend/optionsfile.h"
#include "frontend/rumble.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "frontend/desktop.h"
#include "third/zcresources.h"
#include "third/zcsounds.h"

#include "velko/core/sfmlmanager.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/VideoMode.hpp>

#include <algorithm>

void getDesktopSize(int* _width, int* _height)
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    *_width = static_cast<int>(desktop.width);
    *_height = static_cast<int>(desktop.height);
}

namespace {

// Sizes the window to the desktop and places it wholly on the screen.
void shapeWindow()
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    int width = 0;
    int height = 0;
    getDesktopSize(&width, &height);
    // The engine's own window mode follows, so that the resize is not taken
    // for a user's and the window made again (losing its title and place).
    if (manager->getWindow() && width > 0 && height > 0)
        windowSetResolution(static_cast<unsigned>(width), static_cast<unsigned>(height), manager->isFullscreen());
    sf::RenderWindow* window = manager->getWindow();
    if (!window)
        return;
    window->setTitle("Z-Mara");
    if (width <= 0 || height <= 0)
        return;
    window->setSize(sf::Vector2u(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    // Centred on the desktop, its top-left corner on the screen: without a
    // window manager nothing else places it.
    const sf::Vector2u size = window->getSize();
    window->setPosition(sf::Vector2i(std::max(0, (width - static_cast<int>(size.x)) / 2),
                                     std::max(0, (height - static_cast<int>(size.y)) / 2)));
}

} // namespace

bool gameInitHook()
{
    shapeWindow();
    rumbleFollowPads();
    optionsInit();
    gameSoundsLoad();
    setMusicSlotsVolume(getMusicVolume() * 100.0f);
    setSoundSlotsVolume(getEffectsVolume() * 100.0f);
    storeMusicVolume(getMusicVolume() * 100.0f);
    storeEffectsVolume(getEffectsVolume() * 100.0f);
    if (StateHandler init = stateHandlers(getState()).init)
        init();
    return true;
}

bool gameUpdateHook()
{
    if (StateHandler update = stateHandlers(getState()).update)
        update();
    return getGameRunning() != 0;
}

bool gameExitHook()
{
    if (StateHandler exit = stateHandlers(getState()).exit)
        exit();
    rumbleRelease();
    soundsFree();
    zcSoundsFree();
    zcLevelSpritesFree();
    return true;
}
