/*
 * Runs the screen where one or two players choose a heavy or light ship and confirm it before a
 * level starts. Init loads the images and rebuilds the player slots, sprites and buttons; each
 * update then handles input, advances the countdown and draws; exit frees the visit. Ship,
 * confirmation and device live in the shared player slots, while g_screen holds the visuals and
 * the countdown. Once every player has confirmed, the countdown runs to zero, and the next input
 * pass starts the selected level from those slots.
 */
#include "frontend/shipselect.h"

#include "frontend/buttons.h"
#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/playerslots.h"
#include "frontend/screensprites.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "horizontal/playerhorizontal.h"
#include "third/zcchoices.h"
#include "vertical/hudvertical.h"
#include "vertical/playervertical.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kEscape = 36;
constexpr int kSpace = 57;
constexpr int kReturn = 58;
constexpr int kLeft = 71;
constexpr int kRight = 72;
constexpr int kPadA = 0;
constexpr int kPadB = 1;
constexpr int kPadLeft = 4;
constexpr int kPadRight = 5;
constexpr int kPadStart = 7;
constexpr int kArrowSound = 4;
constexpr int kLockSound = 5;
constexpr float kCountdownStart = 4.0f;
constexpr unsigned kCountdownSize = 70;
constexpr float kCountdownY = 952.0f;
constexpr float kStartY = 824.0f;
constexpr float kSoloStartX = 960.0f;
constexpr int kPictures = 8;

constexpr const char* kDir = "../data/Sprites/Menu/SelectPerso/";

struct ImageEntry {
    const char* key;
    // Under kDir unless it starts with "../".
    const char* file;
};

constexpr ImageEntry kImages[] = {
    {"menuselectperso", "BG.png"},
    {"ecranattente", "case_joueur.png"},
    {"ecranpret", "case_joueur_ready.png"},
    {"readyj1", "J1/READY.png"},
    {"readyj1inactif", "J1/readyinactif.png"},
    {"pressstartj1", "J1/PRESS_START.png"},
    {"pressstartj1inactif", "J1/pressstartJ1.png"},
    {"pressstartj2", "J2/PRESS_START.png"},
    {"pressstartj2inactif", "J2/pressstartred.png"},
    {"readyj2", "J2/READY.png"},
    {"readyj2inactif", "J2/readyrouge.png"},
    {"texteLourd", "case_texte_lourd.png"},
    {"texteLeger", "case_texte_leger.png"},
    {"j1", "J1/j1.png"},
    {"j2", "J2/j2.png"},
    {"boutonJouerInactif", "../data/Sprites/Bouton_Verti/inactif/bouton_jouer.png"},
    {"boutonJouerActif", "../data/Sprites/Bouton_Verti/actif/bouton_jouer.png"},
    {"bouton_retour_inactif", "../data/Sprites/Menu/LobbyMenu/retourbouton.png"},
    {"bouton_retour_actif", "../data/Sprites/Menu/LobbyMenu/retourboutonselect.png"},
    {"flechedroitej1actif", "J1/Fleche_droite_app.png"},
    {"flechedroitej1inactif", "J1/Fleche_droite2.png"},
    {"flechegauchej1actif", "J1/Fleche_gauche_app.png"},
    {"flechegauchej1inactif", "J1/Fleche_gauche2.png"},
    {"flechedroitej2actif", "J2/Fleche_droite_app.png"},
    {"flechedroitej2inactif", "J2/Fleche_droite2.png"},
    {"flechegauchej2actif", "J2/Fleche_gauche_app.png"},
    {"flechegauchej2inactif", "J2/Fleche_gauche2.png"},
};

