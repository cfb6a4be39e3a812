/*
 * Runs the vertical level as one state of the game: it loads and releases the level's resources,
 * and each frame takes input, advances the logic and draws according to the current sub-state of
 * play, pause or game over. Input may change the sub-state, and the logic and drawing of the same
 * frame already follow the new one. In play the logic advances the level's modules in a fixed
 * order, unless a boss video is shown. The sub-state, the menus and their selections live in one
 * global record, which other modules reach through the accessors. verticalInit has to run before
 * the first update, and again after verticalExit.
 */
#include "vertical/verticallevel.h"

#include "frontend/buttons.h"
#include "frontend/loading.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "frontend/screensprites.h"
#include "frontend/soundslots.h"
#include "frontend/spritefinished.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "vertical/bossvertical.h"
#include "vertical/dialogvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/hudvertical.h"
#include "vertical/mapvertical.h"
#include "vertical/minibossvertical.h"
#include "vertical/playervertical.h"
#include "vertical/powerups.h"
#include "vertical/shotsvertical.h"
#include "vertical/timelinevertical.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include <string>

namespace {

constexpr int kEscape = 36;
constexpr int kP = 15;
constexpr int kLeft = 71;
constexpr int kRight = 72;
constexpr int kReturn = 58;
constexpr int kSpace = 57;
constexpr int kPadA = 0;
constexpr int kPadStart = 7;
constexpr int kHatY = 7;
constexpr int kPads = 2;
constexpr int kLivesDigits = 6;
constexpr int kPauseButtons = 3;
constexpr int kGameOverButtons = 2;
constexpr float kRestartY = 824.0f;
constexpr float kBossMusicPitch = 1.2f;
constexpr int kDeathVideoPlaying = 2;
constexpr int kDeathVideoDone = 4;

// The values index pauseButtons and kPausePlaces, and pauseSelection holds one of them, so all
// have to keep the same order. GameOverEntry is tied to the game-over buttons in the same way.
enum PauseEntry { Resume = 0, PauseOptions = 1, PauseQuit = 2 };
enum GameOverEntry { Replay = 0, GameOverMenu = 1 };

struct ImageFile {
    const char* key;
    const char* file;
};

constexpr ImageFile kImages[] = {
    {"pause_state", "../data/Sprites/Menu/Pause/Fond.png"},
    {"loose_state", "../data/Sprites/Menu/Gameover/rejouer.png"},
    {"bandeauGameover", "../data/Sprites/Menu/Gameover/bandeau.png"},
    {"retourmenuactif", "../data/Sprites/Menu/Pause/quitterselect.png"},
    {"resumeactif", "../data/Sprites/Menu/Pause/Reprendreselect.png"},
    {"optionspauseactif", "../data/Sprites/Menu/Pause/Optionselect.png"},
    {"rejoueractif", "../data/Sprites/Menu/Gameover/rejouerselect.png"},
};

// Loading takes only the file, while creating a sprite and unloading ask for the name, so the name
// has to be the one under which the loaded animation is known.
struct AnimationFile {
    const char* name;
    const char* file;
};

constexpr AnimationFile kGameOverAppears = {"Gameover_Apparition",
                                            "../data/Animations/Vertical/Gameoveranim/animApparitionGameover.anm"};
constexpr AnimationFile kGameOverLoops = {"Loop_Gameover",
                                          "../data/Animations/Vertical/Gameoveranim/animLoopGameover.anm"};
constexpr float kGameOverX = -25.0f;
constexpr float kGameOverY = 256.0f;
constexpr float kBannerY = 704.0f;

constexpr ButtonPlace kPausePlaces[kPauseButtons] = {
    {138, 733, 507, 96, "resumeactif"},
    {763, 733, 373, 96, "optionspauseactif"},
    {1275, 733, 380, 96, "retourmenuactif"},
};

constexpr ButtonPlace kGameOverPlaces[kGameOverButtons] = {
    {303, 734, 390, 70, "rejoueractif"},
    {1213, 735, 390, 70, "retourmenuactif"},
};

struct VerticalLevel {
    // The timeline reads this too, through verticalGetSubState, and stops its clock on value 1.
    std::uint8_t subState = VerticalPlay;
    MenuButton* pauseButtons[kPauseButtons] = {};
    MenuButton* gameOverButtons[kGameOverButtons] = {};
    std::int8_t pauseSelection = 0;
    std::int8_t gameOverSelection = 0;
    // 1 from a step of the pad's hat until its axis reads 0 again, which keeps a held hat from
    // running through the entries.
    std::uint8_t hatLatch[kPads] = {};
    // Indexed by the number of lives, 0 to 5.
    velko::Sprite* livesDigits[kLivesDigits] = {};
    velko::Sprite* pauseBackground = nullptr;
    velko::Sprite* gameOverBackground = nullptr;
    velko::Sprite* banner = nullptr;
    // Null until gameOverLogic finds the death video done. verticalRestart sets it back to null,
    // so the next game over begins with the appearance animation again.
    velko::Sprite* gameOverSprite = nullptr;
    std::uint8_t playerMode = 0;
};

VerticalLevel g_level;

std::string digitKey(int _n)
{
    return "nombrevie" + std::to_string(_n);
}

// Without a render window the call does nothing.
void setMouseCursorVisible(bool _visible)
{
    if (sf::RenderWindow* window = windowGetRenderWindow())
        window->setMouseCursorVisible(_visible);
}

bool padStart(int _pad)
{
    return joystickIsConnected(_pad) != 0 && joystickGetButtonState(_pad, kPadStart) == 1;
}

bool padA(int _pad)
{
    return joystickGetButtonState(_pad, kPadA) == 1 && joystickIsConnected(_pad) != 0;
}

bool anyPadA()
{
    return padA(0) || padA(1);
}

bool pressed(int _key)
{
    return keyboardGetKey(_key) == 1;
}

// Wraps at both ends. Adding _entries keeps the sum from going negative before the modulo: entry 0
// of 3 stepped by -1 gives (0 - 1 + 3) % 3 = 2, and entry 2 stepped by 1 gives 0.
void stepSelection(std::int8_t& _selection, int _entries, int _direction)
{
    _selection = static_cast<std::int8_t>((_selection + _direction + _entries) % _entries);
}

// The hats of pads 0 and 1: one step per direction and frame, and a pad's
// next step only once its hat has come back to the centre.
void hatSteps(std::int8_t& _selection, int _entries)
{
    // Slot 0 stands for a step back, slot 1 for a step forward. Two pads pushed opposite ways in
    // one frame can both step, which cancels out.
    bool stepped[2] = {false, false};
    for (int pad = 0; pad < kPads; ++pad) {
        const float axis = joystickGetAxis(pad, kHatY);
        if (axis == 0.0f) {
            g_level.hatLatch[pad] = 0;
            continue;
        }
        // Only full deflection counts. A value in between gives direction 0, which neither steps
        // nor releases the latch.
        const int direction = axis == -100.0f ? -1 : axis == 100.0f ? 1 : 0;
        const int slot = direction < 0 ? 0 : 1;
        if (direction == 0 || g_level.hatLatch[pad] != 0 || stepped[slot])
            continue;
        stepSelection(_selection, _entries, direction);
        stepped[slot] = true;
        g_level.hatLatch[pad] = 1;
    }
}

void leaveForMainMenu()
{
    changeState(StateMainMenu, nullptr);
}

void activatePause(int _entry)
{
    switch (_entry) {
    case Resume:
        g_level.subState = VerticalPlay;
        break;
    case PauseOptions:
        setOptionsOverlayOpen(true);
        break;
    case PauseQuit:
        leaveForMainMenu();
        break;
    default:
        break;
    }
}

void activateGameOver(int _entry, VerticalRestartBy _by)
{
    if (_entry == Replay)
        verticalRestart(_by);
    else
        leaveForMainMenu();
}

// The mouse comes first, then the pads, then the keys, and an activation by mouse or pad returns
// so that no second input acts on a menu already left. The hats step before pad A is read, so when
// both arrive in one frame the newly selected entry is activated.
void pauseInput()
{
    setMouseCursorVisible(true);
    if (mouseGetLeftButton() == 1) {
        const velkp::Vector2<float> mouse = mouseGetPosition();
        if (buttonHitTest(g_level.pauseButtons[PauseQuit], mouse)) {
            leaveForMainMenu();
            return;
        }
        if (buttonHitTest(g_level.pauseButtons[PauseOptions], mouse)) {
            setOptionsOverlayOpen(true);
            return;
        }
        if (buttonHitTest(g_level.pauseButtons[Resume], mouse)) {
            g_level.subState = VerticalPlay;
            playMusicSlot(1);
            return;
        }
    }
    hatSteps(g_level.pauseSelection, kPauseButtons);
    if (anyPadA()) {
        activatePause(g_level.pauseSelection);
        return;
    }
    if (pressed(kLeft))
        stepSelection(g_level.pauseSelection, kPauseButtons, -1);
    if (pressed(kRight))
        stepSelection(g_level.pauseSelection, kPauseButtons, 1);
    if (pressed(kReturn) || pressed(kSpace))
        activatePause(g_level.pauseSelection);
}

// Escape and P leave for the main menu whatever the state of the death video. Pad A is read before
// the hats here, so it activates the entry that was selected in the frame before.
void gameOverInput()
{
    setMouseCursorVisible(true);
    if (pressed(kEscape) || pressed(kP)) {
        leaveForMainMenu();
        return;
    }
    if (anyPadA()) {
        activateGameOver(g_level.gameOverSelection, VerticalRestartBy::Pad);
        return;
    }
    hatSteps(g_level.gameOverSelection, kGameOverButtons);
    if (mouseGetLeftButton() == 1) {
        const velkp::Vector2<float> mouse = mouseGetPosition();
        if (buttonHitTest(g_level.gameOverButtons[GameOverMenu], mouse)) {
            // Puts the death video back into the state that verticalExit also sets, so that it can
            // play again at a later game over.
            deathVideoSetState(1);
            leaveForMainMenu();
            return;
        }
        if (buttonHitTest(g_level.gameOverButtons[Replay], mouse)) {
            deathVideoSetState(1);
            verticalRestart(VerticalRestartBy::Mouse);
            return;
        }
    }
    if (pressed(kLeft))
        stepSelection(g_level.gameOverSelection, kGameOverButtons, -1);
    if (pressed(kRight))
        stepSelection(g_level.gameOverSelection, kGameOverButtons, 1);
    // The keys wait for the end of the death video, so Return or Space hit while it plays does not
    // pick an entry that is not on screen yet.
    if ((pressed(kReturn) || pressed(kSpace)) && deathVideoGetState() == kDeathVideoDone)
        activateGameOver(g_level.gameOverSelection, VerticalRestartBy::Keyboard);
}

// The buttons under the mouse; the last one found becomes the selection,
// which is then shown active.
void hoverButtons(MenuButton* const* _buttons, int _count, std::int8_t& _selection)
{
    for (int i = 0; i < _count; ++i)
        if (buttonHitTestAtMouse(_buttons[i]))
            _selection = static_cast<std::int8_t>(i);
    // The selection is used as an index without a check. That holds because stepSelection and the
    // loop above both stay within the entries.
    if (_buttons[_selection] != nullptr)
        _buttons[_selection]->active = 1;
}

int lives()
{
    return getVerticalLives();
}

// Null for a count outside 0 to 5, for example 6 lives, so a caller that uses the sprite directly
// has to test it first.
velko::Sprite* livesDigit()
{
    const int n = lives();
    return n >= 0 && n < kLivesDigits ? g_level.livesDigits[n] : nullptr;
}

// A boss video freezes everything in the first block, timeline events included, while the music
// pitch is still set. Each player's next pointer is read after its callback, so a callback must
// not free its own player.
void playLogic()
{
    if (bossVideoPlayingFlag() == 0) {
        shotsUpdate();
        for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
            if (player->active == 1)
                player->updateCallback(player);
        mapVerticalUpdate();
        g1aUpdate();
        verticalTimelineUpdate();
        dialogVerticalUpdate();
        powerUpsUpdate();
        if (velko::Sprite* digit = livesDigit()) {
            const velkp::Vector2<int> size = windowGetSize();
            const float height = spriteGetScaledSize(digit).getY();
            // Centred across the window and set 10 below the point where half the digit's height
            // meets the lower edge: a window 1080 high and a digit 100 high give 1080 - 50 + 10 =
            // 1040.
            spriteSetPosition(digit, static_cast<float>(size.getX()) / 2.0f,
                              static_cast<float>(size.getY()) - height / 2.0f + 10.0f);
        }
    }
    if (bossIsActive())
        setMusicSlotPitch(1, kBossMusicPitch);
}

// Until the death video is done, only the video advances and the buttons do not react to hovering.
// After that the first call creates the appearance animation, and later calls find the sprite and
// go on from there.
void gameOverLogic()
{
    if (deathVideoGetState() != kDeathVideoDone) {
        deathVideoUpdate();
        return;
    }
    if (g_level.gameOverSprite == nullptr) {
        g_level.gameOverSprite = spriteCreateFromAnimation(kGameOverAppears.name);
        spriteSetPosition(g_level.gameOverSprite, kGameOverX, kGameOverY);
    }
    // The appearance gives way to the loop animation, placed at the same point. Should the loop
    // report its own end, it is created anew in the same way.
    if (spriteAnimationFinished(g_level.gameOverSprite)) {
        spriteDestroy(g_level.gameOverSprite);
        g_level.gameOverSprite = spriteCreateFromAnimation(kGameOverLoops.name);
        spriteSetPosition(g_level.gameOverSprite, kGameOverX, kGameOverY);
    }
    hoverButtons(g_level.gameOverButtons, kGameOverButtons, g_level.gameOverSelection);
}

// Drawn from back to front: the map first, the dialogue and the lives digit last. Moving a call
// changes what covers what.
void levelPictureDraw()
{
    mapVerticalDraw();
    bossesDraw();
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        if (player->active == 1)
            player->drawCallback(player);
    miniBossShadowDraw();
    shotsDraw();
    enemiesDraw();
    powerUpsDraw();
    // Brings playerMode in line with the player list once for each picture drawn.
    verticalUpdatePlayerMode();
    explosionsDraw();
    dialogVerticalDraw();
    screenSpriteDraw(livesDigit());
}

void playDraw()
{
    if (bossVideoPlayingFlag() != 0) {
        // Repeated in each frame of the video, because leaving the pause may have started the
        // music again.
        stopMusicSlot(1);
        bossVideoUpdate();
        // The level stays shown until the video's first picture is decoded.
        if (bossVideoAwaitsPicture())
            levelPictureDraw();
        return;
    }
    levelPictureDraw();
}

// While the death video plays, it takes the whole picture and the menu is not drawn. verticalLogic
// has run before in the same frame, so the state read here is the one it left.
void gameOverDraw()
{
    if (deathVideoGetState() == kDeathVideoPlaying) {
        // The level stays shown until the video's first picture is decoded.
        if (deathVideoHasPicture())
            deathVideoDraw();
        else
            levelPictureDraw();
        return;
    }
    screenSpriteDraw(g_level.gameOverBackground);
    screenSpriteDraw(g_level.banner);
    screenSpriteDraw(g_level.gameOverSprite);
    for (MenuButton* button : g_level.gameOverButtons)
        buttonDraw(button);
}

// The images and animations come first, since the buttons and sprites below are created from their
// keys.
void loadLevel()
{
    for (const ImageFile& image : kImages)
        imageLoad(image.key, image.file, "");
    animationLoad(kGameOverAppears.file, "");
    animationLoad(kGameOverLoops.file, "");
    for (int i = 0; i < kGameOverButtons; ++i)
        g_level.gameOverButtons[i] = buttonCreateAt(kGameOverPlaces[i]);
    // Life count 3 gets the key nombrevie3 and the picture frame3.png. verticalExit builds the
    // same keys to unload them.
    for (int n = 0; n < kLivesDigits; ++n) {
        const std::string key = digitKey(n);
        imageLoad(key.c_str(), ("../data/animation/HUD/Score/frame" + std::to_string(n) + ".png").c_str(), "General");
        g_level.livesDigits[n] = screenSpriteCentred(key.c_str());
    }
    for (int i = 0; i < kPauseButtons; ++i)
        g_level.pauseButtons[i] = buttonCreateAt(kPausePlaces[i]);
    g_level.pauseBackground = screenSpritePlaced("pause_state", 0.0f, 0.0f);
    g_level.gameOverBackground = screenSpritePlaced("loose_state", 0.0f, 0.0f);
    g_level.banner = screenSpritePlaced("bandeauGameover", 0.0f, kBannerY);

    playersVerticalLoad();
    shotsLoad();
    mapVerticalLoad();
    g1aLoad();
    powerUpsLoad();
    dialogVerticalLoad();
}

} // namespace

