/*
 * Keeps the list of player ships and runs them frame by frame: creation from a slot, limits of
 * movement, energy and lives, drawing and release. Lives are one pool for all ships, while energy,
 * score and panel belong to each ship. The clamp, update and draw loops set g_current to the ship
 * at hand, and groundSparkSpawn and playerFlashStep work on it instead of taking a ship as
 * argument. Ground sparks live in two lists, added to by the clamp step and advanced while
 * drawing.
 */
#include "horizontal/playerhorizontal.h"

#include "common/recordlist.h"
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/framesets.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/hudhorizontal.h"
#include "horizontal/levelsprites.h"
#include "horizontal/shakes.h"
#include "horizontal/shipcontrols.h"

#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <algorithm>

namespace {

HorizontalPlayer* g_first = nullptr;
HorizontalPlayer* g_current = nullptr;
GroundSpark* g_sparks[2] = {};
std::int32_t g_lives = 0;
// Holds the player count less 1 until playersHorizontalLoad has handed out the lives for 0 or 1;
// it then becomes 2, so a repeated load does not refill them.
std::int32_t g_playersMode = 0;
std::int32_t g_levelBase = 0;
// Copied from the ships on each update and not touched when the ships are freed, so the scores can
// still be read afterwards.
std::int32_t g_scores[2] = {};
// The mode that playerFlashStep remembers.
std::int32_t g_flashMode = 0;

constexpr std::int32_t kHeavyEnergy = 6;
constexpr std::int32_t kLightEnergy = 3;
constexpr std::int32_t kSoloLives = 3;
constexpr std::int32_t kCoopLives = 5;
constexpr std::int32_t kStartBombs = 3;
constexpr float kFirePeriod = 0.05f;
constexpr float kMaxDt = 0.05f;

struct StartPoint {
    float x;
    float y;
    std::int32_t weapon;
};
constexpr StartPoint kStarts[2] = {{100.0f, 420.0f, 0}, {100.0f, 620.0f, 4}};

struct Picture {
    const char* key;
    const char* file;
};
constexpr Picture kPictures[] = {
    {"TextureJoueur", "../data/Sprites/Joueur/AnimationVaisseau/Vais_v0.png"},
    {"TextureJoueur2", "../data/Sprites/Joueur/AnimationVaisseau_J2/Vaiseau0.png"},
    {"TextureJoueur3", "../data/Sprites/Joueur/Animation_Vaisseau_leger/Bleu/Frame0.png"},
    {"TextureJoueur4", "../data/Sprites/Joueur/Animation_Vaisseau_leger/Rouge/Frame0.png"},
    {"shield1", "../data/Sprites/shieldvh/shield1vh.png"},
    {"shield2", "../data/Sprites/shieldvh/shield2vh.png"},
    {"shield3", "../data/Sprites/shieldvh/shield3vh.png"},
};

// Frame sets by [player 2][heavy]: level, nose up, nose down, the nose-down
// overlay, engine flames thrusting and not.
struct ShipSets {
    int level;
    int up;
    int down;
    int overlay;
    int flame;
    int idleFlame;
};
constexpr ShipSets kShipSets[2][2] = {{{26, 29, 27, 28, 41, 42}, {22, 25, 23, 24, 39, 40}},
                                      {{35, 38, 36, 37, 41, 42}, {31, 34, 32, 33, 39, 40}}};
// Heavy flames' two heights by tilt frame, for the nose-up set; swapped for the others.
constexpr float kFlameUpA[9] = {-6, -6, -6, -7, -6, -5, -4, -3, -2};
constexpr float kFlameUpB[9] = {-6, -6, -11, -12, -13, -14, -15, -16, -17};

constexpr float kSparkY = 1150.0f;
constexpr float kSparkFrame = 0.042f;
constexpr float kSparkRepeat = 0.21f;
constexpr float kSparkCarry = 0.06f;
constexpr int kFirstSparkSet = 55;

// A frame longer than 0.05 s counts as 0.05, so a stall does not make the timers jump.
float frameDt()
{
    return std::min(windowGetFrameTime(), kMaxDt);
}

bool heavy(const HorizontalPlayer* _player)
{
    return _player->shipType == 0;
}

const ShipSets& setsOf(const HorizontalPlayer* _player)
{
    return kShipSets[_player->playerNumber == 2 ? 1 : 0][heavy(_player) ? 1 : 0];
}

// Player 2 has the second list; a null ship or any other number falls to the first.
GroundSpark*& sparkList(const HorizontalPlayer* _player)
{
    return g_sparks[_player != nullptr && _player->playerNumber == 2 ? 1 : 0];
}

// Restores the start point, the starting weapon and full energy by ship type; bombs and score are
// kept.
void respawn(HorizontalPlayer* _player)
{
    const StartPoint& start = kStarts[_player->playerNumber == 2 ? 1 : 0];
    _player->x = start.x;
    _player->y = start.y;
    _player->weapon = start.weapon;
    _player->energy = heavy(_player) ? kHeavyEnergy : kLightEnergy;
}

void groundSparkSpawn(int _set)
{
    GroundSpark*& list = sparkList(g_current);
    GroundSpark* spark = new GroundSpark{};
    spark->set = _set;
    float first = 0.0f;
    spark->sprite = frameSetClampedFrame(_set, first);
    spark->x = g_current->x - 70.0f;
    spark->y = kSparkY;
    // The new spark takes over the time by which the head overran 0.21 s, which keeps the spacing
    // even: a head at 0.23 starts it at 0.02. An overrun above 0.06 is dropped and the spark
    // starts at 0.
    if (list != nullptr && list->time - kSparkRepeat <= kSparkCarry)
        spark->time = list->time - kSparkRepeat;
    listPush(list, spark);
}

GroundSpark* groundSparkRemove(GroundSpark*& _list, GroundSpark* _spark)
{
    GroundSpark* following = listUnlink(_list, _spark);
    delete _spark;
    return following;
}

void drawSparks(GroundSpark*& _list, float _dt)
{
    for (GroundSpark* spark = _list; spark != nullptr;) {
        // The sprite chosen earlier is drawn before the time moves on, so a new spark shows its
        // first frame.
        if (spark->sprite != nullptr) {
            const velkp::Vector2<float> size = spriteGetScaledSize(spark->sprite);
            levelSpriteDrawAt(spark->sprite, spark->x - size.getX() / 2.0f, spark->y - size.getY() / 2.0f);
        }
        float frame = spark->time / kSparkFrame;
        spark->sprite = frameSetClampedFrame(spark->set, frame);
        spark->time += _dt;
        const FrameSet* set = frameSets[spark->set];
        const int count = set != nullptr ? set->count : 0;
        // A spark ends when its time passes the length of its set, 0.21 s for 5 frames. A missing
        // set counts 0 frames, so its spark goes as soon as any time has passed.
        spark = static_cast<float>(count) * kSparkFrame < spark->time ? groundSparkRemove(_list, spark) : spark->next;
    }
}

// A hit shows a shield flash: red on the last energy points, blue before.
void hitFlash(HorizontalPlayer* _player)
{
    const int energy = _player->energy;
    const int lastRed = 2;
    const int lastBlue = heavy(_player) ? 5 : 2;
    // A heavy ship flashes red at 1 and 2 and blue from 3 to 5, a light one red at 1 and blue at
    // 2. At any other energy nothing is shown and hitFlag stays as it is.
    if (energy >= 1 && energy <= (heavy(_player) ? lastRed : 1))
        fxShieldRed(_player);
    else if (energy >= 1 && energy <= lastBlue)
        fxShieldBlue(_player);
    else
        return;
    _player->hitFlag = 0;
}

void drawShip(HorizontalPlayer* _player, float _frameTime)
{
    const ShipSets& sets = setsOf(_player);
    _player->thrustTime += 20.0f * _frameTime;
    const int tiltSet = _player->tiltState == TiltUp ? sets.up : _player->tiltState == TiltDown ? sets.down : sets.level;
    velko::Sprite* frame = frameSetClampedFrame(tiltSet, _player->tiltPosition);
    // The picture made with the record goes once the frames take over.
    if (_player->ownsShipSprite != 0 && _player->shipSprite != nullptr)
        spriteDestroy(_player->shipSprite);
    // From here on the sprite comes from a frame set; with the flag still at 1, the next draw or
    // playersHorizontalClear would destroy that frame.
    _player->ownsShipSprite = 0;
    _player->shipSprite = frame;
    if (_player->tiltState == TiltDown) {
        float position = _player->tiltPosition;
        if (velko::Sprite* overlay = frameSetClampedFrame(sets.overlay, position)) {
            spriteSetFlipY(overlay, false);
            levelSpriteDrawAt(overlay, _player->x, _player->y);
        }
    }
    const int flameSet = _player->thrust != 0 ? sets.flame : sets.idleFlame;
    velko::Sprite* flame = frameSetWrappedFrame(flameSet, _player->thrustTime);
    if (heavy(_player)) {
        // Positions outside the tables are held to their nine entries; 3.7 uses entry 3.
        const int i = std::clamp(static_cast<int>(_player->tiltPosition), 0, 8);
        const bool up = _player->tiltState == TiltUp;
        levelSpriteDrawAt(flame, _player->x - 89.0f, _player->y + (up ? kFlameUpA[i] : kFlameUpB[i]));
        levelSpriteDrawAt(flame, _player->x - 89.0f, _player->y + (up ? kFlameUpB[i] : kFlameUpA[i]));
    } else {
        levelSpriteDrawAt(flame, _player->x - 89.0f, _player->y - 1.0f);
    }
    // Drawn after the overlay and the flames, so the ship covers them where they meet.
    levelSpriteDrawAt(_player->shipSprite, _player->x, _player->y);
    if (_player->blinkTimer > 0.0f) {
        _player->hitFlag = 1;
        _player->blinkTimer -= _frameTime;
    }
    if (_player->energy < _player->previousEnergy)
        hitFlash(_player);
    // Stored after the comparison, so one loss of energy starts one flash and not one on every
    // frame.
    _player->previousEnergy = _player->energy;
    hudPanelDraw(_player);
}

} // namespace