// Ship pictures by level, player - 1, ship (0 heavy, 1 light) and ready.
constexpr const char* kPictureFiles[3][2][2][2] = {
    {{{"J1/Verti/verti_lourd.png", "J1/Verti/verti_lourd_READY.png"},
         {"J1/Verti/verti_leger.png", "J1/Verti/verti_leger_READY.png"}},
        {{"J2/Verti/verti_lourd.png", "J2/Verti/verti_lourd_READY.png"},
            {"J2/Verti/verti_leger.png", "J2/Verti/verti_leger_READY.png"}}},
    {{{"J1/Horiz/horiz lourd J1.png", "J1/Horiz/horiz lourd J1 READY.png"},
         {"J1/Horiz/Horiz leger J1.png", "J1/Horiz/Horiz leger J1 READY.png"}},
        {{"J2/Horiz/Horiz Lourd.png", "J2/Horiz/Horiz Lourd J2 READY.png"},
            {"J2/Horiz/horiz leger J2.png", "J2/Horiz/horiz leger J2 READY.png"}}},
    {{{"J1/Iso/iso lourdJ1.png", "J1/Iso/iso lourd READY.png"},
         {"J1/Iso/iso leger.png", "J1/Iso/iso leger READY.png"}},
        {{"J2/Iso/iso lourd.png", "J2/Iso/iso lourd READY.png"},
            {"J2/Iso/iso leger.png", "J2/Iso/iso leger READY.png"}}},
};

// Everything one visit owns. The pointers may be null between visits or when an image is missing,
// and freeVisit returns them to null. Two-element arrays are indexed by player - 1.
struct ShipSelect {
    velko::Sprite* background = nullptr;
    velko::Sprite* waitingBox = nullptr;
    velko::Sprite* readyBox = nullptr;
    velko::Sprite* heavyCaption = nullptr;
    velko::Sprite* lightCaption = nullptr;
    velko::Sprite* labels[2] = {nullptr, nullptr};
    velko::Sprite* pictures[kPictures] = {};
    MenuButton* back = nullptr;
    MenuButton* pressStart[2] = {nullptr, nullptr};
    MenuButton* ready[2] = {nullptr, nullptr};
    MenuButton* rightArrows[2] = {nullptr, nullptr};
    MenuButton* leftArrows[2] = {nullptr, nullptr};
    float countdown = kCountdownStart;
    velko::Text* countdownText = nullptr;
    // The number the text shows, -1 without a text.
    int shownCountdown = -1;
};

ShipSelect g_screen;

std::string imagePath(const char* _file)
{
    const std::string file = _file;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "J1/j1.png" gets kDir in front, while a path starting with "../" is kept whole.
    return file.rfind("../", 0) == 0 ? file : std::string(kDir) + file;
}

// Packs the choice into 0..7: bit 0 is the ship, bit 1 the confirmation, bit 2 the player. A light
// ship confirmed by player 2 gives 1 + 2 + 4 = 7. Ship and confirmation must be 0 or 1 and the
// player 1 or 2, or the index leaves the pictures array.
int pictureIndex(int _ship, int _confirmed, int _player)
{
    return _ship + 2 * _confirmed + 4 * (_player - 1);
}

// "j%dlourdready", "j%dlourdnready", "j%dlegerready", "j%dlegernready".
std::string pictureKey(int _index)
{
    // Undoes the packing of pictureIndex, so both must change together. Index 7 gives player 7 / 4
    // + 1 = 2, ready and light, hence "j2legerready"; index 0 gives "j1lourdnready".
    const int player = _index / 4 + 1;
    const bool ready = (_index / 2) % 2 == 1;
    const bool light = _index % 2 == 1;
    char key[32];
    std::snprintf(key, sizeof key, "j%d%s%s", player, light ? "leger" : "lourd", ready ? "ready" : "nready");
    return key;
}

float columnX(int _player)
{
    // Depends on the current slot count, so the slots must exist before a column is asked for;
    // adding a slot later would move the columns but not the buttons already made.
    return playerSlotColumnX(screenTargetWidth(), playerSlotCount(), _player);
}

void drawAt(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite == nullptr)
        return;
    spriteSetPosition(_sprite, _x, _y);
    windowDraw(_sprite);
}

void removeCountdownText()
{
    textDestroy(g_screen.countdownText);
    g_screen.countdownText = nullptr;
    // Forgetting the number makes the next showCountdown build a text even when the number is the
    // same as before.
    g_screen.shownCountdown = -1;
}

