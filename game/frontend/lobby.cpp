/*
 * Runs the screen where a game is set up, from loading its images to handing the choices on to the
 * ship selection. Init builds sprites and buttons into one shared struct, each update then takes
 * input, settles the focus and draws, and exit frees what init made. The button flags carry the
 * state: a toggle's flag is the choice itself, and a raised group flag tells the logic step where
 * the focus goes. Mode and level reach the game-wide settings while the screen runs, the player
 * count when a game starts.
 */
#include "frontend/lobby.h"

#include "frontend/buttons.h"
#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/optionsoverlay.h"
#include "frontend/progressfile.h"
#include "frontend/screensprites.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr int kEscape = 36;
constexpr int kSpace = 57;
constexpr int kReturn = 58;
constexpr int kPadActivate = 0;
constexpr int kPadBack = 1;
constexpr int kPadStart = 7;
constexpr int kPadAxis = 6;
constexpr int kGroups = 4;
constexpr int kLevels = 3;
constexpr float kScrollSpeed = 100.0f;
constexpr std::int32_t kNewProgress = 5;
constexpr const char* kDir = "../data/Sprites/Menu/LobbyMenu/";

struct ImageEntry {
    const char* key;
    const char* file;
};

// The key ties three places together: lobbyInit loads under it, sprites and buttons ask for it,
// and lobbyExit unloads by it. A key changed here must change there too.
constexpr ImageEntry kImages[] = {
    {"scrolling1", "fondcoupe1.png"},
    {"scrolling2", "fondcoupe2.png"},
    {"bandeauselection", "BandeauSuperieur.png"},
    {"bandeaumilieu", "BandeauMilieu.png"},
    {"level1", "selectionlvl1.png"},
    {"level2", "selectionlvl2.png"},
    {"level3", "selectionlvl3.png"},
    {"bouton_jouer_inactif", "jouerbouton.png"},
    {"bouton_jouer_actif", "jouerboutonselect.png"},
    {"bouton_histoire", "Histoirepick.png"},
    {"bouton_arcade", "Arcadepick.png"},
    {"bouton_solo", "solopick.png"},
    {"bouton_coop", "Cooppick.png"},
    {"bouton_retour_inactif", "retourbouton.png"},
    {"bouton_retour_actif", "retourboutonselect.png"},
    {"bouton_groupe_gamemode_actif", "Bandeauselectionhistoire.png"},
    {"bouton_groupe_gamemode_inactif", "Bandeaumodificationhistoire.png"},
    {"bouton_groupe_playermode_actif", "Bandeauselectionsolo.png"},
    {"bouton_groupe_playermode_inactif", "Bandeaumodificationsolo.png"},
    {"bouton_groupe_selectlvl_actif", "BandeauMilieuselection.png"},
    {"bouton_groupe_selectlvl_inactif", "BandeauMilieumodification.png"},
    {"bouton_options_inactif", "texteOPTION.png"},
    {"bouton_options_actif", "BandeauselectionOPTION.png"},
    {"jouer_manette", "start.png"},
    {"retour_manette", "ToucheB.png"},
    {"locker", "Locked_selection.png"},
};

struct ButtonPlace {
    int x;
    int y;
    int width;
    int height;
    const char* normalImage;
    const char* activeImage;
};

constexpr ButtonPlace kPlay = {1408, 872, 512, 128, "bouton_jouer_inactif", "bouton_jouer_actif"};
constexpr ButtonPlace kBack = {0, 872, 512, 128, "bouton_retour_inactif", "bouton_retour_actif"};
constexpr ButtonPlace kModeToggle = {96, 80, 600, 140, "bouton_histoire", "bouton_arcade"};
constexpr ButtonPlace kPlayersToggle = {736, 80, 512, 140, "bouton_solo", "bouton_coop"};
// In the order of LobbyGroup, since the focus indexes the buttons made from this table. The
// options group alone has a normal image; the others name an image for the active state only.
constexpr ButtonPlace kGroupPlaces[kGroups] = {
    {96, 80, 620, 140, nullptr, "bouton_groupe_gamemode_actif"},
    {736, 80, 512, 140, nullptr, "bouton_groupe_playermode_actif"},
    {1312, 80, 512, 140, "bouton_options_inactif", "bouton_options_actif"},
    {68, 262, 1024, 650, nullptr, "bouton_groupe_selectlvl_actif"},
};

constexpr float kLockY[kLevels] = {284.0f, 329.0f, 368.0f};

enum class Rules { Keyboard, Mouse };