// Makes a ship, numbers it and adds it to the list, which owns it until playersHorizontalClear.
// The lives are set here too, so a ship created during play would refill the shared pool.
HorizontalPlayer* playerHorizontalCreate(PlayerSlot* _slot)
{
    HorizontalPlayer* player = new HorizontalPlayer{};
    const int players = std::max(getPlayerCount(), 1);
    g_playersMode = players - 1;
    // No slot, or a slot on the keyboard, gives -1, which selects the keyboard below.
    const int pad = _slot != nullptr && _slot->keyboard == 0 ? static_cast<std::int8_t>(_slot->pad) : -1;
    player->pad = static_cast<std::int8_t>(pad);
    player->keyboard = pad < 0 ? 1 : 0;
    if (players == 1) {
        player->playerNumber = 1;
        g_lives = kSoloLives;
    } else {
        g_lives = kCoopLives;
        const bool pad0 = joystickIsConnected(0) != 0;
        const bool pad1 = joystickIsConnected(1) != 0;
        if (pad0 && pad1) {
            // With both pads connected, pad 0 is player 1 and pad 1 is player 2; a keyboard ship
            // gets -1 + 1 = 0, which means no number.
            player->playerNumber = pad + 1;
        } else if (pad0 || pad1) {
            if (pad == 0 || pad == 1) {
                // With a single pad, its ship is player 2 and leaves player 1 to the keyboard.
                player->playerNumber = 2;
            } else {
                player->playerNumber = 1;
                player->keyboard = 1;
                player->pad = -1;
            }
        } else if (pad < 0) {
            // No pad at all: the keyboard's ship is player 1, the other has no controls.
            player->playerNumber = 1;
        }
    }
    player->shipType = _slot != nullptr ? _slot->ship : 0;
    player->bombs = kStartBombs;
    player->firePeriod = kFirePeriod;
    player->fireDelay = kFirePeriod;
    // A ship numbered 0 gets no start point or weapon; its energy is still set further down.
    if (player->playerNumber != 0)
        respawn(player);
    const bool second = player->playerNumber == 2;
    if (heavy(player)) {
        player->shipSprite = levelSpriteOf(second ? "TextureJoueur2" : "TextureJoueur");
        player->shieldSprite = levelSpriteOf("shield3");
    } else {
        player->shipSprite = levelSpriteOf(second ? "TextureJoueur4" : "TextureJoueur3");
    }
    player->ownsShipSprite = 1;
    player->panel = hudPanelBuild(player);
    player->energy = heavy(player) ? kHeavyEnergy : kLightEnergy;
    player->previousEnergy = heavy(player) ? 0 : kLightEnergy;
    listPush(g_first, player);
    return player;
}

