#include "frontend/gamemain.h"

#include "frontend/statemachine.h"

#include "velko/core/game.h"

#include <memory>

void gameInstallHooks(velko::Game& _game)
{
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
