#ifndef GAME_FRONTEND_GAMEMAIN_H
#define GAME_FRONTEND_GAMEMAIN_H

namespace velko {
class Game;
}

// Installs the game's three hooks on the engine's game object.
void gameInstallHooks(velko::Game& _game);
// Runs the whole game on "velko.cfg" and "resources.cfg"; the process's exit code.
int gameMain();

#endif
