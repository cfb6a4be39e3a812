#ifndef GAME_FRONTEND_OPTIONSOVERLAY_H
#define GAME_FRONTEND_OPTIONSOVERLAY_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The options overlay: a zooming panel that a screen draws over its own
// picture while the overlay flag is up.

enum OptionsSlot {
    OptionsBackground = 0,
    OptionsTitle = 1,
    OptionsDifficultyLabel = 2,
    OptionsEasy = 3,
    OptionsNormal = 4,
    OptionsHard = 5,
    OptionsEffectsLabel = 6,
    OptionsMusicLabel = 7,
    OptionsResetScore = 8,
    OptionsResetAll = 9,
    OptionsBack = 10,
    OptionsMusicBar = 11,
    OptionsMusicMinus = 12,
    OptionsMusicPlus = 13,
    OptionsMusicKnob = 14,
    OptionsEffectsBar = 15,
    OptionsEffectsMinus = 16,
    OptionsEffectsPlus = 17,
    OptionsEffectsKnob = 18,
    OptionsSlotCount = 19
};

enum OptionsPhase {
    OptionsPhaseReset = 0,
    OptionsPhaseGrowing = 1,
    OptionsPhaseOpen = 2,
    OptionsPhaseShrinking = 3,
    OptionsPhaseSaving = 4
};

struct OptionsScreen {
    velko::Sprite* slots[OptionsSlotCount];
    std::int32_t phase;
    // The zoom factor, 0.2 to 0.8.
    float scale;
};

enum OptionsBox {
    OptionsBoxBack = 0,
    OptionsBoxEasy = 1,
    OptionsBoxNormal = 2,
    OptionsBoxHard = 3,
    OptionsBoxMusicPlus = 4,
    OptionsBoxEffectsPlus = 5,
    OptionsBoxMusicMinus = 6,
    OptionsBoxEffectsMinus = 7,
    OptionsBoxResetScore = 8,
    OptionsBoxResetAll = 9,
    OptionsBoxCount = 10
};

// A button's rectangle in mouse coordinates; hover is 1 while the input
// step has given the button its lit image.
struct OptionsHitBox {
    std::int32_t x;
    std::int32_t y;
    std::int32_t w;
    std::int32_t h;
    std::int32_t hover;
};

// The overlay flag: up while the overlay is drawn over a screen.
bool isOptionsOverlayOpen();
void setOptionsOverlayOpen(bool _open);

// What a screen under the open overlay does every frame: the options'
// volumes (x 100) to the menu music, effect slot 0 and the stored volumes.
void optionsPushVolumes();

// The steps of optionsUpdate, in its order.
void optionsAnimate();
void optionsHitBoxesUpdate();
void optionsInput();
void optionsOverlayDraw();

// Read access for the screens and the tests.
const OptionsScreen& optionsScreen();
const OptionsHitBox& optionsHitBox(int _box);
bool optionsScoreResetDone();
bool optionsAllResetDone();

#endif