struct Lobby {
    velko::Sprite* background[3] = {nullptr, nullptr, nullptr};
    velko::Sprite* upperBanner = nullptr;
    velko::Sprite* middleBanner = nullptr;
    velko::Sprite* levels[kLevels] = {nullptr, nullptr, nullptr};
    velko::Sprite* lock = nullptr;
    velko::Sprite* padStart = nullptr;
    velko::Sprite* padBack = nullptr;
    MenuButton* play = nullptr;
    MenuButton* back = nullptr;
    MenuButton* modeToggle = nullptr;
    MenuButton* playersToggle = nullptr;
    MenuButton* groups[kGroups] = {};
    std::int32_t unlocked = 0;
    std::int8_t focus = 0;
    // Set to 1 by a pad move and cleared when the axis is back at 0, so a held direction moves the
    // focus once.
    std::uint8_t padLatch = 0;
    bool lockDrawn = false;
};

Lobby g_lobby;

MenuButton* makeButton(const ButtonPlace& _place)
{
    return buttonCreate(_place.x, _place.y, _place.width, _place.height, _place.normalImage, _place.activeImage);
}

// A pad hint is placed by its centre.
velko::Sprite* padHint(const char* _key, float _x, float _y)
{
    velko::Sprite* sprite = screenSpriteCentred(_key);
    if (sprite != nullptr)
        spriteSetPosition(sprite, _x, _y);
    return sprite;
}

// The lists hold the addresses of the fields, so the helpers receive the fields themselves. A
// sprite or button added to Lobby must be listed here too, or it outlives the visit.
void freeSprites()
{
    for (velko::Sprite** sprite : {&g_lobby.background[0], &g_lobby.background[1], &g_lobby.background[2],
             &g_lobby.upperBanner, &g_lobby.middleBanner, &g_lobby.levels[0], &g_lobby.levels[1],
             &g_lobby.levels[2], &g_lobby.lock, &g_lobby.padStart, &g_lobby.padBack})
        screenSpriteDestroy(*sprite);
    for (MenuButton** button : {&g_lobby.play, &g_lobby.back, &g_lobby.modeToggle, &g_lobby.playersToggle,
             &g_lobby.groups[0], &g_lobby.groups[1], &g_lobby.groups[2], &g_lobby.groups[3]})
        screenButtonRelease(*button);
}

int flagOf(const MenuButton* _button)
{
    return _button != nullptr ? _button->active : 0;
}

void flip(MenuButton* _toggle)
{
    if (_toggle != nullptr)
        _toggle->active = _toggle->active != 0 ? 0 : 1;
}

void mark(int _group, int _active)
{
    if (g_lobby.groups[_group] != nullptr)
        g_lobby.groups[_group]->active = _active;
}

// The keyboard and the pad both pass Rules::Keyboard, under which the options group does nothing;
// a mouse click opens the overlay.
void activateFocused(Rules _rules)
{
    switch (g_lobby.focus) {
    case LobbyGroupMode:
        flip(g_lobby.modeToggle);
        break;
    case LobbyGroupPlayers:
        flip(g_lobby.playersToggle);
        break;
    case LobbyGroupOptions:
        if (_rules == Rules::Mouse)
            setOptionsOverlayOpen(true);
        break;
    case LobbyGroupLevel:
        // Steps through the levels in a ring: 0, 1, 2, then (2 + 1) % 3 = 0. Locked levels are not
        // skipped, so lobbyStart has to test the choice.
        setSelectedLevel(static_cast<std::int8_t>((getSelectedLevel() + 1) % kLevels));
        break;
    default:
        break;
    }
}

void startGame()
{
    setPlayerCount(flagOf(g_lobby.playersToggle) + 1);
    changeState(StateShipSelect, nullptr);
}

// Pad focus: +1 moves down, -1 up, wrapping over the four groups.
void moveFocus(int _step)
{
    // The old flag has to drop before the new one rises, because lobbyLogic takes the highest
    // raised group as the focus.
    mark(g_lobby.focus, 0);
    // Adding kGroups keeps the sum from going negative, where % would give a negative index: up
    // from 0 is (0 - 1 + 4) % 4 = 3.
    g_lobby.focus = static_cast<std::int8_t>((g_lobby.focus + _step + kGroups) % kGroups);
    mark(g_lobby.focus, 1);
    g_lobby.padLatch = 1;
}

void scrollBackground(float _frameTime)
{
    // Cut to whole pixels: a frame of 0.025 s gives 2.5, so the copies move by 2.
    const int distance = static_cast<int>(_frameTime * kScrollSpeed);
    for (velko::Sprite* copy : g_lobby.background)
        if (copy != nullptr)
            spriteSetPosition(copy, static_cast<float>(static_cast<int>(spriteGetPositionV(copy).getX() - distance)),
                0.0f);
    // The jump waits until the third copy reaches the left edge. With a width of 1920 the copies
    // then stand at -3840, -1920 and 0 and go to 0, 1920 and 3840; as the first and third show the
    // same image, the picture does not change.
    if (g_lobby.background[2] == nullptr || spriteGetPositionV(g_lobby.background[2]).getX() > 0.0f)
        return;
    for (velko::Sprite* copy : g_lobby.background)
        if (copy != nullptr)
            spriteSetPosition(copy, spriteGetPositionV(copy).getX() + 2.0f * screenSpriteWidth(copy), 0.0f);
}

} // namespace