void playersHorizontalClear()
{
    for (GroundSpark*& list : g_sparks)
        while (list != nullptr)
            groundSparkRemove(list, list);
    while (g_first != nullptr) {
        HorizontalPlayer* following = g_first->next;
        // Only the picture made at creation is destroyed; a frame taken from a set is not the
        // ship's to free.
        if (g_first->ownsShipSprite != 0 && g_first->shipSprite != nullptr)
            spriteDestroy(g_first->shipSprite);
        if (g_first->shieldSprite != nullptr)
            spriteDestroy(g_first->shieldSprite);
        hudPanelFree(g_first->panel);
        delete g_first;
        g_first = following;
    }
    // Left as it was, it would point to a deleted ship.
    g_current = nullptr;
}

HorizontalPlayer* horizontalPlayersFirst()
{
    return g_first;
}

int horizontalPlayerCount()
{
    int count = 0;
    for (const HorizontalPlayer* player = g_first; player != nullptr; player = player->next)
        ++count;
    return count;
}

void playersHorizontalLoad()
{
    // Read before the mode turns into 2 further down; after the ships are created it is 0 for one
    // player and 1 for two.
    g_levelBase = g_playersMode;
    for (const Picture& picture : kPictures)
        imageLoad(picture.key, picture.file, "");
    hudHorizontalLoad();
    // Ships made before the panels' pictures were loaded get their panels anew.
    for (HorizontalPlayer* player = g_first; player != nullptr; player = player->next) {
        hudPanelFree(player->panel);
        player->panel = hudPanelBuild(player);
    }
    if (g_playersMode == 0 || g_playersMode == 1) {
        g_lives = g_playersMode == 0 ? kSoloLives : kCoopLives;
        g_playersMode = 2;
    }
}

