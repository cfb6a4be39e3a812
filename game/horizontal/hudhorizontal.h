#ifndef GAME_HORIZONTAL_HUDHORIZONTAL_H
#define GAME_HORIZONTAL_HUDHORIZONTAL_H

#include <cstdint>
#include <string>

namespace velko {
class Sprite;
class Text;
}
struct HorizontalPlayer;

// The horizontal level's HUD: a panel following each ship (energy, bombs,
// player tag; the ship owns its panel, the panel its sprites) and the score
// bar at the bottom (plates, scores, shared lives; owned by this module).
struct HudPanel {
    // Shows "nbOndex<bombs>"; its picture changes when the bombs do.
    velko::Sprite* counter;
    // Light ships use the first three, heavy ships the last six.
    velko::Sprite* states[9];
    float x;
    float y;
    velko::Sprite* tag;
    std::int32_t counterBombs;
};

inline constexpr const char* kHudStateNames[9] = {
    "RougeLegerVie", "JauneLegerVie",         "VertLegerVie", "RougeLourdVie",       "RougeBouclierLourdVie",
    "JauneLourdVie", "JauneBouclierLourdVie", "VertLourdVie", "VertBouclierLourdVie",
};

void hudHorizontalLoad();
void hudHorizontalUnload();
HudPanel* hudPanelBuild(HorizontalPlayer* _player);
void hudPanelPlace(HorizontalPlayer* _player);
void hudPanelDraw(HorizontalPlayer* _player);
void hudPanelFree(HudPanel* _panel);
// Which of the nine state sprites shows: -1 for none.
int hudStateIndex(std::int32_t _shipType, std::int32_t _energy);

void hudScoreInit();
void hudScoreUpdate();
void hudScoreDraw();
void hudScoreFree();
// A score as the bar writes it: nine digits at least, behind three spaces
// for player 1.
std::string hudScoreFormat(std::int32_t _score, bool _playerOne);
// What the bar shows: a player's score text (1 or 2), the lives picture.
const velko::Text* hudScoreText(int _player);
int hudLivesShown();

#endif
