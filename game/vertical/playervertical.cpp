/*
 * Keeps the linked list of ships in the vertical level and runs each one from creation to removal.
 * Input callbacks turn keys or a pad into a velocity, movement flags and shots; the update then
 * moves the ship, resolves combat and places its sprites, and the draw shows them. Input only sets
 * intentions, so it has to run before the update that uses them. The list also numbers the
 * players, and that number selects animations and score texts. The lives are one counter shared by
 * the ships. Resources must be loaded before a ship is created and are unloaded after the ships
 * are gone.
 */
#include "vertical/playervertical.h"

#include "common/recordlist.h"
#include "frontend/buttons.h"
#include "frontend/playerslots.h"
#include "frontend/spritefinished.h"
#include "vertical/hudvertical.h"
#include "vertical/playercombat.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/vector2.h"
#include "velko_c/windowmanager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Head of the list that owns the ships; a ship's place in it, counted from 1, is its player
// number.
VerticalPlayer* g_first = nullptr;
std::int32_t g_lives = 0;

constexpr std::int32_t kHeavyEnergy = 5;
constexpr std::int32_t kLightEnergy = 2;
constexpr std::int32_t kBombs = 3;
constexpr std::int32_t kSoloLives = 3;
constexpr std::int32_t kCoopLives = 5;

// Key codes and their states.
constexpr int kUp = 73;
constexpr int kDown = 74;
constexpr int kLeft = 71;
constexpr int kRight = 72;
constexpr int kZ = 25;
constexpr int kS = 18;
constexpr int kQ = 16;
constexpr int kD = 3;
constexpr int kSpace = 57;
constexpr int kF = 5;
// keyboardGetKey gives one of these four states at a time, so a key that is just pressed does not
// count as held in the same frame.
constexpr int kNotRecorded = -1;
constexpr int kPressed = 1;
constexpr int kReleased = 0;
constexpr int kHeld = 2;

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;
constexpr int kBombButton = 2;
constexpr float kDeadZoneX = 20.0f;
constexpr float kDeadZoneY = 25.0f;
constexpr float kTriggerZone = 0.2f;
// Scales a pad reading before the ship's speed is applied: a reading of 100 on x gives a heavy
// ship 100 / 30000 * 450 = 1.5, the same as kKeyboardSideways.
constexpr float kPadFull = 30000.0f;
// Divides the velocity in each frame without input on that axis, so the ship coasts to a stop:
// 1.5, 1.0, 0.67 and so on.
constexpr float kGlide = 1.5f;
constexpr float kKeyboardSideways = 1.5f;

// The sum of these bits is an index into kPropulsorNames: up with right is 3, the right boost, and
// up with left is 5, the left boost. Changing a bit means reordering the names.
constexpr std::uint32_t kUpBit = 1;
constexpr std::uint32_t kRightBit = 2;
constexpr std::uint32_t kLeftBit = 4;
constexpr std::uint32_t kPropulsorKinds = 6;

// Pixels per second per speed unit, by ship type.
struct ShipSpeed {
    float x;
    float y;
};
// Index 0 is the heavy ship, 1 the light and faster one.
constexpr ShipSpeed kSpeeds[2] = {{450.0f, 400.0f}, {550.0f, 500.0f}};

constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;
// A lone ship stays in this central lane, 1040 pixels wide; with more ships the full view width is
// open.
constexpr float kSoloLeft = 440.0f;
constexpr float kSoloRight = 1480.0f;
constexpr float kLightPropulsorScale = 0.6f;

// Ordered by the value of the movement bits; the names are also the animation keys used to create
// and unload the propulsors.
constexpr const char* kPropulsorNames[kPropulsorKinds] = {
    "Propulseur",       "PropulseurAvant",       "PropulseurDroit",
    "PropulseurBoostDroit", "PropulseurGauche", "PropulseurBoostGauche",
};

struct ImageFile {
    const char* key;
    const char* file;
};