// The ship reaches 40 above and below its point and 75 to each side, which limits y to 60..925 and
// x to 105..1425. A ship at y 950 reaches 990, past 965, and is put at 925.
void clampPlayersHorizontal()
{
    for (HorizontalPlayer* player = g_first; player != nullptr; player = player->next) {
        g_current = player;
        if (player->y - 40.0f < 20.0f)
            player->y = 60.0f;
        if (player->y + 40.0f > 965.0f)
            player->y = 925.0f;
        // Tested on the limited height, so sparks come from a ship between 880 and 925 while
        // getHorizontalLanded gives 0.
        if (getHorizontalLanded() == 0.0f && player->y + 40.0f > 920.0f) {
            const GroundSpark* head = sparkList(player);
            // The next spark waits until the one at the head is 0.21 s old, and the sets take
            // turns: 55, 56, 57, then 55 again.
            if (head == nullptr)
                groundSparkSpawn(kFirstSparkSet);
            else if (head->time >= kSparkRepeat)
                groundSparkSpawn(head->set >= kFirstSparkSet + 2 ? kFirstSparkSet : head->set + 1);
            player->sparkTimer = 0.2f;
        }
        if (player->x - 75.0f < 30.0f)
            player->x = 105.0f;
        if (player->x + 75.0f > 1500.0f)
            player->x = 1425.0f;
    }
}