std::uint8_t verticalGetSubState()
{
    return g_level.subState;
}

void verticalSetSubState(std::uint8_t _subState)
{
    g_level.subState = _subState;
}

std::uint8_t verticalGetPlayerMode()
{
    return g_level.playerMode;
}

// Anything but exactly one player gives mode 2, an empty list included.
void verticalUpdatePlayerMode()
{
    g_level.playerMode = verticalPlayerCount() == 1 ? 1 : 2;
}

std::int8_t verticalGetPauseSelection()
{
    return g_level.pauseSelection;
}

std::int8_t verticalGetGameOverSelection()
{
    return g_level.gameOverSelection;
}

// False while there is no game-over sprite, that is before the death video is done and again after
// a restart.
bool verticalGameOverSpritePlays(const char* _animation)
{
    if (g_level.gameOverSprite == nullptr || g_level.gameOverSprite->getAnimation() == nullptr)
        return false;
    return g_level.gameOverSprite->getAnimation()->getName() == _animation;
}

// The boss video flag has to be 0, or playLogic would skip the level. The timeline starts only
// after loading, so that loading time does not count on its clock.
void verticalInit()
{
    loadingScreenBegin();
    loadLevel();
    bossVideoPlayingFlag() = 0;
    verticalLevelDoneFlag() = 0;
    loadingScreenEnd();

    verticalTimelineStart();
    playMusicSlot(1);
    g_level.subState = VerticalPlay;
    g_level.playerMode = static_cast<std::uint8_t>(verticalPlayerCount());
    g_level.gameOverSelection = 0;
    g_level.pauseSelection = 0;
    g_level.hatLatch[0] = g_level.hatLatch[1] = 0;
    setMouseCursorVisible(false);
}