// The ship keys are built again in playerVerticalCreate from the ship type plus one and the
// player's number, so the names here must keep that pattern.
constexpr ImageFile kImages[] = {
    {"vaisseau1skin1", "../data/Sprites/Vaisseaux_Verti/Vaisseau1/frontbleu.png"},
    {"vaisseau1skin2", "../data/Sprites/Vaisseaux_Verti/Vaisseau1/frontrouge.png"},
    {"vaisseau2skin1", "../data/Sprites/Vaisseaux_Verti/Vaisseau2/frontbleuleger.png"},
    {"vaisseau2skin2", "../data/Sprites/Vaisseaux_Verti/Vaisseau2/frontrougeleger.png"},
    {"shield1", "../data/Sprites/shield/shield1.png"},
    {"shield2", "../data/Sprites/shield/shield2.png"},
    {"shield3", "../data/Sprites/shield/shield3.png"},
};

constexpr const char* kAnimationFiles[] = {
    "../data/Animations/Vertical/ExplosionVaisseau/explosionVaisseau.anm",
    "../data/Animations/Vertical/shieldAnim/animShieldHit.anm",
    "../data/Animations/Vertical/shieldRougeAnim/animShieldRougeHit.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Droite/animDroitej1.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Gauche/animGauchej1.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Droite/animRetourDroitej1.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Gauche/animRetourGauchej1.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Droite/animDroitej2.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Gauche/animGauchej2.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Droite/animRetourDroitej2.anm",
    "../data/Animation/Vertical/Vaisseau_Lourd/Gauche/animRetourGauchej2.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Droite/animDroitej1.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Gauche/animGauchej1.anm",
    "../data/animation/Vertical/Vaisseau_Leger/Droite/animRetourDroitej1.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Gauche/animRetourGauchej1.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Droite/animDroitej2.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Gauche/animGauchej2.anm",
    "../data/animation/Vertical/Vaisseau_Leger/Droite/animRetourDroitej2.anm",
    "../data/Animation/Vertical/Vaisseau_Leger/Gauche/animRetourGauchej2.anm",
    "../data/animation/Tir/Joueur/Onde/Tir_J1_Onde.anm",
    "../data/animation/Tir/Joueur/Onde/Tir_J2_Onde.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurNormal/animPropulseur.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurDroit/animPropulseurDroit.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurGauche/animPropulseurGauche.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurAvant/animPropulseurAvant.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurBoostDroit/animPropulseurBoostDroit.anm",
    "../data/animation/Propulseur_Vaisseaux_Verti/PropulseurBoostGauche/animPropulseurBoostGauche.anm",
    "../data/Sprites/Vaisseaux_Verti/Vaisseau1/animFlashVaisseauLourdJ1.anm",
    "../data/Sprites/Vaisseaux_Verti/Vaisseau1/animFlashVaisseauLourdJ2.anm",
    "../data/Sprites/Vaisseaux_Verti/Vaisseau2/animFlashVaisseauLegerJ1.anm",
    "../data/Sprites/Vaisseaux_Verti/Vaisseau2/animFlashVaisseauLegerJ2.anm",
};

// The first two start a turn and the last two bring the ship back level. The player number and
// ship type complete the key, as in "Droitej1_0".
constexpr const char* kBankings[] = {"Droitej", "Gauchej", "RetourDroitej", "RetourGauchej"};

// The result is cut at 63 characters. A format with one placeholder ignores the second number.
std::string format(const char* _format, int _a, int _b)
{
    char text[64];
    std::snprintf(text, sizeof text, _format, _a, _b);
    return text;
}

int held(int _key)
{
    return keyboardGetKey(_key) == kHeld;
}

int pressed(int _key)
{
    return keyboardGetKey(_key) == kPressed;
}

int released(int _key)
{
    return keyboardGetKey(_key) == kReleased;
}

// True only when none of the keys has a state; a key in its release frame still counts as
// recorded, which delays the glide by a frame.
bool notRecorded(std::initializer_list<int> _keys)
{
    for (int key : _keys)
        if (keyboardGetKey(key) != kNotRecorded)
            return false;
    return true;
}

velko::Sprite* bankingSprite(const VerticalPlayer* _player, const char* _name)
{
    const std::string key = std::string(_name) + format("%d_%d", verticalPlayerNumber(_player), _player->shipType);
    velko::Sprite* sprite = spriteCreateFromAnimation(key.c_str());
    spriteSetRelativeOrigin(sprite, 0.5f, 0.5f);
    spriteSetWorldPositionV(sprite, _player->spawnPosition);
    return sprite;
}