void playersHorizontalUpdate()
{
    for (HorizontalPlayer* player = g_first; player != nullptr; player = player->next) {
        g_current = player;
        const bool up = player->tiltState == TiltUp;
        const bool down = player->tiltState == TiltDown;
        player->gunX = player->x + 30.0f;
        if (heavy(player))
            player->gunY = player->y + (up ? 0.0f : down ? 30.0f : 15.0f);
        else
            player->gunY = player->y + (up ? -10.0f : down ? 19.0f : 6.0f);
        if (player->sparkTimer > 0.0f) {
            setHorizontalDt(frameDt());
            player->sparkTimer -= getHorizontalDt();
        }
        // Only numbers 1 and 2 have a score entry; 0 would index in front of the array.
        if (player->playerNumber == 1 || player->playerNumber == 2)
            g_scores[player->playerNumber - 1] = player->score;
        if (player->energy <= 0) {
            // Out of 5 shared lives, four losses bring a ship back and the fifth does not. The
            // count is then held at 0, because a ship left without energy comes through here again
            // on every later update.
            --g_lives;
            if (g_lives > 0) {
                // The explosion needs the place of the loss, so it comes before respawn moves the
                // ship.
                fxShipExplosion(player->x, player->y);
                respawn(player);
            } else {
                g_lives = 0;
            }
        }
        rumbleUpdate(player->pad, &player->rumbleTimer);
        hudPanelPlace(player);
    }
    if (g_lives <= 0)
        horizontalSetSubState(HorizontalGameOver);
    playersHorizontalControls();
}

void playersHorizontalDraw()
{
    const float frameTime = windowGetFrameTime();
    // Sparks go first, so the ships are drawn over them.
    for (GroundSpark*& list : g_sparks)
        drawSparks(list, getHorizontalDt());
    for (HorizontalPlayer* player = g_first; player != nullptr; player = player->next) {
        g_current = player;
        drawShip(player, frameTime);
    }
    setHorizontalDt(frameDt());
    bgParticlesDrawFront();
    lightWellsDraw();
}

void playersHorizontalFree()
{
    shakesClear();
    // The ships' own sprites are made from these pictures, so they are destroyed before the
    // pictures are unloaded.
    playersHorizontalClear();
    for (const Picture& picture : kPictures)
        imageUnload(picture.key);
}

std::int32_t getHorizontalLives()
{
    return g_lives;
}

std::int32_t getHorizontalLevelBase()
{
    return g_levelBase;
}

void setHorizontalLevelBase(std::int32_t _base)
{
    g_levelBase = _base;
}

void setHorizontalLives(std::int32_t _lives)
{
    g_lives = _lives;
}

std::int32_t getScorePlayerOne()
{
    return g_scores[0];
}

std::int32_t getScorePlayerTwo()
{
    return g_scores[1];
}

GroundSpark* groundSparksFirst(int _number)
{
    return g_sparks[_number == 2 ? 1 : 0];
}

HorizontalPlayer* horizontalPlayerCurrent()
{
    return g_current;
}

void horizontalPlayerSetCurrent(HorizontalPlayer* _player)
{
    g_current = _player;
}

// Steps an animation at 10 frames a second. If _mode is 1 or differs from the remembered mode,
// _position goes forward and _value is remembered. Otherwise the current ship's tiltPosition runs
// back, and once it is below 0 the remembered mode becomes 1, so the next call goes forward
// whatever its _mode.
void playerFlashStep(std::int32_t _mode, std::int32_t _value, float& _position)
{
    const float step = 10.0f * windowGetFrameTime();
    if (_mode != g_flashMode || _mode == 1) {
        g_flashMode = _value;
        _position += step;
        return;
    }
    if (g_current == nullptr)
        return;
    g_current->tiltPosition -= step;
    if (g_current->tiltPosition < 0.0f)
        g_flashMode = 1;
}

void playerSetNumber(std::int32_t _number)
{
    // The ship is not moved to the other start point, but its spark list, score entry and frame
    // sets follow the new number from then on.
    if (g_current != nullptr)
        g_current->playerNumber = _number;
}
