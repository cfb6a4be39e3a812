// State 8: the third level's handlers, its frame, menus, restart and respawn.
#include "third/zcframe.h"

#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/optionsfile.h"
#include "frontend/optionsoverlay.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "third/zcchoices.h"
#include "third/zcdraw.h"
#include "third/zclevel.h"
#include "third/zcobjectstep.h"
#include "third/zcresources.h"
#include "third/zcshots.h"
#include "third/zcsounds.h"
#include "third/zcvideos.h"
#include "third/zcworld.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

namespace {

constexpr int kEscape = 36;
constexpr int kPadStart = 7;
// The counter must exceed this, so after one accepted press the next can count 51 frames later at
// the earliest. It starts at 50, which lets a press through on the very first frame.
constexpr int kPauseDebounce = 50;
// The slow-motion counter's frame that runs no gameplay step.
constexpr int kSlowMotionEnd = 251;

// A menu button: its click box (bounds included) and where its highlight goes.
struct MenuBox {
    int left;
    int right;
    int top;
    int bottom;
    float highlightX;
    float highlightY;
};

// The values index the box tables, and the highlight arrays in the draw functions follow the same
// order. A button added or moved here has to change in all three.
enum PauseButton { PauseResume = 0, PauseOptions = 1, PauseQuit = 2 };
enum OverButton { OverReplay = 0, OverQuit = 1 };

// Each highlight starts one pixel left of and above its click box, as 139, 733 does for the box at
// 140, 734.
constexpr MenuBox kPauseBoxes[3] = {
    {140, 645, 734, 795, 139.0f, 733.0f},
    {765, 1143, 734, 795, 764.0f, 733.0f},
    {1276, 1647, 734, 795, 1275.0f, 733.0f},
};
constexpr MenuBox kOverBoxes[2] = {
    {304, 692, 734, 795, 303.0f, 733.0f},
    {1214, 1585, 734, 795, 1213.0f, 733.0f},
};

// Points by object type; every other type gives none.
struct TypeScore {
    int type;
    int points;
};
constexpr TypeScore kScores[] = {
    {ZcScroller, 10}, {ZcShooter, 30}, {ZcMiniBoss, 150}, {ZcSwarm, 5}, {ZcBoss, 200}, {ZcDiver, 40}, {ZcDust, 5},
};

// Written once at the start of zcFrame, so the click test and the highlights of a frame work from
// the same point.
int g_mouseX = 0;
int g_mouseY = 0;

bool inside(const MenuBox& _box, int _x, int _y)
{
    return _x >= _box.left && _x <= _box.right && _y >= _box.top && _y <= _box.bottom;
}

bool padButtonDown(int _pad, int _button)
{
    return joystickGetButtonState(_pad, _button) >= 1;
}

void place(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite != nullptr)
        spriteSetPosition(_sprite, _x, _y);
}

void draw(velko::Sprite* _sprite)
{
    if (_sprite != nullptr)
        windowDraw(_sprite);
}

void leaveToMainMenu()
{
    // 13 is the value at program start, and zcRestart leaves it alone. With the old step kept, the
    // next game would take up the wave abandoned here.
    zcWaveStep = 13;
    zcMusicsStop();
    changeState(StateMainMenu, mainMenuInit);
}

bool pauseKeyPressed()
{
    // The second pad counts only in a two-player game. A held key answers true on every frame,
    // which is why pauseKey needs the debounce counter.
    return keyboardGetKey(kEscape) == 1 || padButtonDown(0, kPadStart) ||
        (padButtonDown(1, kPadStart) && zcTwoPlayers == 1);
}

void pauseKey()
{
    if (!pauseKeyPressed() || zcPauseDebounce <= kPauseDebounce)
        return;
    // The overlay is tested before the plain pause, so one press closes the overlay and leaves the
    // pause menu up; a second press is needed to resume. In the game over state a press changes
    // nothing but the counter.
    if (zcSubState == 1 && zcOptionsOpen == 1) {
        // The overlay closes at once; what it changed is kept.
        setOptionsOverlayOpen(false);
        optionsFileWrite();
        zcOptionsOpen = 0;
    } else if (zcSubState == 1) {
        zcSubState = 0;
    } else if (zcSubState == 0) {
        zcSubState = 1;
    }
    zcPauseDebounce = 0;
}