// Creates a new sprite instead of reusing the old one, so the animation plays from its start. The
// slot owns the sprite, hence the old one is destroyed.
void replaceShipSprite(VerticalPlayer* _player, int _index, const char* _name)
{
    velko::Sprite* sprite = bankingSprite(_player, _name);
    if (_player->shipSprites[_index] != nullptr)
        spriteDestroy(_player->shipSprites[_index]);
    _player->shipSprites[_index] = sprite;
}

// The integer halves of the shown ship's size.
velkp::Vector2<int> shownHalfSize(const VerticalPlayer* _player)
{
    const velkp::Vector2<float> size = spriteGetScaledSize(playerShownSprite(_player));
    return velkp::Vector2<int>(static_cast<int>(size.getX()) / 2, static_cast<int>(size.getY()) / 2);
}

// Separates ships whose circles overlap, using where their velocities lead them, and moves both by
// the same amount in opposite directions. With radii of 50 and a distance of 60, the overlap is 40
// / 8 = 5; along x a heavy ship's speed then gives 5 * 450 * 0.016 = 36 pixels in a 0.016 second
// frame.
void push(VerticalPlayer* _player, const ShipSpeed& _speed, float _dt)
{
    const velkp::Vector2<float> a = spriteGetPositionV(playerShownSprite(_player)) + _player->velocity;
    const int ax = static_cast<int>(a.getX());
    const int ay = static_cast<int>(a.getY());
    for (VerticalPlayer* other = g_first; other != nullptr; other = other->next) {
        if (other == _player)
            continue;
        const velkp::Vector2<float> b = spriteGetPositionV(playerShownSprite(other)) + other->velocity;
        const int bx = static_cast<int>(b.getX());
        const int by = static_cast<int>(b.getY());
        if (!circlesOverlap(ax, ay, _player->radius, bx, by, other->radius))
            continue;
        const velkp::Vector2<float> d = vector2fFromPoints(velkp::Vector2<float>(static_cast<float>(ax), static_cast<float>(ay)),
                                                           velkp::Vector2<float>(static_cast<float>(bx), static_cast<float>(by)));
        const float length = std::sqrt(d.getX() * d.getX() + d.getY() * d.getY());
        // Two ships on the same point part along x.
        const velkp::Vector2<float> u = length > 0.0f ? d / length : velkp::Vector2<float>(1.0f, 0.0f);
        const float overlap = (_player->radius + other->radius - length) / 8.0f;
        _player->position += velkp::Vector2<float>(-u.getX() * overlap * _speed.x, -u.getY() * overlap * _speed.y) * _dt;
        other->position += velkp::Vector2<float>(u.getX() * overlap * _speed.x, u.getY() * overlap * _speed.y) * _dt;
    }
}

