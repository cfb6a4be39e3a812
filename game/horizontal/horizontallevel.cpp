#include "horizontal/horizontallevel.h"

#include "frontend/buttons.h"
#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "frontend/soundslots.h"
#include "frontend/spritefinished.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/editortimeline.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/hudhorizontal.h"
#include "horizontal/leveleditor.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelsprites.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"
#include "vertical/powerups.h"

#include "velko/core/sfmlmanager.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"

#include <SFML/Graphics/RenderWindow.hpp>

namespace {

constexpr int kEscape = 36;
constexpr int kP = 15;
constexpr int kLevelMusic = 1;
constexpr int kReactorSound = 3;

enum MenuButtonIndex { ButtonResume = 0, ButtonOptions, ButtonQuit, ButtonReplay, ButtonMainMenu, ButtonCount };

constexpr ButtonPlace kButtons[ButtonCount] = {
    {138, 733, 507, 96, "resumeactif"},     {763, 733, 373, 96, "optionspauseactif"},
    {1275, 733, 380, 96, "retourmenuactif"}, {303, 734, 390, 70, "rejoueractif"},
    {1213, 735, 390, 70, "retourmenuactif"},
};

struct MenuImage {
    const char* key;
    const char* file;
};
constexpr MenuImage kMenuImages[] = {
    {"pause_state", "../data/Sprites/Menu/Pause/Fond.png"},
    {"loose_state", "../data/Sprites/Menu/Gameover/rejouer.png"},
    {"bandeauGameover", "../data/Sprites/Menu/Gameover/bandeau.png"},
    {"retourmenuactif", "../data/Sprites/Menu/Pause/quitterselect.png"},
    {"resumeactif", "../data/Sprites/Menu/Pause/Reprendreselect.png"},
    {"optionspauseactif", "../data/Sprites/Menu/Pause/Optionselect.png"},
    {"rejoueractif", "../data/Sprites/Menu/Gameover/rejouerselect.png"},
};
constexpr const char* kMenuAnimations[] = {
    "../data/Animations/Vertical/Gameoveranim/animApparitionGameover.anm",
    "../data/Animations/Vertical/Gameoveranim/animLoopGameover.anm",
};
constexpr const char* kUnloadedImages[] = {"loose_state",  "pause_state",  "retourmenuactif",
                                           "resumeactif", "rejoueractif", "optionspauseactif"};
constexpr float kBannerY = 704.0f;
constexpr float kGameOverTitleX = -25.0f;
constexpr float kGameOverTitleY = 256.0f;

struct HorizontalMenus {
    velko::Sprite* pause;
    velko::Sprite* gameOver;
    velko::Sprite* banner;
    velko::Sprite* gameOverTitle;
    MenuButton* buttons[ButtonCount];
};

std::uint8_t g_subState = HorizontalPlay;
HorizontalMenus g_menus{};

bool storyOrArcade()
{
    const std::uint8_t mode = getGameMode();
    return mode == 0 || mode == 1;
}

constexpr std::uint8_t kEditorMode = 2;

bool editorMode()
{
    return getGameMode() == kEditorMode;
}

void editorInput()
{
    if (editorHelpShown()) {
        editorHelpClose();
    } else if (getTimelineMode() != 1) {
        editorUpdate();
        editorKeys();
    } else {
        timelineUpdate();
        timelineKeys();
    }
}

bool pressed(int _key)
{
    return keyboardGetKey(_key) == 1;
}

void showMouseCursor()
{
    if (sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow())
        window->setMouseCursorVisible(true);
}

void destroySprite(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

bool hit(int _button, velkp::Vector2<float> _point)
{
    return buttonHitTest(g_menus.buttons[_button], _point) != 0;
}

void stopLevelSounds()
{
    stopMusicSlot(kLevelMusic);
    stopSoundSlot(kReactorSound);
    rumbleStopAll();
}

void pauseInput()
{
    stopLevelSounds();
    if (mouseGetLeftButton() != 1)
        return;
    const velkp::Vector2<float> mouse = mouseGetPosition();
    if (hit(ButtonQuit, mouse)) {
        changeState(StateMainMenu, mainMenuInit);
        stopMusicSlot(kLevelMusic);
    } else if (hit(ButtonResume, mouse)) {
        g_subState = HorizontalPlay;
        playMusicSlot(kLevelMusic);
        playSoundSlot(kReactorSound);
    } else if (hit(ButtonOptions, mouse)) {
        setOptionsOverlayOpen(true);
        pauseMusicSlot(kLevelMusic);
    }
}

void gameOverInput()
{
    stopLevelSounds();
    if (pressed(kEscape)) {
        changeState(StateMainMenu, mainMenuInit);
        return;
    }
    if (mouseGetLeftButton() != 1)
        return;
    const velkp::Vector2<float> mouse = mouseGetPosition();
    if (hit(ButtonMainMenu, mouse)) {
        changeState(StateMainMenu, mainMenuInit);
        deathVideoSetState(1);
    } else if (hit(ButtonReplay, mouse)) {
        horizontalRestart();
    }
}

void playSteps()
{
    clampPlayersHorizontal();
    backgroundHorizontalScroll();
    bgParticlesUpdate();
    enemiesUpdateAll();
    shotsHorizontalUpdate();
    shakeUpdateAll();
    playersHorizontalUpdate();
    powerUpsUpdate();
    hudScoreUpdate();
}

void gameOverLogic()
{
    if (deathVideoGetState() != 4)
        deathVideoUpdate();
    if (deathVideoGetState() != 4)
        return;
    if (g_menus.gameOverTitle == nullptr) {
        g_menus.gameOverTitle = spriteCreateFromAnimation("Gameover_Apparition");
        spriteSetPosition(g_menus.gameOverTitle, kGameOverTitleX, kGameOverTitleY);
    }
    if (spriteAnimationFinished(g_menus.gameOverTitle)) {
        destroySprite(g_menus.gameOverTitle);
        g_menus.gameOverTitle = spriteCreateFromAnimation("Loop_Gameover");
        spriteSetPosition(g_menus.gameOverTitle, kGameOverTitleX, kGameOverTitleY);
    }
    buttonHitTestAtMouse(g_menus.buttons[ButtonReplay]);
    buttonHitTestAtMouse(g_menus.buttons[ButtonMainMenu]);
}

void levelDraw()
{
    backgroundHorizontalDraw();
    horizontal::enemiesDraw();
    powerUpsDraw();
    shotsHorizontalDraw();
    playersHorizontalDraw();
    fxDrawAll();
    hudScoreDraw();
    if (getGameMode() == 0)
        dialogHorizontalUpdate();
}

} // namespace

void horizontalInit()
{
    loadingScreenBegin();
    if (!storyOrArcade()) {
        if (editorMode()) {
            // The editor starts in play: a game over or a pause the level
            // was left in must not run its menus here.
            g_subState = HorizontalPlay;
            editorInit();
        }
        loadingScreenEnd();
        return;
    }
    horizontalMenusInit();
    playersHorizontalLoad();
    enemiesHorizontalInit();
    shotsHorizontalLoad();
    backgroundHorizontalLoad();
    bgParticlesLoad();
    hudHorizontalLoad();
    powerUpsLoad();
    hudScoreInit();
    dialogHorizontalLoad();
    dialogTriggersClear();
    loadingScreenEnd();
    playMusicSlot(kLevelMusic);
    playSoundSlot(kReactorSound);
}

void horizontalUpdate()
{
    if (!storyOrArcade() && !editorMode()) {
        pendingLevelStep(StateHorizontal);
        return;
    }
    if (bossVideoPlayingFlag() != 0) {
        bossVideoUpdate();
        return;
    }
    if (!isOptionsOverlayOpen())
        horizontalInput();
    horizontalLogic();
    horizontalDraw();
    if (isOptionsOverlayOpen())
        optionsUpdate();
}

void horizontalInput()
{
    padAxesSnapshotHorizontal();
    if (editorMode())
        editorInput();
    if (pressed(kEscape) || pressed(kP)) {
        showMouseCursor();
        if (storyOrArcade() && (g_subState == HorizontalPlay || g_subState == HorizontalPause)) {
            g_subState = g_subState == HorizontalPlay ? HorizontalPause : HorizontalPlay;
            if (g_subState == HorizontalPlay)
                playMusicSlot(kLevelMusic);
        }
    }
    if (editorMode()) {
        // Leaving validates a timeline whose every screen is placed.
        if (pressed(kEscape)) {
            timelineValidate();
            changeState(StateMainMenu, mainMenuInit);
        }
        return;
    }
    if (g_subState == HorizontalPause)
        pauseInput();
    else if (g_subState == HorizontalGameOver)
        gameOverInput();
}

void horizontalRestart()
{
    g_subState = HorizontalPlay;
    horizontalExit();
    playersHorizontalLoad();
    deathVideoSetState(1);
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
        playerHorizontalCreate(slot);
    horizontalInit();
}

void horizontalLogic()
{
    const std::uint8_t mode = getGameMode();
    if (g_subState == HorizontalPlay && mode == 1) {
        levelStreamUser();
        playSteps();
    } else if (g_subState == HorizontalPlay && mode == 0) {
        levelStreamDev();
        playSteps();
        if (isBossDefeated() == 1) {
            bossVideoStart();
            setBossDefeated(0);
        }
    }
    if (g_subState == HorizontalPause) {
        buttonHitTestAtMouse(g_menus.buttons[ButtonResume]);
        buttonHitTestAtMouse(g_menus.buttons[ButtonOptions]);
        buttonHitTestAtMouse(g_menus.buttons[ButtonQuit]);
        if (isOptionsOverlayOpen())
            optionsPushVolumes();
    }
    // Leaving by a button re-arms the death video: it must not start again.
    if (g_subState == HorizontalGameOver && getState() == StateHorizontal)
        gameOverLogic();
}

void horizontalDraw()
{
    if (editorMode()) {
        if (getTimelineMode() != 0)
            timelineDraw();
        else if (getThumbnailMode() == 0)
            editorDraw();
        else
            editorSaveScreen();
        editorSaveRequestedPicture();
        loadingSetFlag(0);
        stateEndOfFrame(StateHorizontal);
        return;
    }
    if (loadingGetFlag() == 0)
        levelDraw();
    // The first frame after the loading screen shows nothing of the level.
    loadingSetFlag(0);
    if (g_subState == HorizontalPause) {
        levelSpriteDraw(g_menus.pause);
        for (int button : {ButtonResume, ButtonOptions, ButtonQuit})
            buttonDraw(g_menus.buttons[button]);
    } else if (g_subState == HorizontalGameOver) {
        if (deathVideoGetState() == 2) {
            deathVideoDraw();
        } else {
            levelSpriteDraw(g_menus.gameOver);
            levelSpriteDraw(g_menus.banner);
            levelSpriteDraw(g_menus.gameOverTitle);
            buttonDraw(g_menus.buttons[ButtonReplay]);
            buttonDraw(g_menus.buttons[ButtonMainMenu]);
        }
    }
    stateEndOfFrame(StateHorizontal);
}

void horizontalExit()
{
    // Left with the game closed while its boss video played.
    bossVideoAbandon();
    if (editorMode())
        editorFree();
    if (!storyOrArcade()) {
        // The ships the ship selection made go with the state.
        stopSoundSlot(kReactorSound);
        stopMusicSlot(kLevelMusic);
        playersHorizontalClear();
        loadingScreenFree();
        return;
    }
    dialogHorizontalFree();
    enemiesHorizontalFree();
    shotsHorizontalFree();
    backgroundHorizontalFree();
    bgParticlesFree();
    playersHorizontalFree();
    powerUpsFree();
    horizontalMenusFree();
    hudHorizontalUnload();
    hudScoreFree();
    setBossDefeated(0);
    horizontalLevelDoneFlag() = 0;
    levelStreamReset();
    // However the level is left (Escape may come while the video plays), the
    // next game over plays the death video from its start.
    if (deathVideoGetVideo() != nullptr)
        deathVideoFree();
    deathVideoSetState(1);
    stopSoundSlot(kReactorSound);
    stopMusicSlot(kLevelMusic);
    rumbleStopAll();
    loadingScreenFree();
}

void horizontalMenusInit()
{
    for (const MenuImage& image : kMenuImages)
        imageLoad(image.key, image.file, "");
    for (const char* animation : kMenuAnimations)
        animationLoad(animation, "");
    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonPlace& place = kButtons[i];
        g_menus.buttons[i] = buttonCreate(place.x, place.y, place.width, place.height, nullptr,
                                          imageGet(place.activeImage).get() != nullptr ? place.activeImage : nullptr);
    }
    g_menus.pause = levelSpriteOf("pause_state");
    g_menus.gameOver = levelSpriteOf("loose_state");
    g_menus.banner = levelSpriteOf("bandeauGameover");
    if (g_menus.banner != nullptr)
        spriteSetPosition(g_menus.banner, 0.0f, kBannerY);
    g_subState = HorizontalPlay;
    destroySprite(g_menus.gameOverTitle);
}

void horizontalMenusFree()
{
    for (MenuButton*& button : g_menus.buttons) {
        buttonFree(button);
        button = nullptr;
    }
    destroySprite(g_menus.pause);
    destroySprite(g_menus.gameOver);
    destroySprite(g_menus.banner);
    destroySprite(g_menus.gameOverTitle);
    for (const char* key : kUnloadedImages)
        imageUnload(key);
    imageUnload("bandeauGameover");
    for (const char* animation : kMenuAnimations)
        animationUnload(animation);
}

void horizontalSetSubState(std::uint8_t _value)
{
    g_subState = _value;
}

std::uint8_t horizontalGetSubState()
{
    return g_subState;
}

MenuButton* horizontalMenuButton(int _index)
{
    return _index >= 0 && _index < ButtonCount ? g_menus.buttons[_index] : nullptr;
}

velko::Sprite* horizontalGameOverSprite()
{
    return g_menus.gameOverTitle;
}