// Destroys the sprites, buttons and countdown text of a visit.
void freeVisit()
{
    for (velko::Sprite** sprite : {&g_screen.background, &g_screen.waitingBox, &g_screen.readyBox,
             &g_screen.heavyCaption, &g_screen.lightCaption, &g_screen.labels[0], &g_screen.labels[1]})
        screenSpriteDestroy(*sprite);
    for (velko::Sprite*& picture : g_screen.pictures)
        screenSpriteDestroy(picture);
    screenButtonRelease(g_screen.back);
    for (int i = 0; i < 2; ++i) {
        screenButtonRelease(g_screen.pressStart[i]);
        screenButtonRelease(g_screen.ready[i]);
        screenButtonRelease(g_screen.rightArrows[i]);
        screenButtonRelease(g_screen.leftArrows[i]);
    }
    removeCountdownText();
}

MenuButton* button(float _x, int _y, int _width, int _height, const char* _normal, const char* _active)
{
    return buttonCreate(static_cast<int>(_x), _y, _width, _height, _normal, _active);
}

void makeButtons()
{
    // Positions are fixed here from the target width at creation, unlike the ships and captions,
    // which follow slot->cursor on each frame. Arrow offsets are nearly symmetrical: the right one
    // is at +208, and the left one at -301 with a width of 96 ends at -205.
    const float cx1 = columnX(1);
    // With one player J2's buttons stand in the only column.
    const float cx2 = columnX(playerSlotCount() >= 2 ? 2 : 1);
    g_screen.back = button(0.0f, 872, 352, 128, "bouton_retour_inactif", "bouton_retour_actif");
    g_screen.pressStart[0] = button(cx1 - 124.0f, 800, 220, 154, "pressstartj1inactif", "pressstartj1");
    g_screen.ready[0] = button(cx1 - 132.0f, 800, 220, 70, "readyj1", "readyj1inactif");
    g_screen.pressStart[1] = button(cx2 - 110.0f, 800, 220, 154, "pressstartj2inactif", "pressstartj2");
    g_screen.ready[1] = button(cx2 - 125.0f, 800, 220, 70, "readyj2", "readyj2inactif");
    g_screen.rightArrows[0] = button(cx1 + 208.0f, 400, 96, 186, "flechedroitej1inactif", "flechedroitej1actif");
    g_screen.leftArrows[0] = button(cx1 - 301.0f, 400, 96, 186, "flechegauchej1inactif", "flechegauchej1actif");
    g_screen.rightArrows[1] = button(cx2 + 208.0f, 400, 96, 186, "flechedroitej2inactif", "flechedroitej2actif");
    g_screen.leftArrows[1] = button(cx2 - 301.0f, 400, 96, 186, "flechegauchej2inactif", "flechegauchej2actif");
}