// Moves the ship by velocity times speed times frame time. A velocity of 1.5 takes a heavy ship
// sideways at 675 pixels a second.
void move(VerticalPlayer* _player)
{
    const float dt = windowGetFrameTime();
    const ShipSpeed& speed = kSpeeds[_player->shipType == 1 ? 1 : 0];
    const velkp::Vector2<int> half = shownHalfSize(_player);
    const float w = static_cast<float>(half.getX());
    const float h = static_cast<float>(half.getY());
    float x = _player->position.getX();
    float y = _player->position.getY();
    if (verticalPlayerCount() == 1) {
        const float nx = x + dt * _player->velocity.getX() * speed.x;
        const float ny = y + dt * _player->velocity.getY() * speed.y;
        // A step that would leave the lane is dropped, not shortened, and each axis is tested
        // alone so the ship can slide along an edge. With a half width of 50, a step from 1425 to
        // 1436 passes the 1430 limit and x stays at 1425.
        if (kSoloLeft + w < nx && nx < kSoloRight - w)
            x = nx;
        if (h < ny && ny < kViewHeight - h)
            y = ny;
        _player->position = velkp::Vector2<float>(x, y);
        return;
    }
    // Must come before the position is read again, because it changes the position directly.
    push(_player, speed, dt);
    x = _player->position.getX() + dt * _player->velocity.getX() * speed.x;
    y = _player->position.getY() + dt * _player->velocity.getY() * speed.y;
    // With several ships the position is clamped instead, which also brings back a ship that was
    // pushed out of the view.
    x = std::fmin(std::fmax(x, w), kViewWidth - w);
    y = std::fmin(std::fmax(y, h), kViewHeight - h);
    _player->position = velkp::Vector2<float>(x, y);
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void destroy(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

// Places the sprites on the ship; a finished shield hit goes.
void follow(VerticalPlayer* _player)
{
    velko::Sprite* shown = playerShownSprite(_player);
    // Only the propulsor that will be drawn is placed; the others keep their old position until
    // the flags select them.
    velko::Sprite* propulsor = _player->propulsors[playerPropulsorIndex(_player->moveFlags)];
    spriteSetWorldPositionV(shown, _player->position);
    spriteSetWorldPositionV(propulsor, _player->position);
    hudVerticalUpdate(_player);
    if (_player->shipType == 1) {
        const float height = spriteGetScaledSize(shown).getY();
        // The light ship's propulsor sits off centre: a shown height of 120 puts it 120 / 4 - 20 =
        // 10 pixels below the position.
        spriteSetWorldPosition(propulsor, _player->position.getX(), _player->position.getY() + height / 4.0f - 20.0f);
    }
    if (_player->flash != nullptr)
        spriteSetWorldPositionV(_player->flash, _player->position);
    if (_player->shieldHit != nullptr) {
        spriteSetWorldPositionV(_player->shieldHit, _player->position);
        if (spriteAnimationFinished(_player->shieldHit))
            destroy(_player->shieldHit);
    }
}

// Decided again in every update, so a ship whose pad is unplugged goes over to the keyboard and
// returns to the pad once it is connected. The sign test comes first so that no negative pad
// number is queried.
void chooseInput(VerticalPlayer* _player)
{
    _player->inputCallback =
        _player->pad >= 0 && joystickIsConnected(_player->pad) != 0 ? playerPadInput : playerKeyboardInput;
}

} // namespace

void playersVerticalLoad()
{
    hudVerticalLoad();
    for (const ImageFile& image : kImages)
        imageLoad(image.key, image.file, "");
    for (const char* file : kAnimationFiles)
        animationLoad(file, "");
}

// Builds a ship with all its sprites at the start point and adds it to the list, which owns it
// from then on. The images and animations must be loaded already, since the sprites are created by
// key.
VerticalPlayer* playerVerticalCreate(PlayerSlot* _slot, velkp::Vector2<float> _start)
{
    // The empty braces clear the fields that are not set below, such as the flash, bomb wave and
    // shield hit pointers that later code tests for null.
    VerticalPlayer* player = new VerticalPlayer{};
    player->spawnPosition = _start;
    player->position = _start;
    player->velocity = velkp::Vector2<float>(0.0f, 0.0f);
    if (_slot != nullptr) {
        player->shipType = _slot->ship;
        player->pad = static_cast<std::int8_t>(_slot->pad);
    }
    // This number goes into the image and animation keys, and only 1 and 2 have loaded resources.
    const int n = playerSlotIndex(_slot);
    const bool light = player->shipType == 1;

    velko::Sprite* still = spriteCreateFromImage(format("vaisseau%dskin%d", player->shipType + 1, n).c_str());
    const velkp::Vector2<float> size = spriteGetScaledSize(still);
    // Half the size in whole pixels, so the origin does not fall between two pixels for an odd
    // size: 101 gives 50.
    spriteSetOrigin(still, static_cast<float>(static_cast<int>(size.getX()) / 2),
                    static_cast<float>(static_cast<int>(size.getY()) / 2));
    spriteSetWorldPositionV(still, _start);
    player->shipSprites[0] = still;
    // Slot 0 is the level ship, 1 banks right and 2 banks left, the same values that animIndex
    // takes.
    for (int side = 1; side <= 2; ++side) {
        const std::string key = std::string(kBankings[side - 1]) + format("%d_%d", n, player->shipType);
        player->shipSprites[side] = spriteCreateFromAnimation(key.c_str());
        spriteSetRelativeOrigin(player->shipSprites[side], 0.5f, 0.5f);
        spriteSetWorldPositionV(player->shipSprites[side], _start);
    }
    for (std::uint32_t i = 0; i < kPropulsorKinds; ++i) {
        velko::Sprite* propulsor = spriteCreateFromAnimation(kPropulsorNames[i]);
        spriteSetRelativeOrigin(propulsor, 0.5f, 0.5f);
        spriteSetWorldPositionV(propulsor, _start);
        if (light)
            spriteSetScale(propulsor, kLightPropulsorScale, kLightPropulsorScale);
        player->propulsors[i] = propulsor;
    }
    player->energy = light ? kLightEnergy : kHeavyEnergy;
    for (int i = 0; i < 3; ++i) {
        velko::Sprite* shield = spriteCreateFromImage(format("shield%d", i + 1, 0).c_str());
        const velkp::Vector2<float> shieldSize = spriteGetScaledSize(shield);
        spriteSetOrigin(shield, static_cast<float>(static_cast<int>(shieldSize.getX()) / 2),
                        static_cast<float>(static_cast<int>(shieldSize.getY()) / 2));
        spriteSetWorldPositionV(shield, _start);
        velko::Color colour = spriteGetColor(shield);
        // The shields start invisible; a hit makes the matching one opaque and it then fades
        // again.
        colour.a = 0;
        spriteSetColor(shield, colour);
        player->shields[i] = shield;
    }
    player->shotKind = 0;
    player->score = 0;
    player->inputCallback = player->pad < 0 ? playerKeyboardInput : playerPadInput;
    player->updateCallback = playerVerticalUpdate;
    player->drawCallback = playerVerticalDraw;
    // The collision circle comes from the height of the level image and does not change when the
    // ship banks.
    player->radius = static_cast<float>(static_cast<int>(size.getY()) / 2);
    player->shotCooldown = 0.0f;
    player->bombs = kBombs;
    player->active = 1;
    player->hitTime = windowGetElapsedTime();
    player->hitFlash = 0.0f;
    listPush(g_first, player);
    // Counted after the push, so the new ship is included: the first one sets 3 lives and a second
    // one sets 5. Each creation resets the counter, so ships belong at the start of a level.
    g_lives = verticalPlayerCount() == 1 ? kSoloLives : kCoopLives;
    return player;
}

void playersVerticalInput()
{
    for (VerticalPlayer* player = g_first; player != nullptr; player = player->next)
        if (player->inputCallback != nullptr)
            player->inputCallback(player);
}

// Turns the key states into velocity, banking and flags. The velocity starts from the last frame's
// value, so an axis without a new key keeps it or glides.
void playerKeyboardInput(VerticalPlayer* _player)
{
    const int number = verticalPlayerNumber(_player);
    float vx = _player->velocity.getX();
    float vy = _player->velocity.getY();
    _player->moveFlags = 0;
    if (held(kUp) || held(kZ)) {
        vy = -1.0f;
        _player->moveFlags |= kUpBit;
    }
    // Tested after up, so down decides the velocity when both are held.
    if (held(kDown) || held(kS))
        vy = 1.0f;
    // The press frame only prepares the banking animation; movement and the switch to that sprite
    // begin with the held state.
    if (pressed(kLeft) || pressed(kQ)) {
        replaceShipSprite(_player, 2, "Gauchej");
    } else if (held(kLeft) || held(kQ)) {
        vx = -kKeyboardSideways;
        _player->animIndex = 2;
        _player->moveFlags |= kLeftBit;
    }
    // Comes after left, so right decides velocity and sprite when both are held. The flags then
    // add up to 6, which the last line reduces to 0, the plain propulsor.
    if (pressed(kRight) || pressed(kD)) {
        replaceShipSprite(_player, 1, "Droitej");
    } else if (held(kRight) || held(kD)) {
        vx = kKeyboardSideways;
        _player->animIndex = 1;
        _player->moveFlags |= kRightBit;
    }
    if (notRecorded({kUp, kDown, kZ, kS}))
        vy /= kGlide;
    if (notRecorded({kLeft, kRight, kQ, kD})) {
        // The ship goes level only when the animation shown has ended. The cursor test leaves out
        // a sprite without an animation, such as the still image in slot 0.
        if (spriteGetAnimationCursor(playerShownSprite(_player)) != nullptr &&
            spriteAnimationFinished(playerShownSprite(_player)))
            _player->animIndex = 0;
        vx /= kGlide;
    }
    // The return animation takes the place of the banking one in the same slot, so it is shown
    // without a change of animIndex and is the one waited for above.
    if (released(kLeft) || released(kQ))
        replaceShipSprite(_player, 2, "RetourGauchej");
    if (released(kRight) || released(kD))
        replaceShipSprite(_player, 1, "RetourDroitej");
    _player->velocity = velkp::Vector2<float>(vx, vy);
    if (held(kSpace))
        playerShoot(_player);
    if (pressed(kF) && _player->bombs > 0)
        playerBomb(_player, number);
    _player->moveFlags %= kPropulsorKinds;
}

// Same outcome as the keyboard handler, but with a velocity proportional to the stick.
void playerPadInput(VerticalPlayer* _player)
{
    const int pad = _player->pad;
    // Leaves velocity and flags as they were; the ship's next update switches it to the keyboard.
    if (joystickIsConnected(pad) == 0) {
        std::printf("Controller %d is not connected. Try to reconnect it\n\n", pad);
        std::fflush(stdout);
        return;
    }
    _player->moveFlags = 0;
    const float x = joystickGetAxis(pad, kAxisX);
    const float y = joystickGetAxis(pad, kAxisY);
    const float z = joystickGetAxis(pad, kAxisZ);
    if (x > kDeadZoneX) {
        // Replaced only when the ship was not already banking this way; otherwise the animation
        // would restart in each frame the stick is held.
        if (_player->animIndex != 1)
            replaceShipSprite(_player, 1, "Droitej");
        _player->animIndex = 1;
        _player->moveFlags |= kRightBit;
    } else if (x < -kDeadZoneX) {
        if (_player->animIndex != 2)
            replaceShipSprite(_player, 2, "Gauchej");
        _player->animIndex = 2;
        _player->moveFlags |= kLeftBit;
    } else {
        // Unlike on the keyboard, the ship goes level at once, without a return animation.
        _player->animIndex = 0;
    }
    if (y < -kDeadZoneX)
        _player->moveFlags |= kUpBit;
    const ShipSpeed& speed = kSpeeds[_player->shipType == 1 ? 1 : 0];
    float vx = _player->velocity.getX();
    float vy = _player->velocity.getY();
    // Inside the dead zone the old velocity glides out instead of dropping to zero, so a stick let
    // go feels like a released key.
    vx = std::fabs(x) > kDeadZoneX ? x / kPadFull * speed.x : vx / kGlide;
    vy = std::fabs(y) > kDeadZoneY ? y / kPadFull * speed.y : vy / kGlide;
    _player->velocity = velkp::Vector2<float>(vx, vy);
    // Either direction of the axis past the zone fires; the cooldown limits the rate.
    if (z > kTriggerZone || z < -kTriggerZone)
        playerShoot(_player);
    if (joystickGetButtonState(pad, kBombButton) == kPressed && _player->bombs > 0)
        playerBomb(_player, _player->shipType + 1);
    _player->moveFlags %= kPropulsorKinds;
}

// The order matters: combat tests the position after the move, a respawn changes it before follow
// places the sprites, and the flash comes last, when the invulnerability has been counted down and
// the sprite can be dropped.
void playerVerticalUpdate(VerticalPlayer* _player)
{
    move(_player);
    playerCombatUpdate(_player);
    follow(_player);
    playerCombatAfterPlacing(_player);
    chooseInput(_player);
    playerCombatFlash(_player);
}

// Drawn from back to front: the bomb wave lies under the ship, while shield, shield hit and flash
// cover it.
void playerVerticalDraw(VerticalPlayer* _player)
{
    if (_player->bombWave != nullptr)
        windowDraw(_player->bombWave);
    windowDraw(playerShownSprite(_player));
    windowDraw(_player->propulsors[playerPropulsorIndex(_player->moveFlags)]);
    hudVerticalDraw(_player);
    playerCombatDraw(_player);
    if (_player->shieldHit != nullptr)
        windowDraw(_player->shieldHit);
    if (_player->flash != nullptr)
        windowDraw(_player->flash);
}

// Unlinks and frees one ship and returns the one after it, so a caller can remove while walking
// the list. Null means either that it was the last or that it was not in the list.
VerticalPlayer* playerVerticalRemove(VerticalPlayer* _player)
{
    // Walks the links rather than the ships, so removing the first one updates g_first without a
    // special case.
    for (VerticalPlayer** link = &g_first; *link != nullptr; link = &(*link)->next) {
        if (*link != _player)
            continue;
        // Read before the delete, as the ship's own link is gone afterwards.
        VerticalPlayer* following = _player->next;
        *link = following;
        destroy(_player->flash);
        destroy(_player->bombWave);
        destroy(_player->shieldHit);
        for (velko::Sprite*& sprite : _player->propulsors)
            destroy(sprite);
        for (velko::Sprite*& sprite : _player->shields)
            destroy(sprite);
        for (velko::Sprite*& sprite : _player->shipSprites)
            destroy(sprite);
        hudVerticalFree(_player->hud);
        delete _player;
        return following;
    }
    return nullptr;
}

// Each removal moves g_first on, which ends the loop. The score texts belong to the combat code
// and not to a ship, so they are freed separately.
void playersVerticalClear()
{
    while (g_first != nullptr)
        playerVerticalRemove(g_first);
    playerCombatFree();
}

void playersVerticalFree()
{
    // The ships go first, because their sprites use the images and animations unloaded below.
    playersVerticalClear();
    for (const ImageFile& image : kImages)
        imageUnload(image.key);
    animationUnload("Explosion_Vaisseau_Vertical");
    // Rebuilds the keys bankingSprite uses: four names, two players and two ship types make 16
    // animations, from "Droitej1_0" to "RetourGauchej2_1".
    for (const char* banking : kBankings)
        for (int n = 1; n <= 2; ++n)
            for (int type = 0; type <= 1; ++type)
                animationUnload((std::string(banking) + format("%d_%d", n, type)).c_str());
    animationUnload("Tir_J1_Onde");
    animationUnload("Tir_J2_Onde");
    for (const char* name : kPropulsorNames)
        animationUnload(name);
    // The same key pattern that the death code uses to create the respawn flash.
    for (int type = 0; type <= 1; ++type)
        for (int n = 1; n <= 2; ++n)
            animationUnload(format("Flash_Vaisseau%dJ%d", type, n).c_str());
    hudVerticalUnload();
}

// Any index outside 0 to 2 falls back to the level ship, so the array is not read out of bounds.
velko::Sprite* playerShownSprite(const VerticalPlayer* _player)
{
    const int index = _player->animIndex >= 0 && _player->animIndex < 3 ? _player->animIndex : 0;
    return _player->shipSprites[index];
}

// Wraps the two combinations that hold both left and right: 6 becomes 0 and 7 becomes 1.
int playerPropulsorIndex(std::uint32_t _moveFlags)
{
    return static_cast<int>(_moveFlags % kPropulsorKinds);
}

VerticalPlayer* verticalPlayersFirst()
{
    return g_first;
}

int verticalPlayerCount()
{
    int count = 0;
    for (const VerticalPlayer* player = g_first; player != nullptr; player = player->next)
        ++count;
    return count;
}

// Counts from 0, unlike the player number; a negative index or one past the end gives null.
VerticalPlayer* verticalPlayerAt(int _i)
{
    if (_i < 0)
        return nullptr;
    VerticalPlayer* player = g_first;
    for (int i = 0; player != nullptr && i < _i; ++i)
        player = player->next;
    return player;
}

// The place in the list from 1, or 0 for a ship that is not in it. It is not stored, so removing
// an earlier ship turns number 2 into 1, and with it the animation keys and score text chosen by
// number.
int verticalPlayerNumber(const VerticalPlayer* _player)
{
    int number = 1;
    for (const VerticalPlayer* player = g_first; player != nullptr; player = player->next, ++number)
        if (player == _player)
            return number;
    return 0;
}

std::int32_t getVerticalLives()
{
    return g_lives;
}

// Stores the value as it is; the game over is decided by the combat code when a ship dies, not
// here.
void setVerticalLives(std::int32_t _lives)
{
    g_lives = _lives;
}
