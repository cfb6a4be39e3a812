/*
 * Shows the title screen and turns mouse, keyboard and pad input into a change of state, the
 * options overlay or the end of the game. One shared struct holds the sprites, the buttons and the
 * selected entry. Each update reads input unless the overlay is open, then animates, then draws;
 * the input step leaves the selection within the table, and the animation step relies on that when
 * it uses it as an index. Init and exit frame a visit by loading and unloading the images and
 * animations.
 */
#include "frontend/mainmenu.h"

#include "frontend/buttons.h"
#include "frontend/credits.h"
#include "frontend/gamemode.h"
#include "frontend/optionsoverlay.h"
#include "frontend/screensprites.h"
#include "frontend/soundslots.h"
#include "frontend/spritefinished.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "platform/browser.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr int kEntries = 6;
constexpr int kEscape = 36;
constexpr int kSpace = 57;
constexpr int kReturn = 58;
constexpr float kBarSpeed = 750.0f;
constexpr float kFastFogSpeed = 110.0f;
constexpr float kSlowFogSpeed = 50.0f;
constexpr float kEyesPause = 3.0f;
constexpr const char* kDir = "../data/Sprites/Menu/MainMenu/";
constexpr const char* kLogoKey = "logo_ecole";

struct ImageEntry {
    const char* key;
    const char* file;
};

constexpr ImageEntry kImages[] = {
    {"menufond", "Fond.png"},
    {"secondplan", "premier plan.png"},
    {"premierplan", "vrai_premier_plan.png"},
    {"fogsecondplan", "poussiere_premier_plan.png"},
    {"fogpremierplan", "poussiere_deuxieme_plan.png"},
    {"ambient", "Ambiance.png"},
    {kLogoKey, "logo.png"},
    {"titre", "Titre.png"},
    {"boutonactifjouer", "actif/jouer.png"},
    {"boutonactifediteurs", "actif/editorselected.png"},
    {"boutonactifcredits", "actif/credits.png"},
    {"boutonactifoptions", "actif/options.png"},
    {"boutonactifquit", "actif/quitter.png"},
    {"boutonactifreplay", "actif/Replayselected.png"},
    {"boutoninactif", "Replaybutton.png"},
    {"bandeauverti", "Bandeaumenu.png"},
    {"bandeauhori", "Selectline.png"},
};

// Listed in the order of Entry, because one index serves the table, the buttons and the selection.
// The y values also give the heights the bar moves to.
constexpr ButtonPlace kEntryPlaces[kEntries] = {
    {200, 416, 416, 124, "boutonactifjouer"},
    {200, 540, 416, 124, "boutonactifediteurs"},
    {200, 664, 416, 124, "boutonactifoptions"},
    {200, 788, 416, 124, "boutonactifcredits"},
    {200, 912, 416, 124, "boutonactifquit"},
    {1564, 930, 356, 100, "boutonactifreplay"},
};

enum Entry { Play = 0, Editor = 1, Options = 2, Credits = 3, Quit = 4, Replay = 5 };

// Mouse tests run in this order of entries.
constexpr Entry kMouseOrder[kEntries] = {Play, Editor, Credits, Options, Quit, Replay};

struct MainMenu {
    velko::Sprite* background = nullptr;
    velko::Sprite* middle = nullptr;
    velko::Sprite* front = nullptr;
    velko::Sprite* title = nullptr;
    velko::Sprite* egg = nullptr;
    velko::Sprite* eyes = nullptr;
    velko::Sprite* fastFog[2] = {nullptr, nullptr};
    velko::Sprite* slowFog[2] = {nullptr, nullptr};
    velko::Sprite* ambience = nullptr;
    velko::Sprite* replayNormal = nullptr;
    velko::Sprite* banner = nullptr;
    velko::Sprite* bar = nullptr;
    velko::Sprite* logo = nullptr;
    MenuButton* entries[kEntries] = {};
    std::int8_t selected = 0;
    // Nonzero while a pad direction is held; either value blocks a further step until the axis
    // reads 0.
    std::uint8_t padLatch = 0;
    // Seconds left until the eyes play again; exactly 0 means that no wait is running.
    float eyesTimer = kEyesPause;
};