bool allConfirmed()
{
    // An empty slot list also gives true; init avoids that case by making at least one slot.
    for (const PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
        if (slot->confirmed == 0)
            return false;
    return true;
}

void flipShip(PlayerSlot* _slot)
{
    // There are only two ships, so left and right arrows both use this flip, and pressing both in
    // one frame leaves the choice as it was.
    _slot->ship = _slot->ship == 0 ? 1 : 0;
}

void flipConfirmed(PlayerSlot* _slot)
{
    // The sound goes with locking a choice in; taking the confirmation back is silent.
    if (_slot->confirmed == 0)
        playSoundSlot(kLockSound);
    _slot->confirmed = _slot->confirmed == 0 ? 1 : 0;
}

void setArrow(MenuButton* _arrow, int _active)
{
    if (_arrow != nullptr)
        _arrow->active = _active;
}

void keyboardRules(PlayerSlot* _slot, int _player)
{
    // Confirmation is handled before the arrows, so a ship locked in this frame can no longer
    // change in it, while one unlocked in this frame can.
    if (keyboardGetKey(kSpace) == 1 || keyboardGetKey(kReturn) == 1)
        flipConfirmed(_slot);
    if (_slot->confirmed != 0)
        return;
    if (keyboardGetKey(kLeft) == 1) {
        flipShip(_slot);
        setArrow(g_screen.leftArrows[_player - 1], 1);
    }
    if (keyboardGetKey(kRight) == 1) {
        flipShip(_slot);
        setArrow(g_screen.rightArrows[_player - 1], 1);
    }
}

void padRules(PlayerSlot* _slot, int _player)
{
    const int pad = _slot->pad;
    if (joystickGetButtonState(pad, kPadStart) == 1 || joystickGetButtonState(pad, kPadA) == 1)
        flipConfirmed(_slot);
    // Player B-button presses leave for the lobby whether or not the ship is confirmed, because
    // this test comes before the confirmed check.
    if (joystickGetButtonState(pad, kPadB) == 1)
        changeState(StateLobby, nullptr);
    if (_slot->confirmed != 0)
        return;
    const struct {
        int button;
        MenuButton* arrow;
    } sides[] = {{kPadLeft, g_screen.leftArrows[_player - 1]}, {kPadRight, g_screen.rightArrows[_player - 1]}};
    for (const auto& side : sides) {
        if (joystickGetButtonState(pad, side.button) == 1) {
            flipShip(_slot);
            playSoundSlot(kArrowSound);
            setArrow(side.arrow, 1);
        } else {
            // The highlight is cleared whenever the button does not read 1, but this point is not
            // reached while the ship is confirmed.
            setArrow(side.arrow, 0);
        }
    }
}

PlayerSlot* slotOfPlayer(int _player)
{
    // Slots are matched by their player number, not by their place in the list; a player without a
    // slot gives null, which callers must check.
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
        if (playerSlotIndex(slot) == _player)
            return slot;
    return nullptr;
}

// A lone player takes pad 0 when it is connected.
void soloDeviceFix(PlayerSlot* _slot)
{
    // Applied again as the level starts, since the slot is what the player object is created from.
    // With two players the devices already in the slots stand.
    if (getPlayerCount() < 2 && joystickIsConnected(0)) {
        _slot->pad = 0;
        _slot->keyboard = 0;
    }
}

void startVertical()
{
    // The slots are still there after the state change, because shipSelectExit clears them only
    // when heading for the main menu or the lobby.
    changeState(StateVertical, stateHandlers(StateVertical).init);
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
        if (slot->confirmed == 0)
            continue;
        soloDeviceFix(slot);
        // A lone ship starts at the fixed x of 960; two ships start in the columns where their
        // players stood on this screen.
        const float x = getPlayerCount() < 2 ? kSoloStartX : columnX(playerSlotIndex(slot));
        playerVerticalCreate(slot, velkp::Vector2<float>(x, kStartY));
    }
    // Runs over the finished player list and skips players that already have a HUD, so none gets a
    // second one.
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        if (player->hud == nullptr)
            player->hud = hudVerticalCreate(player);
}

void makeHorizontalPlayers()
{
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
        if (slot->confirmed == 0)
            continue;
        soloDeviceFix(slot);
        playerHorizontalCreate(slot);
    }
}

void startLevel()
{
    switch (getSelectedLevel()) {
    case 0:
        startVertical();
        break;
    case 1:
        changeState(StateHorizontal, stateHandlers(StateHorizontal).init);
        makeHorizontalPlayers();
        break;
    case 2:
        shipSelectStartZc();
        break;
    default:
        break;
    }
}

// The text is made again only when its number changes.
void showCountdown()
{
    // Truncation means 3.98 shows as 3 and 0.5 as 0, so the player sees 3, 2, 1, 0. The starting 4
    // is not shown, because shipSelectLogic removes the text at that value.
    const int number = static_cast<int>(g_screen.countdown);
    if (g_screen.countdownText != nullptr && number == g_screen.shownCountdown)
        return;
    removeCountdownText();
    g_screen.shownCountdown = number;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    g_screen.countdownText = textCreateFromString(digits);
    // The size must be set before the width is measured, as the origin that centres the text is
    // taken from that width.
    textSetCharacterSize(g_screen.countdownText, kCountdownSize);
    textSetOrigin(g_screen.countdownText, static_cast<float>(textGetWidth(g_screen.countdownText)) / 2.0f,
        static_cast<float>(kCountdownSize) / 2.0f);
    textSetPosition(g_screen.countdownText, static_cast<float>(screenTargetWidth()) / 2.0f, kCountdownY);
}

} // namespace

