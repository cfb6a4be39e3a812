#include "frontend/optionsfile.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "frontend/desktop.h"

#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/VideoMode.hpp>

void getDesktopSize(int* _width, int* _height)
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    *_width = static_cast<int>(desktop.width);
    *_height = static_cast<int>(desktop.height);
}

bool gameInitHook()
{
    if (sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow()) {
        window->setTitle("Z-Mara");
        int width = 0;
        int height = 0;
        getDesktopSize(&width, &height);
        if (width > 0 && height > 0)
            window->setSize(sf::Vector2u(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    }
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
    soundsFree();
    return true;
}