MainMenu g_menu;

// Options falls to the default and does nothing here; mainMenuInput opens the overlay itself on a
// click.
void activate(int _entry)
{
    switch (_entry) {
    case Play:
        changeState(StateLobby, nullptr);
        break;
    case Editor:
        setGameMode(2);
        changeState(StateHorizontal, nullptr);
        break;
    case Credits:
        changeState(StateCredits, creditsInit);
        break;
    case Quit:
        setGameRunning(0);
        break;
    case Replay:
        changeState(StateIntro, nullptr);
        break;
    default:
        break;
    }
}

void makeFog(velko::Sprite* (&_fog)[2], const char* _key)
{
    _fog[0] = screenSpritePlaced(_key, 0.0f, 0.0f);
    _fog[1] = screenSpritePlaced(_key, screenSpriteWidth(_fog[0]), 0.0f);
}

void driftFog(velko::Sprite* (&_fog)[2], float _distance)
{
    for (velko::Sprite* copy : _fog)
        if (copy != nullptr)
            spriteMove(copy, -_distance, 0.0f);
    // When the second copy reaches the left edge both go back by one width, which keeps the
    // overshoot: with a width of 1920, copies at -1921 and -1 go to -1 and 1919.
    if (_fog[1] == nullptr || spriteGetPositionV(_fog[1]).getX() > 0.0f)
        return;
    for (velko::Sprite* copy : _fog)
        if (copy != nullptr)
            spriteMove(copy, screenSpriteWidth(copy), 0.0f);
}

// The entry's button must exist, as its y is read without a test; mainMenuAnimate passes over null
// entries first.
void moveBarToward(int _entry, float _step)
{
    if (g_menu.bar == nullptr)
        return;
    const float target = static_cast<float>(g_menu.entries[_entry]->y);
    float y = spriteGetPositionV(g_menu.bar).getY();
    // The bar jumps to Play and Quit and slides to the others. With a step of 15 the way from 416
    // to 540 takes nine calls, the last one cut to 540.
    if (_entry == Play || _entry == Quit) {
        y = target;
    } else {
        // Stopping exactly at the target keeps the second test from moving the bar back in the
        // same call.
        if (target > y) {
            y += _step;
            if (y >= target)
                y = target;
        }
        if (target < y) {
            y -= _step;
            if (y <= target)
                y = target;
        }
    }
    spriteSetPosition(g_menu.bar, 200.0f, y);
}

// Frees the buttons and sprites of a visit; the images stay loaded.
void freeSprites()
{
    for (MenuButton*& entry : g_menu.entries) {
        buttonFree(entry);
        entry = nullptr;
    }
    for (velko::Sprite** sprite : {&g_menu.background, &g_menu.middle, &g_menu.front, &g_menu.title, &g_menu.egg,
             &g_menu.eyes, &g_menu.fastFog[0], &g_menu.fastFog[1], &g_menu.slowFog[0], &g_menu.slowFog[1],
             &g_menu.ambience, &g_menu.replayNormal, &g_menu.banner, &g_menu.bar, &g_menu.logo})
        screenSpriteDestroy(*sprite);
}

} // namespace

std::int8_t mainMenuGetSelected()
{
    return g_menu.selected;
}

float mainMenuGetBarY()
{
    return g_menu.bar != nullptr ? spriteGetPositionV(g_menu.bar).getY() : -1.0f;
}