// The ship's type gives its shadow.
void newShadow(ZcShip& _ship)
{
    // Type 0, the heavy ship, gets ZC_OMBRE_LOURD. zcReplaceSprite destroys the previous shadow,
    // so repeated restarts do not pile up sprites.
    zcReplaceSprite(_ship.shadowSprite, spriteCreateFromImage(_ship.shipType != 0 ? "ZC_ImageShadow" : "ZC_OMBRE_LOURD"));
}

// The next frame makes the text again.
void zcDropScoreText(ZcShip& _ship)
{
    textDestroy(_ship.scoreText);
    // The drawing skips a null text; without this it would use the destroyed one.
    _ship.scoreText = nullptr;
}

// Shared by the restart and the respawn. Score, lives and ship type are left out because a death
// must not reset them.
void startValues(ZcShip& _ship)
{
    _ship.spawnTimer = 60;
    _ship.health = 6;
    _ship.hasDrones = 0;
    _ship.homing = 800;
    _ship.respawnSpare = 0;
}

} // namespace

int zcMouseX()
{
    return g_mouseX;
}

int zcMouseY()
{
    return g_mouseY;
}

void zcInit()
{
    const std::uint8_t mode = getGameMode();
    // In any other game mode nothing is loaded and the level state stays as it was.
    if (mode != 0 && mode != 1)
        return;
    loadingScreenBegin();
    // zcRestart creates the ship shadows from named images, so the resources are loaded before it.
    zcLoadResources();
    zcRestart();
    zcSoundsLoad();
    zcHelpStep = 0;
    zcDialoguesLoad();
    loadingScreenEnd();
}

void zcUpdate()
{
    zcFrame();
}

// Nothing of the level is released (its resources stay loaded until quit)
// but a video still playing, whose threads must end before the engine goes;
// a next game's level starts with none playing.
void zcExit()
{
    (void)getGameMode();
    zcVideoFree();
    // zcFrame and zcDraw both take a kind other than 0 to mean that a video is running, so it is
    // cleared together with the video.
    zcVideoKind = 0;
}

// One frame runs either a video step alone or the play steps, followed by the pause key, the
// options and the menus. zcSubState is read again at each stage because an earlier one can change
// it.
void zcFrame()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    g_mouseX = static_cast<int>(mouse.getX());
    g_mouseY = static_cast<int>(mouse.getY());
    // Counted before the video return, so the debounce also runs down during videos, pauses and
    // the game over menu.
    zcPauseDebounce += 1;

    if (zcVideoKind != 0) {
        // The step answers the kind for the next frame; once it is 0, the level goes on from
        // there.
        zcVideoKind = zcVideoStep(zcVideoKind);
        return;
    }
    if (zcSubState == 0)
        zcWorldUpdate();
    if (zcSubState == 0) {
        // After the boss's death: half rate up to 250, one frame without at 251.
        if ((zcSlowMotionCounter < kSlowMotionEnd && zcSlowMotionCounter % 2 == 0) ||
            zcSlowMotionCounter > kSlowMotionEnd) {
            zcShipsAndShotsUpdate();
            zcObjectsUpdate();
        }
        // Counted only during play, so a pause freezes the slow motion. After zcRestart sets 251,
        // one frame passes without a gameplay step, and from 252 on every frame has one.
        zcSlowMotionCounter += 1;
    }
    // Taken after the play steps and right before the key, so it does not mistake their changes
    // for the end of a pause.
    const int before = zcSubState;
    pauseKey();
    if (zcOptionsOpen == 1) {
        optionsUpdate();
        // The overlay lowers its flag when it has closed itself.
        if (!isOptionsOverlayOpen())
            zcOptionsOpen = 0;
    }
    const bool click = mouseGetLeftButton() == 1;
    // The pause its key ended this frame: the world did not draw it.
    if (before == 1 && zcSubState == 0)
        zcDraw();
    if (zcSubState == 1) {
        // The menu is drawn before its click is handled, so a click on resume still leaves this
        // frame with a picture and play starts on the next.
        zcDraw();
        if (click)
            zcPauseMenuClick(g_mouseX, g_mouseY);
    }
    if (zcSubState == 2) {
        zcDraw();
        if (click)
            zcGameOverMenuClick(g_mouseX, g_mouseY);
    }
}