// While the options overlay is open the level gets no input, so a click there does not also press
// a pause button. The overlay is asked about a second time because verticalInput may just have
// opened it; the options then run in the same frame.
void verticalUpdate()
{
    if (!isOptionsOverlayOpen())
        verticalInput();
    verticalLogic();
    verticalDraw();
    if (isOptionsOverlayOpen())
        optionsUpdate();
}

// The same keys and the pads' Start button open and close the pause. The sub-state is read again
// afterwards, so the pause menu already takes input in the frame that opened it. In game over
// these keys are left to gameOverInput.
void verticalInput()
{
    if (g_level.subState == VerticalPlay) {
        setMouseCursorVisible(false);
        playersVerticalInput();
    }
    if (g_level.subState == VerticalPlay || g_level.subState == VerticalPause) {
        if (pressed(kEscape) || pressed(kP) || padStart(0) || padStart(1)) {
            if (g_level.subState == VerticalPlay) {
                // Marks the moment the pause begins, from which the timeline works out how much
                // time to leave out of its clock.
                verticalTimelineMarkPause();
                g_level.subState = VerticalPause;
                pauseMusicSlot(1);
            } else {
                g_level.subState = VerticalPlay;
                playMusicSlot(1);
            }
        }
    }
    if (g_level.subState == VerticalPause)
        pauseInput();
    else if (g_level.subState == VerticalGameOver)
        gameOverInput();
}