void lobbyInit()
{
    // Clears what an earlier init may have left, because the pointers are overwritten below.
    freeSprites();
    const std::string dir = kDir;
    for (const ImageEntry& image : kImages)
        imageLoad(image.key, (dir + image.file).c_str(), "");

    g_lobby.background[0] = screenSpritePlaced("scrolling1", 0.0f, 0.0f);
    // The second and third copies are placed by the width of the first, so both images need the
    // same width to join without a gap.
    g_lobby.background[1] = screenSpritePlaced("scrolling2", screenSpriteWidth(g_lobby.background[0]), 0.0f);
    g_lobby.background[2] = screenSpritePlaced("scrolling1", 2.0f * screenSpriteWidth(g_lobby.background[0]), 0.0f);
    g_lobby.upperBanner = screenSpritePlaced("bandeauselection", 0.0f, 80.0f);
    g_lobby.middleBanner = screenSpritePlaced("bandeaumilieu", 0.0f, 262.0f);
    const char* levelKeys[kLevels] = {"level1", "level2", "level3"};
    for (int level = 0; level < kLevels; ++level)
        g_lobby.levels[level] = screenSpritePlaced(levelKeys[level], 128.0f, 256.0f);
    g_lobby.lock = screenSpritePlaced("locker", 128.0f, 256.0f);
    g_lobby.padStart = padHint("jouer_manette", 1576.0f, 934.0f);
    g_lobby.padBack = padHint("retour_manette", 328.0f, 934.0f);

    g_lobby.play = makeButton(kPlay);
    g_lobby.back = makeButton(kBack);
    g_lobby.modeToggle = makeButton(kModeToggle);
    g_lobby.playersToggle = makeButton(kPlayersToggle);
    for (int group = 0; group < kGroups; ++group)
        g_lobby.groups[group] = makeButton(kGroupPlaces[group]);

    const int players = getPlayerCount();
    if (players == 1 || players == 2)
        g_lobby.playersToggle->active = players - 1;
    g_lobby.modeToggle->active = 0;
    // Mode 2, which the main menu sets for its editor entry, has no side on this toggle, so the
    // toggle stays at 0.
    if (getGameMode() < 2)
        g_lobby.modeToggle->active = getGameMode();

    // An empty progress file leaves the value of a new one.
    std::int32_t progress = kNewProgress;
    progressRead(progress);
    g_lobby.unlocked = progress - 4;
    g_lobby.padLatch = 0;
    g_lobby.lockDrawn = false;
}

void lobbyUpdate()
{
    // An open overlay takes the input away from the lobby, which goes on scrolling and drawing.
    // The second test reads the state anew, so an overlay opened by this frame's input is updated
    // in the same frame.
    if (!isOptionsOverlayOpen())
        lobbyInput();
    lobbyLogic();
    lobbyDraw();
    if (isOptionsOverlayOpen())
        optionsUpdate();
}

void lobbyInput()
{
    if (keyboardGetKey(kSpace) == 1 || keyboardGetKey(kReturn) == 1)
        activateFocused(Rules::Keyboard);

    if (mouseGetLeftButton() == 1) {
        if (buttonHitTestAtMouse(g_lobby.play))
            lobbyStart();
        // A click acts on the group that had the focus before this frame, because the hover pass
        // comes later.
        if (buttonHitTestAtMouse(g_lobby.groups[g_lobby.focus]))
            activateFocused(Rules::Mouse);
        if (buttonHitTestAtMouse(g_lobby.back))
            changeState(StateMainMenu, nullptr);
    }

    for (int group = 0; group < kGroups; ++group)
        if (buttonHitTestAtMouse(g_lobby.groups[group])) {
            mark(group, 1);
            g_lobby.focus = static_cast<std::int8_t>(group);
        }

    if (keyboardGetKey(kEscape) == 1)
        changeState(StateMainMenu, nullptr);

    // The pad part has to stay last, since a missing pad ends the method here.
    if (!joystickIsConnected(0))
        return;
    if (joystickGetButtonState(0, kPadActivate) == 1)
        activateFocused(Rules::Keyboard);
    if (joystickGetButtonState(0, kPadStart) == 1)
        startGame();
    if (joystickGetButtonState(0, kPadBack) == 1)
        changeState(StateMainMenu, nullptr);
    const float axis = joystickGetAxis(0, kPadAxis);
    // The axis counts at its two ends, 100 for up and -100 for down. Values between them, other
    // than 0, neither move the focus nor clear the latch.
    if (axis == 100.0f && g_lobby.padLatch == 0)
        moveFocus(-1);
    else if (axis == -100.0f && g_lobby.padLatch == 0)
        moveFocus(1);
    else if (axis == 0.0f)
        g_lobby.padLatch = 0;
}