void zcPauseMenuClick(int _x, int _y)
{
    // With the overlay open, a click is meant for it and must not reach the buttons underneath.
    if (zcOptionsOpen != 0)
        return;
    if (inside(kPauseBoxes[PauseResume], _x, _y)) {
        zcSubState = 0;
    } else if (inside(kPauseBoxes[PauseOptions], _x, _y)) {
        zcOptionsOpen = 1;
        setOptionsOverlayOpen(true);
    } else if (inside(kPauseBoxes[PauseQuit], _x, _y)) {
        leaveToMainMenu();
    }
}

void zcGameOverMenuClick(int _x, int _y)
{
    if (inside(kOverBoxes[OverReplay], _x, _y)) {
        // Set before zcRestart, which would otherwise move on from the interrupted step. Replaying
        // after a game over therefore starts over.
        zcWaveStep = 13;
        zcRestart();
    } else if (inside(kOverBoxes[OverQuit], _x, _y)) {
        leaveToMainMenu();
    }
}

void zcPauseMenuDraw()
{
    draw(zcMenuPictures.pauseBackground);
    velko::Sprite* const highlights[3] = {zcMenuPictures.resumeLit, zcMenuPictures.optionsLit, zcMenuPictures.quitLit};
    for (int i = 0; i < 3; ++i)
        if (inside(kPauseBoxes[i], g_mouseX, g_mouseY)) {
            place(highlights[i], kPauseBoxes[i].highlightX, kPauseBoxes[i].highlightY);
            draw(highlights[i]);
        }
}

void zcGameOverMenuDraw()
{
    draw(zcMenuPictures.overBackground);
    velko::Sprite* const highlights[2] = {zcMenuPictures.replayLit, zcMenuPictures.overQuitLit};
    for (int i = 0; i < 2; ++i)
        if (inside(kOverBoxes[i], g_mouseX, g_mouseY)) {
            place(highlights[i], kOverBoxes[i].highlightX, kOverBoxes[i].highlightY);
            draw(highlights[i]);
        }
}

// z is added to the screen height of the ship and what flies with it, so a deeper ship appears
// lower. The shadows leave it out of their height.
void zcShipPlaceSprites(ZcShip& _ship, float _shipDx, float _shipDy, float _droneShadow2Dy)
{
    const float x = _ship.x;
    const float y = _ship.y;
    const float z = _ship.z;
    place(_ship.spawnSprite, x - 64.0f, y - 64.0f + z);
    place(_ship.shipSprite, x + _shipDx, y + z + _shipDy);
    // The shadow slides left as the ship sinks: at z 0 it stands at x - 42, at z 30 at x - 52.
    place(_ship.shadowSprite, x - 42.0f - z / 3.0f, y + 10.0f);
    place(_ship.droneSprite1, x - 96.0f, y - 64.0f + z);
    place(_ship.droneSprite2, x + 85.0f, y + 85.0f + z);
    place(_ship.droneShadow1, x - 96.0f, y - 64.0f);
    place(_ship.droneShadow2, x + 85.0f, y + _droneShadow2Dy);
    // Drawn before the ship's first step: they stand by the ship from its first frame.
    place(_ship.labelSprite, x - 29.0f, y + 28.0f + z);
    place(_ship.gaugeSprite, x - 110.0f, y - 35.0f + z);
}

