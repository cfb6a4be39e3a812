#include "frontend/gamemain.h"

#include "frontend/statemachine.h"

#include "velko/core/game.h"
#include "velko_c/windowmanager.h"

#include <memory>

void gameInstallHooks(velko::Game& _game)
{
    // The game draws at 1920x1080 whatever the window's size; the engine
    // letterboxes that picture into the window.
    windowSetVideoMode(kGameWidth, kGameHeight, 32);
    _game.setInitHook(gameInitHook);
    _game.setUpdateHook(gameUpdateHook);
    _game.setExitHook(gameExitHook);
}

int gameMain()
{
    auto game = std::make_unique<velko::Game>();
    gameInstallHooks(*game);
    return velko::runGame(*game, "velko.cfg", "resources.cfg");
}
