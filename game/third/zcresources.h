#ifndef GAME_THIRD_ZCRESOURCES_H
#define GAME_THIRD_ZCRESOURCES_H

namespace velko {
class Sprite;
}

// Loads every picture and animation of the level, reads the terrain mask,
// makes the sprites the level keeps (once: a later visit reuses them) and
// gives the ships and the first scenery parts their first values.
void zcLoadResources();

// Where the level's pictures and animations lie.
inline constexpr const char* kZcImageFolder = "../data/Sprites/ZC_Images/";

// The sprites the level keeps for its whole life; the level owns them.
inline velko::Sprite* zcLivesPictures[6] = {};
inline velko::Sprite* zcScorePanel1 = nullptr;
inline velko::Sprite* zcScorePanel2 = nullptr;
inline velko::Sprite* zcBubblePicture1 = nullptr;
inline velko::Sprite* zcBubblePicture2 = nullptr;
inline velko::Sprite* zcBossFlameSprite = nullptr;
inline velko::Sprite* zcHelpBackground1 = nullptr;
inline velko::Sprite* zcHelpBackground2 = nullptr;
inline velko::Sprite* zcBossDownBanner = nullptr;
inline velko::Sprite* zcChargeSprite = nullptr;
inline velko::Sprite* zcBossShotSprite1 = nullptr;
inline velko::Sprite* zcBossShotSprite2 = nullptr;
inline velko::Sprite* zcRailShadowSprite = nullptr;
inline velko::Sprite* zcTargetZoneSprite = nullptr;
inline velko::Sprite* zcDragonfly1 = nullptr;
inline velko::Sprite* zcDragonfly2 = nullptr;

struct ZcMenuPictures {
    velko::Sprite* pauseBackground;
    velko::Sprite* optionsLit;
    velko::Sprite* resumeLit;
    velko::Sprite* quitLit;
    velko::Sprite* overQuitLit;
    velko::Sprite* overBackground;
    velko::Sprite* replayLit;
};
inline ZcMenuPictures zcMenuPictures{};

// Destroys the kept sprites and the ships' sprites and score texts. Their
// animations, pictures and fonts belong to the engine's data manager, which
// goes when the game quits: the game's exit runs this first, and a later game
// in the same process makes them anew from its own data.
void zcLevelSpritesFree();

// Every kept sprite, for the tests of the second visit.
int zcKeptSpriteCount();
velko::Sprite* zcKeptSprite(int _index);

#endif