// Besides the ships and lists, this moves zcWaveStep: 3 becomes 4, -1 becomes 1 and -2 becomes 6,
// while 5 and 13 stay. A caller that wants a fresh game sets 13 first.
void zcRestart()
{
    zcTwoPlayers = zcCoopSelected;
    zcSubState = 0;
    zcAutopilot = 0;
    // No slow motion left over from a boss's death.
    zcSlowMotionCounter = kSlowMotionEnd;
    zcHelpTimer = 0;

    zcShip1.shipType = zcShipTypeP1;
    zcShip2.shipType = zcShipTypeP2;
    newShadow(zcShip1);
    newShadow(zcShip2);

    // Removing the head makes zcObjectList point to the next node, which is what ends the loop.
    while (zcObjectList != nullptr)
        zcObjectRemove(zcObjectList);
    zcBossHeadOpen = 0;
    while (zcShotList != nullptr)
        zcShotRemove(zcShotList);
    zcBossFlameOn = 0;
    zcHelpStep = 0;

    // The wave that was running comes again; the fights start over.
    if (zcWaveStep >= 1 && zcWaveStep <= 9 && zcWaveStep != 5)
        zcWaveStep += 1;
    else if (zcWaveStep == -1)
        zcWaveStep = 1;
    else if (zcWaveStep == -2)
        zcWaveStep = 6;

    zcShip1.x = 64.0f;
    zcShip1.y = 952.0f;
    zcShip1.spawning = 1;
    // Player 1's ship picture is shifted by three times its current loop offset; player 2's is
    // placed without one.
    zcShipPlaceSprites(zcShip1, 3.0f * static_cast<float>(zcLoopDx[0]), 3.0f * static_cast<float>(zcLoopDy[0]), 85.0f);
    zcScorePanelOffset1 = 1.0f;
    zcShip1.score = 0.0f;
    zcDropScoreText(zcShip1);
    zcShownScore1 = 0.0f;
    zcBossKills = 0;
    // Only zcShip1's counter is set, since both players draw on it.
    zcShip1.lives = 3;
    startValues(zcShip1);
    // This point lies beyond the 1920 by 1080 view, so the rail shadow is out of sight until it is
    // moved.
    zcRailShadowX = 3700;
    zcRailShadowY = 2500;
    zcBossFlameOn = 0;

    zcScorePanelOffset2 = 1.0f;
    zcShip2.score = 0.0f;
    zcDropScoreText(zcShip2);
    zcShownScore2 = 0.0f;
    zcShip2.x = 64.0f;
    zcShip2.y = 800.0f;
    zcShip2.spawning = 1;
    zcShipPlaceSprites(zcShip2, 0.0f, 0.0f, 115.0f);
    startValues(zcShip2);
}

void zcShipRespawn(int _player)
{
    if (_player != 1 && _player != 2)
        return;
    ZcShip& ship = _player == 1 ? zcShip1 : zcShip2;
    zcReplaceSprite(ship.explosionSprite, spriteCreateFromAnimation("Anim_explo_zc_perso"));
    // Placed before the ship's position is reset; after that the explosion would show at the start
    // point instead of where the ship died.
    place(ship.explosionSprite, ship.x - 120.0f, ship.y - 240.0f);
    ship.x = 64.0f;
    ship.y = _player == 1 ? 952.0f : 800.0f;
    ship.spawning = 1;
    // The sprites do not follow x and y by themselves, so they are placed again for the start
    // position.
    zcShipPlaceSprites(ship, 0.0f, 0.0f, _player == 1 ? 85.0f : 115.0f);
    // One counter for both players, never below 0.
    if (zcShip1.lives > 0)
        zcShip1.lives -= 1;
    startValues(ship);
}

int zcScoreOf(int _type)
{
    for (const TypeScore& entry : kScores)
        if (entry.type == _type)
            return entry.points;
    return 0;
}

void zcAddScore(int _player, const ZcObject* _node)
{
    // A null object or another player number adds nothing. The type is read from the node, so the
    // points have to be added before zcObjectRemove frees it.
    if (_node == nullptr || (_player != 1 && _player != 2))
        return;
    ZcShip& ship = _player == 1 ? zcShip1 : zcShip2;
    ship.score += static_cast<float>(zcScoreOf(_node->type));
}