void shipSelectInit()
{
    // Makes a repeated init start clean: whatever an earlier visit left in g_screen is destroyed
    // before the pointers are overwritten.
    freeVisit();
    for (const ImageEntry& image : kImages)
        imageLoad(image.key, imagePath(image.file).c_str(), "");
    // The level picks the first index of kPictureFiles, so a value outside 0..2 is replaced by 0
    // here. Only this local copy changes, not the selected level itself.
    int level = getSelectedLevel();
    if (level < 0 || level > 2)
        level = 0;
    for (int i = 0; i < kPictures; ++i) {
        // Splits the index the same way as pictureKey. For level 0 and i = 6 this reads
        // [0][1][0][1], the heavy READY picture of J2, stored under "j2lourdready".
        const char* file = kPictureFiles[level][i / 4][i % 2][(i / 2) % 2];
        imageLoad(pictureKey(i).c_str(), imagePath(file).c_str(), "");
    }
    fontLoad("fontSelectionPerso", "../data/Fonts/Squares Bold Free.otf", "");

    // A player count outside 1..2 becomes 1, which keeps the slots within the two-element arrays
    // of the screen.
    if (getPlayerCount() <= 0 || getPlayerCount() > 2)
        setPlayerCount(1);
    // Choices from an earlier visit are discarded. The slots are rebuilt before makeButtons runs,
    // because the columns depend on how many there are.
    playerSlotsClear();
    while (playerSlotCount() < getPlayerCount())
        playerSlotAdd();

    g_screen.background = screenSpriteCentred("menuselectperso");
    g_screen.waitingBox = screenSpriteCentred("ecranattente");
    g_screen.readyBox = screenSpriteCentred("ecranpret");
    g_screen.heavyCaption = screenSpriteCentred("texteLourd");
    g_screen.lightCaption = screenSpriteCentred("texteLeger");
    g_screen.labels[0] = screenSpriteCentred("j1");
    g_screen.labels[1] = screenSpriteCentred("j2");
    // Sprites are looked up by key, so this has to follow the image loading above.
    for (int i = 0; i < kPictures; ++i)
        g_screen.pictures[i] = screenSpriteCentred(pictureKey(i).c_str());
    // The origin is at the centre, so a y of half the height puts the top edge at 0: a background
    // 1080 high is placed at y = 540.
    if (g_screen.background != nullptr)
        spriteSetPosition(g_screen.background, static_cast<float>(screenTargetWidth()) / 2.0f,
            spriteGetScaledSize(g_screen.background).getY() / 2.0f);
    makeButtons();
    g_screen.countdown = kCountdownStart;
}

void shipSelectUpdate()
{
    // The order matters: input resets the countdown before logic decides whether to show it, and
    // logic sets the cursor positions that drawing reads.
    shipSelectInput();
    shipSelectLogic();
    shipSelectDraw();
}