void verticalLogic()
{
    switch (g_level.subState) {
    case VerticalPlay:
        playLogic();
        break;
    case VerticalPause:
        // The timeline is updated in the pause as well, so that its paused time keeps growing;
        // otherwise the pause would count as level time on return.
        verticalTimelineUpdate();
        hoverButtons(g_level.pauseButtons, kPauseButtons, g_level.pauseSelection);
        if (isOptionsOverlayOpen())
            optionsPushVolumes();
        break;
    case VerticalGameOver:
        gameOverLogic();
        break;
    default:
        break;
    }
}

void verticalDraw()
{
    switch (g_level.subState) {
    case VerticalPlay:
        playDraw();
        break;
    case VerticalPause:
        screenSpriteDraw(g_level.pauseBackground);
        for (MenuButton* button : g_level.pauseButtons)
            buttonDraw(button);
        break;
    case VerticalGameOver:
        gameOverDraw();
        break;
    default:
        break;
    }
    // Reached from every sub-state, since the cases only break out of the switch.
    stateEndOfFrame(StateVertical);
}

// Starts over without reloading the whole level. The timeline is emptied and started again, the
// old players and shots are dropped, and new players are made from the player slots. A restart by
// keyboard rebuilds the dialogue, any other one the power-ups.
void verticalRestart(VerticalRestartBy _by)
{
    g_level.subState = VerticalPlay;
    playMusicSlot(1);
    g1aReset();
    verticalTimelineFree();
    if (_by != VerticalRestartBy::Keyboard) {
        powerUpsFree();
        powerUpsLoad();
    } else {
        dialogVerticalFree();
        dialogVerticalLoad();
    }
    verticalTimelineStart();
    playersVerticalClear();
    playerShotsClear();
    enemyShotsClear();
    if (g_level.gameOverSprite != nullptr) {
        spriteDestroy(g_level.gameOverSprite);
        g_level.gameOverSprite = nullptr;
    }
    const int width = screenTargetWidth();
    const int slots = playerSlotCount();
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
        // Centre of the slot's column, with the screen split evenly among the slots. At width 1920
        // with two slots, index 1 gives 960 - 480 = 480 and index 2 gives 1920 - 480 = 1440; a
        // single slot with index 1 gives 960.
        const float x = static_cast<float>((width / slots) * playerSlotIndex(slot) - width / (2 * slots));
        playerVerticalCreate(slot, velkp::Vector2<float>(x, kRestartY));
    }
    // Runs after the creation loop, because each HUD is made for a player of the new list.
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        player->hud = hudVerticalCreate(player);
}

