#ifndef GAME_FRONTEND_GAMEMAIN_H
#define GAME_FRONTEND_GAMEMAIN_H

namespace velko {
class Game;
}

// The game's picture, in pixels, whatever the window's size.
constexpr unsigned kGameWidth = 1920;
constexpr unsigned kGameHeight = 1080;

// Installs the game's three hooks on the engine's game object and stores the
// game's resolution for the window it opens.
void gameInstallHooks(velko::Game& _game);
// Runs the whole game on "velko.cfg" and "resources.cfg"; the process's exit code.
int gameMain();

#endif