void shipSelectInput()
{
    const int players = getPlayerCount();
    int confirmed = 0;
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
        const int player = playerSlotIndex(slot);
        // The pad is read as a signed byte, so both -1 and 255 count as negative and select the
        // keyboard.
        if (static_cast<std::int8_t>(slot->pad) < 0)
            keyboardRules(slot, player);
        else
            padRules(slot, player);
        // Counted after the slot's own rules, so a key or pad press of this frame is included.
        // Mouse clicks are handled further down and enter the count on the next frame.
        if (slot->confirmed != 0)
            ++confirmed;
    }

    // Any missing confirmation puts the full four seconds back, so a player who withdraws makes
    // the countdown start over.
    if (confirmed != players)
        g_screen.countdown = kCountdownStart;

    if (keyboardGetKey(kEscape) == 1) {
        // Escape works in two steps: when everyone has confirmed it only takes the confirmations
        // back, and otherwise it leaves for the lobby.
        if (confirmed == players) {
            for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
                slot->confirmed = 0;
        } else {
            changeState(StateLobby, nullptr);
        }
    }

    const bool clicked = mouseGetLeftButton() == 1;
    if (clicked && buttonHitTestAtMouse(g_screen.back))
        changeState(StateLobby, nullptr);

    buttonHitTestAtMouse(g_screen.rightArrows[0]);
    buttonHitTestAtMouse(g_screen.leftArrows[0]);
    if (g_screen.rightArrows[1] != nullptr && g_screen.leftArrows[1] != nullptr) {
        buttonHitTestAtMouse(g_screen.rightArrows[1]);
        buttonHitTestAtMouse(g_screen.leftArrows[1]);
    }

    if (clicked) {
        // With one player J2's arrows take no clicks.
        const int arrowPlayers = playerSlotCount() >= 2 ? 2 : 1;
        for (int player = 1; player <= arrowPlayers; ++player) {
            PlayerSlot* slot = slotOfPlayer(player);
            for (MenuButton* arrow : {g_screen.rightArrows[player - 1], g_screen.leftArrows[player - 1]}) {
                if (!buttonHitTestAtMouse(arrow))
                    continue;
                // The click sounds even on a locked ship; only the flip needs an unconfirmed slot.
                playSoundSlot(kArrowSound);
                if (slot != nullptr && slot->confirmed == 0)
                    flipShip(slot);
            }
        }
        for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
            const int player = playerSlotIndex(slot);
            if (player < 1 || player > 2)
                continue;
            // The two buttons of a player cover nearly the same place, so only the one on display
            // is tested; testing both could flip the confirmation twice in one click.
            MenuButton* shown = slot->confirmed != 0 ? g_screen.ready[player - 1] : g_screen.pressStart[player - 1];
            if (buttonHitTestAtMouse(shown))
                flipConfirmed(slot);
        }
    }

    // The confirmations are checked again because Escape or a click above may have withdrawn one
    // after the count. The exact comparison with 0 works because shipSelectLogic clamps the
    // countdown to that value.
    if (allConfirmed() && g_screen.countdown == 0.0f)
        startLevel();
}

void shipSelectLogic()
{
    if (getPlayerCount() == 1) {
        if (PlayerSlot* slot = playerSlotsFirst()) {
            // Done on each frame, so a lone player moves to pad 0 when it is plugged in and back
            // to the keyboard when it is pulled out.
            slot->pad = joystickIsConnected(0) ? 0 : kPlayerSlotKeyboard;
            slot->keyboard = slot->pad == kPlayerSlotKeyboard ? 1 : 0;
        }
    }

    // Refreshed on each frame so the columns follow the target width; drawing uses only the x.
    for (PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next)
        slot->cursor = velkp::Vector2<float>(columnX(playerSlotIndex(slot)), 540.0f);

    if (g_screen.countdown != 0.0f) {
        // Equality is reliable because input assigns this same constant while someone is
        // unconfirmed. With a frame time of 0.016, the first pass shows nothing and leaves 3.984,
        // and the second shows 3 if everyone is still confirmed.
        if (g_screen.countdown != kCountdownStart)
            showCountdown();
        else
            removeCountdownText();
        g_screen.countdown -= windowGetFrameTime();
        // Clamping gives input an exact 0 to test and stops this block from running again until
        // the countdown is reset.
        if (g_screen.countdown <= 0.0f) {
            g_screen.countdown = 0.0f;
            removeCountdownText();
        }
    }

    buttonHitTestAtMouse(g_screen.back);
    for (int i = 0; i < 2; ++i) {
        buttonHitTestAtMouse(g_screen.pressStart[i]);
        buttonHitTestAtMouse(g_screen.ready[i]);
    }
}