void mainMenuInit()
{
    freeSprites();
    const std::string dir = kDir;
    for (const ImageEntry& image : kImages)
        imageLoad(image.key, (dir + image.file).c_str(), "");
    animationLoad((dir + "animOeuf.anm").c_str(), "");
    animationLoad((dir + "animYeux.anm").c_str(), "");

    g_menu.background = screenSpritePlaced("menufond", 0.0f, 0.0f);
    g_menu.middle = screenSpritePlaced("secondplan", 0.0f, 0.0f);
    g_menu.front = screenSpritePlaced("premierplan", 0.0f, 0.0f);
    g_menu.title = screenSpritePlaced("titre", 0.0f, -45.0f);
    // The animations are loaded by path but asked for by name, here and again in mainMenuExit.
    g_menu.egg = spriteCreateFromAnimation("Oeuf");
    if (g_menu.egg != nullptr)
        spriteSetPosition(g_menu.egg, 24.0f, -112.0f);
    g_menu.eyes = spriteCreateFromAnimation("Yeux");
    makeFog(g_menu.fastFog, "fogsecondplan");
    makeFog(g_menu.slowFog, "fogpremierplan");
    g_menu.ambience = screenSpritePlaced("ambient", 0.0f, 0.0f);
    g_menu.replayNormal = screenSpritePlaced("boutoninactif", 1564.0f, 930.0f);
    g_menu.banner = screenSpritePlaced("bandeauverti", 200.0f, 0.0f);
    g_menu.bar = screenSpritePlaced("bandeauhori", 200.0f, static_cast<float>(kEntryPlaces[Play].y));
    g_menu.logo = screenSpritePlaced(kLogoKey, 1670.0f, 840.0f);
    for (int i = 0; i < kEntries; ++i)
        g_menu.entries[i] = buttonCreateAt(kEntryPlaces[i]);
    g_menu.selected = 0;
    g_menu.padLatch = 0;
    g_menu.eyesTimer = kEyesPause;
    playMusicSlot(0);
}

void mainMenuUpdate()
{
    // Input may open the overlay, so the state is read again after drawing and the overlay gets
    // its first update in the same frame.
    if (!isOptionsOverlayOpen())
        mainMenuInput();
    mainMenuAnimate();
    mainMenuDraw();
    if (isOptionsOverlayOpen())
        optionsUpdate();
}

void mainMenuInput()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    if (mouseGetLeftButton() == 1) {
        for (Entry entry : kMouseOrder) {
            if (!buttonHitTest(g_menu.entries[entry], mouse))
                continue;
            // Options is split off because activate has no case for it.
            if (entry == Options)
                setOptionsOverlayOpen(true);
            else
                activate(entry);
        }
    }
    // Hover sets the selection before the keys are read, so Space or Return acts on the entry
    // under the mouse, Options excepted.
    for (Entry entry : kMouseOrder)
        if (buttonHitTest(g_menu.entries[entry], mouse) && entry != Options)
            g_menu.selected = static_cast<std::int8_t>(entry);

    if (keyboardGetKey(kSpace) == 1 || keyboardGetKey(kReturn) == 1)
        activate(g_menu.selected);
    if (keyboardGetDown() == 1)
        ++g_menu.selected;
    if (keyboardGetUp() == 1) {
        // Up from entry 0 wraps to 5 at once, as % would leave -1 negative; a step down past 5
        // waits for the modulo below.
        --g_menu.selected;
        if (g_menu.selected < 0)
            g_menu.selected = 5;
    }

    if (joystickIsConnected(0)) {
        const float axis = joystickGetAxis(0, 6);
        // One step for each push: the latch must be 0 to move and clears when the axis is back at
        // 0.
        if (axis == 100.0f && g_menu.padLatch == 0) {
            g_menu.padLatch = 2;
            --g_menu.selected;
            if (g_menu.selected < 0)
                g_menu.selected = 5;
        } else if (axis == -100.0f && g_menu.padLatch == 0) {
            g_menu.padLatch = 1;
            ++g_menu.selected;
        } else if (axis == 0.0f) {
            g_menu.padLatch = 0;
        }
        if (joystickGetButtonState(0, 0) == 1)
            activate(g_menu.selected);
        if (joystickGetButtonState(0, 1) == 1)
            setGameRunning(0);
    }
    // Brings 6 back to 0 after a step down from 5. mainMenuAnimate indexes the entries with the
    // result.
    g_menu.selected = static_cast<std::int8_t>(g_menu.selected % kEntries);

    if (keyboardGetKey(kEscape) == 1)
        setGameRunning(0);
}