// Gives back what verticalInit loaded and what play has added since. The players are freed before
// the HUD images are unloaded, and the menu buttons are released before the images they were
// created with.
void verticalExit()
{
    // Left through the pause menu while its boss video played.
    bossVideoAbandon();
    playersVerticalFree();
    hudVerticalImagesUnload();
    shotsFree();
    g1aFree();
    rumbleStopAll();
    stopMusicSlot(1);
    verticalTimelineFree();
    powerUpsFree();
    dialogVerticalFree();
    for (MenuButton*& button : g_level.pauseButtons)
        screenButtonRelease(button);
    for (MenuButton*& button : g_level.gameOverButtons)
        screenButtonRelease(button);
    for (const ImageFile& image : kImages)
        imageUnload(image.key);
    animationUnload(kGameOverAppears.name);
    animationUnload(kGameOverLoops.name);
    for (int n = 0; n < kLivesDigits; ++n) {
        // Each digit's sprite goes before the image it was created from.
        screenSpriteDestroy(g_level.livesDigits[n]);
        imageUnload(digitKey(n).c_str());
    }
    screenSpriteDestroy(g_level.pauseBackground);
    screenSpriteDestroy(g_level.gameOverBackground);
    screenSpriteDestroy(g_level.banner);
    screenSpriteDestroy(g_level.gameOverSprite);
    mapVerticalFree();
    // A later visit plays the death video again.
    if (deathVideoGetVideo() != nullptr)
        deathVideoFree();
    deathVideoSetState(1);
    loadingScreenFree();
    // Play hides the cursor, so it is shown again for whatever state follows.
    setMouseCursorVisible(true);
}