void lobbyLogic()
{
    // The highest raised index wins: with groups 0 and 2 raised the focus becomes 2. With none
    // raised it stays where it was, and the mark below raises its flag again.
    for (int group = 0; group < kGroups; ++group)
        if (flagOf(g_lobby.groups[group]) != 0)
            g_lobby.focus = static_cast<std::int8_t>(group);
    mark(g_lobby.focus, 1);

    // Written on each pass, since startGame hands over the player count alone.
    setGameMode(static_cast<std::uint8_t>(flagOf(g_lobby.modeToggle)));

    buttonHitTestAtMouse(g_lobby.play);
    buttonHitTestAtMouse(g_lobby.back);

    scrollBackground(windowGetFrameTime());

    if (isOptionsOverlayOpen())
        optionsPushVolumes();
}

void lobbyDraw()
{
    g_lobby.lockDrawn = false;
    // While the loading flag is up the lobby draws nothing of its own, but the frame is still
    // ended below.
    if (loadingGetFlag() == 0) {
        for (velko::Sprite* copy : g_lobby.background)
            screenSpriteDraw(copy);
        screenSpriteDraw(g_lobby.middleBanner);
        screenSpriteDraw(g_lobby.upperBanner);
        if (flagOf(g_lobby.groups[g_lobby.focus]) != 0)
            buttonDraw(g_lobby.groups[g_lobby.focus]);
        buttonDraw(g_lobby.groups[LobbyGroupOptions]);
        const int level = getSelectedLevel();
        if (level >= 0 && level < kLevels) {
            screenSpriteDraw(g_lobby.levels[level]);
            if (!lobbyLevelPlayable(level) && g_lobby.lock != nullptr) {
                spriteSetPosition(g_lobby.lock, 156.0f, kLockY[level]);
                screenSpriteDraw(g_lobby.lock);
                g_lobby.lockDrawn = true;
            }
        }
        buttonDraw(g_lobby.play);
        buttonDraw(g_lobby.modeToggle);
        buttonDraw(g_lobby.playersToggle);
        buttonDraw(g_lobby.back);
        screenSpriteDraw(g_lobby.padStart);
        screenSpriteDraw(g_lobby.padBack);
    }
    stateEndOfFrame(StateLobby);
}

void lobbyExit()
{
    freeSprites();
    for (const ImageEntry& image : kImages)
        imageUnload(image.key);
}

void lobbyStart()
{
    if (lobbyLevelPlayable(getSelectedLevel()))
        startGame();
}

bool lobbyLevelPlayable(int _level)
{
    // With a progress of 5 the limit is 1 in story mode, so level 0 can be played, and 0 in arcade
    // mode, so level 0 cannot.
    const int limit = flagOf(g_lobby.modeToggle) == 0 ? g_lobby.unlocked : g_lobby.unlocked - 1;
    return _level < limit;
}

std::int8_t lobbyGetFocus()
{
    return g_lobby.focus;
}

void lobbySetFocus(std::int8_t _group)
{
    // Values outside 0 to 3 are ignored, since the focus indexes the groups without another test.
    if (_group < 0 || _group >= kGroups)
        return;
    mark(g_lobby.focus, 0);
    g_lobby.focus = _group;
    mark(g_lobby.focus, 1);
}

std::int32_t lobbyGetUnlocked()
{
    return g_lobby.unlocked;
}

int lobbyGetModeToggle()
{
    return g_lobby.modeToggle != nullptr ? g_lobby.modeToggle->active : -1;
}

int lobbyGetPlayersToggle()
{
    return g_lobby.playersToggle != nullptr ? g_lobby.playersToggle->active : -1;
}

bool lobbyLockDrawn()
{
    return g_lobby.lockDrawn;
}

float lobbyGetBackgroundX(int _copy)
{
    if (_copy < 0 || _copy > 2 || g_lobby.background[_copy] == nullptr)
        return 0.0f;
    return spriteGetPositionV(g_lobby.background[_copy]).getX();
}

bool lobbyIsBuilt()
{
    // The play button speaks for the whole set, because lobbyInit makes and freeSprites releases
    // them together.
    return g_lobby.play != nullptr;
}