void mainMenuAnimate()
{
    const float dt = windowGetFrameTime();
    // The selected entry's flag is raised first, so a choice made by key or pad reaches the loop
    // below. If several flags are up, the highest index ends as the selection.
    if (g_menu.entries[g_menu.selected] != nullptr)
        g_menu.entries[g_menu.selected]->active = 1;
    for (int i = 0; i < kEntries; ++i) {
        if (g_menu.entries[i] == nullptr || g_menu.entries[i]->active == 0)
            continue;
        g_menu.selected = static_cast<std::int8_t>(i);
        moveBarToward(i, kBarSpeed * dt);
    }

    driftFog(g_menu.fastFog, kFastFogSpeed * dt);
    driftFog(g_menu.slowFog, kSlowFogSpeed * dt);

    if (g_menu.eyes != nullptr && spriteAnimationFinished(g_menu.eyes)) {
        screenSpriteDestroy(g_menu.eyes);
        g_menu.eyesTimer = kEyesPause;
    }
    // Counts down and replaces the sprite once: setting the timer to exactly 0 closes this block
    // until an animation finishes. The timer also runs after mainMenuInit, so a first sprite that
    // is still there is destroyed before the new one is made.
    if (g_menu.eyesTimer != 0.0f) {
        g_menu.eyesTimer -= dt;
        if (g_menu.eyesTimer <= 0.0f) {
            g_menu.eyesTimer = 0.0f;
            screenSpriteDestroy(g_menu.eyes);
            g_menu.eyes = spriteCreateFromAnimation("Yeux");
        }
    }

    if (mouseGetLeftButton() == 1 && g_menu.logo != nullptr) {
        const velkp::Vector2<float> mouse = mouseGetPosition();
        const velkp::Vector2<float> place = spriteGetPositionV(g_menu.logo);
        const velkp::Vector2<float> size = spriteGetScaledSize(g_menu.logo);
        // The edges do not count as hits: with the logo at x 1670, the mouse has to be beyond
        // 1670.
        if (mouse.getX() > place.getX() && mouse.getX() < place.getX() + size.getX() && mouse.getY() > place.getY() &&
            mouse.getY() < place.getY() + size.getY())
            platform::openUrl(creditsPageUrl("school"));
    }

    if (isOptionsOverlayOpen())
        optionsPushVolumes();
}

void mainMenuDraw()
{
    // Drawn from back to front: the slow fog lies behind the middle layer, the fast fog between it
    // and the front layer, and the buttons come last, over everything else.
    screenSpriteDraw(g_menu.background);
    screenSpriteDraw(g_menu.slowFog[0]);
    screenSpriteDraw(g_menu.slowFog[1]);
    screenSpriteDraw(g_menu.middle);
    screenSpriteDraw(g_menu.fastFog[0]);
    screenSpriteDraw(g_menu.fastFog[1]);
    screenSpriteDraw(g_menu.front);
    screenSpriteDraw(g_menu.egg);
    screenSpriteDraw(g_menu.eyes);
    screenSpriteDraw(g_menu.ambience);
    screenSpriteDraw(g_menu.logo);
    screenSpriteDraw(g_menu.bar);
    screenSpriteDraw(g_menu.banner);
    screenSpriteDraw(g_menu.replayNormal);
    screenSpriteDraw(g_menu.title);
    for (MenuButton* entry : g_menu.entries)
        buttonDraw(entry);
    stateEndOfFrame(StateMainMenu);
}

void mainMenuExit()
{
    // Sprites and buttons go first, then the images and animations they were made from.
    freeSprites();
    for (const ImageEntry& image : kImages)
        imageUnload(image.key);
    animationUnload("Oeuf");
    animationUnload("Yeux");
}