void shipSelectDraw()
{
    // While the loading flag is set nothing is drawn, but the frame is still ended and the flag
    // cleared below, so the screen appears on the next update.
    if (loadingGetFlag() == 0) {
        if (g_screen.background != nullptr)
            windowDraw(g_screen.background);
        buttonDraw(g_screen.back);
        for (const PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
            const int player = playerSlotIndex(slot);
            // Guards the two-element arrays and the picture index below against a slot numbered
            // outside 1..2.
            if (player < 1 || player > 2)
                continue;
            const float cx = slot->cursor.getX();
            velko::Sprite* box = slot->confirmed != 0 ? g_screen.readyBox : g_screen.waitingBox;
            // Adding half the height keeps the top edge at 256 for either box: one 600 high is
            // centred at y = 556. The null check comes first because the size is read from the
            // sprite.
            if (box != nullptr)
                drawAt(box, cx, 256.0f + spriteGetScaledSize(box).getY() / 2.0f);
            drawAt(slot->ship == 0 ? g_screen.heavyCaption : g_screen.lightCaption, cx, 650.0f);
            drawAt(g_screen.labels[player - 1], cx, 200.0f);
            buttonDraw(g_screen.leftArrows[player - 1]);
            buttonDraw(g_screen.rightArrows[player - 1]);
            buttonDraw(slot->confirmed != 0 ? g_screen.ready[player - 1] : g_screen.pressStart[player - 1]);
            // Drawn last in the column, so the ship lies over its box and buttons.
            drawAt(g_screen.pictures[pictureIndex(slot->ship, slot->confirmed != 0 ? 1 : 0, player)], cx, 450.0f);
        }
        if (g_screen.countdownText != nullptr)
            windowDraw(g_screen.countdownText);
    }
    stateEndOfFrame(StateShipSelect);
    loadingSetFlag(0);
}

void shipSelectExit()
{
    // The sprites go before the images they were made from are unloaded.
    freeVisit();
    // The pictures share their keys across levels: a later visit loads its own.
    for (int i = 0; i < kPictures; ++i)
        imageUnload(pictureKey(i).c_str());
    const int now = getState();
    // Only a return to the menus drops the slots; the level start functions still read ship,
    // device and confirmation from them after the state change.
    if (now == StateMainMenu || now == StateLobby)
        playerSlotsClear();
    // The lobby is the one destination that keeps the music in slot 0 playing.
    if (now != StateLobby)
        stopMusicSlot(0);
}

void shipSelectStartHorizontal()
{
    changeState(StateHorizontal, stateHandlers(StateHorizontal).init);
    makeHorizontalPlayers();
    // Carries the lives left in the vertical level over to the horizontal one, after the players
    // have been made.
    setHorizontalLives(getVerticalLives());
}

void shipSelectSetupZc()
{
    if (getPlayerCount() == 1)
        zcCoopSelected = 0;
    else if (getPlayerCount() == 2)
        zcCoopSelected = 1;
    // With two players, the first slot in the list supplies player two's ship and the second
    // player one's: ships 1 then 0 give P2 = 1 and P1 = 0. The pairing relies on list order, not
    // on playerSlotIndex. With one player, only P1 is written.
    bool playerTwoNext = true;
    for (const PlayerSlot* slot = playerSlotsFirst(); slot != nullptr; slot = slot->next) {
        if (getPlayerCount() == 1) {
            zcShipTypeP1 = slot->ship;
        } else if (getPlayerCount() == 2) {
            if (playerTwoNext)
                zcShipTypeP2 = slot->ship;
            else
                zcShipTypeP1 = slot->ship;
            playerTwoNext = !playerTwoNext;
        }
    }
}

void shipSelectStartZc()
{
    // The choices are stored before the state change, so they are in place for the new state's
    // init.
    shipSelectSetupZc();
    changeState(StateZc, stateHandlers(StateZc).init);
}

float shipSelectGetCountdown()
{
    return g_screen.countdown;
}

std::string shipSelectGetCountdownText()
{
    return g_screen.countdownText != nullptr ? std::string(textGetString(g_screen.countdownText)) : std::string();
}

velko::Sprite* shipSelectGetPicture(int _index)
{
    // The index follows pictureIndex. The sprite still belongs to the screen and is destroyed by
    // freeVisit, so callers must not keep or free it.
    return _index >= 0 && _index < kPictures ? g_screen.pictures[_index] : nullptr;
}

MenuButton* shipSelectGetArrow(int _player, bool _right)
{
    if (_player < 1 || _player > 2)
        return nullptr;
    return _right ? g_screen.rightArrows[_player - 1] : g_screen.leftArrows[_player - 1];
}
