// The third level's player ships.
#include "third/zcships.h"

#include "frontend/rumble.h"
#include "third/zccollisions.h"
#include "third/zcframe.h"
#include "third/zclevel.h"
#include "third/zcshots.h"
#include "third/zcsounds.h"
#include "third/zcworld.h"
#include "velko_c/input.h"
#include "velko_c/sprite.h"

#include <cmath>
#include <string>

namespace {

// Keys: Q, D, Z, S left, right, up, down; H, B climb and descend; Space fire;
// J bomb; K loop or shield.
constexpr int kKeyLeft = 16;
constexpr int kKeyRight = 3;
constexpr int kKeyUp = 25;
constexpr int kKeyDown = 18;
constexpr int kKeyClimb = 7;
constexpr int kKeyDescend = 1;
constexpr int kKeySpace = 57;
constexpr int kKeyBomb = 9;
constexpr int kKeySpecial = 10;
constexpr int kKeyHeld = 2;
// A key state that is neither 2 nor -1 moves nothing, yet it keeps playerOneAtRest false, so the
// ship's lean stays as it is.
constexpr int kUntouched = -1;

// Pad axes in the snapshot, and buttons.
enum PadAxis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisR = 3 };
// Both sides are tested strictly: a stick at exactly 45 neither steers nor counts as at rest.
constexpr float kDeadZone = 45.0f;
constexpr int kPadBomb = 2;
constexpr int kPadSpecial = 3;

constexpr float kLightSpeed = 18.0f;
constexpr float kHeavySpeed = 11.0f;
constexpr float kDiagonalSpeed = 11.0f;
constexpr int kLoopSteps = 34;
constexpr int kBubbleSteps = 200;
// The bubble timer starts at 200, falls by one per update and must pass below -150 before a new
// bubble, which takes 351 updates.
constexpr int kBubbleRest = -150;

struct ShipKeys {
    const char* centreFirst;  // on steps whose boss frame % 4 is 2
    const char* centreSecond; // on those where it is 0
    const char* left;         // + level 1..6
    const char* right;
};

// By player (0, 1) and type (0 heavy, 1 light).
constexpr ShipKeys kShipKeys[2][2] = {
    {{"ZC_ImageVaiseau2", "ZC_ImageVaiseau2bis", "ZC_ImageVaiseau2G", "ZC_ImageVaiseau2D"},
     {"ZC_ImageVaiseau", "ZC_ImageVaiseauBis", "ZC_ImageVaiseauG", "ZC_ImageVaiseauD"}},
    {{"ZC_ImageVaiseau2J2bis", "ZC_ImageVaiseau2J2", "ZC_ImageVaiseau2J2G", "ZC_ImageVaiseau2J2D"},
     {"ZC_ImageVaiseauJ2", "ZC_ImageVaiseauJ2p", "ZC_ImageVaiseauJ2G", "ZC_ImageVaiseauJ2D"}},
};
constexpr const char* kDroneKeys[2] = {"ZC_ImageDrone", "ZC_ImageDroner"};

// The loop: by the loop timer before it is lowered (even values 34..2).
struct LoopFrame {
    int dx;
    int dy;
};
// These are offsets from the ship's place, not from the previous frame. placeSprites triples them
// for the ship: {30, -17} draws it 90 right and 51 up, on top of its fixed shift.
constexpr LoopFrame kLoopFrames[17] = {
    {10, -5}, {15, -8}, {20, -12}, {30, -17}, {20, -22}, {15, -27}, {10, -32}, {5, -35}, {0, -32},
    {-5, -27}, {-10, -22}, {-15, -17}, {-20, -12}, {-30, -8}, {-20, -5}, {-15, -3}, {-8, -1},
};
constexpr int kLoopFireStep = 18;

// Gauge pictures by health 1..6.
constexpr const char* kLightGauges[7] = {nullptr, "ZC_VieRougeizo", "ZC_VieRougeizo", "ZC_VieJauneizo", "ZC_VieJauneizo",
                                         "ZC_VieVertizo", "ZC_VieVertizo"};
// Slot 0 is a filler that lets health index the table directly; gauge returns before it could be
// read.
constexpr const char* kHeavyGauges[7] = {nullptr, "ZC_VieRougeizo", "ZC_VieJauneizo", "ZC_VieVertizo",
                                         "ZC_BouclierRougeizo", "ZC_BouclierJauneizo", "ZC_BouclierVertizo"};

// Bank levels reached when the lean takes these values (index: level - 1).
constexpr int kLeftLeans[6] = {0, -3, -5, -7, -9, -11};
constexpr int kRightLeans[6] = {1, 3, 5, 7, 9, 11};
constexpr int kUpLeans[6] = {-1, -5, -9, -13, -17, -21};
// The leading 0 holds the place of level 1. moveUpOrDown skips level 1 from this table and shows
// the first bank itself when the lean leaves 0.
constexpr int kDownLeans[6] = {0, 3, 5, 7, 9, 11};

struct Controls {
    bool left;
    bool right;
    bool up;
    bool down;
    bool climb;
    bool descend;
    bool fire;
    bool bomb;
    bool special;
};

float axis(int _pad, int _axis)
{
    // The snapshot holds seven axes per pad, so pad 1's AxisR is at index 1 * 7 + 3 = 10. The
    // values are those taken at the start of zcPlayersUpdate.
    return padAxesZc().axes[_pad * 7 + _axis];
}

bool buttonDown(int _pad, int _button)
{
    return joystickGetButtonState(_pad, _button) >= 1;
}

bool held(int _key)
{
    return keyboardGetKey(_key) == kKeyHeld;
}

Controls padControls(int _pad)
{
    // The values are given by position and must follow the member order of Controls. Fire is an
    // axis pushed below -45, not a button.
    return {axis(_pad, AxisX) < -kDeadZone, axis(_pad, AxisX) > kDeadZone, axis(_pad, AxisY) < -kDeadZone,
            axis(_pad, AxisY) > kDeadZone,  axis(_pad, AxisR) < -kDeadZone, axis(_pad, AxisR) > kDeadZone,
            axis(_pad, AxisZ) < -kDeadZone, buttonDown(_pad, kPadBomb),     buttonDown(_pad, kPadSpecial)};
}

Controls playerOneControls()
{
    const Controls pad = padControls(0);
    return {held(kKeyLeft) || pad.left,       held(kKeyRight) || pad.right,  held(kKeyUp) || pad.up,
            held(kKeyDown) || pad.down,       held(kKeyClimb) || pad.climb,  held(kKeyDescend) || pad.descend,
            held(kKeySpace) || pad.fire,      held(kKeyBomb) || pad.bomb,    held(kKeySpecial) || pad.special};
}

// Only an exact match gives a level. In kRightLeans a lean of 5 gives 3, while 4 gives 0, which
// showBank ignores, so the last picture stays up between levels.
int levelOf(const int (&_leans)[6], int _lean)
{
    for (int i = 0; i < 6; ++i)
        if (_leans[i] == _lean)
            return i + 1;
    return 0;
}

void place(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite != nullptr)
        spriteSetPosition(_sprite, _x, _y);
}

void showShip(ZcShip& _ship, const std::string& _key)
{
    zcReplaceSprite(_ship.shipSprite, spriteCreateFromImage(_key.c_str()));
    // The origin has to be set on every new sprite. It puts the ship's x and y 64 in from the
    // picture's corner, in line with the points 64 away that the terrain and touch tests use.
    spriteSetOrigin(_ship.shipSprite, 64.0f, 64.0f);
}

void showDrones(ZcShip& _ship, const std::string& _key)
{
    zcReplaceSprite(_ship.droneSprite1, spriteCreateFromImage(_key.c_str()));
    zcReplaceSprite(_ship.droneSprite2, spriteCreateFromImage(_key.c_str()));
}

// The bank pictures of a level, to the left (side -1) or the right.
void showBank(ZcShip& _ship, int _player, int _side, int _level)
{
    if (_level < 1 || _level > 6)
        return;
    // Players count from 1, the tables from 0. Player 2's light ship banking right at level 3 gets
    // "ZC_ImageVaiseauJ2D3" and drones "ZC_ImageDronerD3".
    const ShipKeys& keys = kShipKeys[_player - 1][_ship.shipType != 0 ? 1 : 0];
    const std::string n = std::to_string(_level);
    showShip(_ship, (_side < 0 ? keys.left : keys.right) + n);
    showDrones(_ship, kDroneKeys[_player - 1] + std::string(_side < 0 ? "G" : "D") + n);
}

// Level flight: the ship picture flickers between its two centre pictures.
void showCentre(ZcShip& _ship, int _player)
{
    const ShipKeys& keys = kShipKeys[_player - 1][_ship.shipType != 0 ? 1 : 0];
    // On odd boss frames the ship keeps the picture it has, while the drones are renewed on every
    // call.
    if (zcBossFrame % 4 == 2)
        showShip(_ship, keys.centreFirst);
    else if (zcBossFrame % 4 == 0)
        showShip(_ship, keys.centreSecond);
    showDrones(_ship, kDroneKeys[_player - 1]);
}

bool freeAt(float _x, float _y)
{
    return !zcTerrainBlocked(_x, _y);
}

// The touch tests at the ship's four points; a ship that dies at one is
// gone from the others.
void hazards(const ZcShip& _ship, int _player)
{
    const float points[4][2] = {{_ship.x - 64.0f, _ship.y}, {_ship.x, _ship.y - 64.0f}, {_ship.x + 64.0f, _ship.y}, {_ship.x, _ship.y + 64.0f}};
    // The touch calls reach the ship through its player number, so spawnTimer can change under
    // this const reference. A ship already spawning is never seen as having died, and all twelve
    // tests run for it.
    const bool vulnerable = _ship.spawnTimer == 0;
    const auto died = [&] { return vulnerable && _ship.spawnTimer != 0; };
    for (const auto& p : points) {
        zcBarriersTouch(p[0], p[1], _ship.z, _player);
        if (died())
            return;
    }
    for (const auto& p : points) {
        zcTentaclesTouch(p[0], p[1], 1, _player);
        if (died())
            return;
    }
    for (const auto& p : points) {
        zcBossTouch(p[0], p[1], 1, _player);
        if (died())
            return;
    }
}

void moveLeft(ZcShip& _ship, int _player, const Controls& _controls, bool _autopilotCounts)
{
    // For player 1 any non-zero autopilot blocks this move, while the flight to the right and up
    // needs exactly 1.
    if (!_controls.left || _ship.x <= 64.0f || _ship.loopTimer >= 1 || (_autopilotCounts && zcAutopilot != 0))
        return;
    // A lean to the other side is dropped at once: from 7 the ship goes to 0, then -1, and shows
    // left level 1.
    if (_ship.lean > 0)
        _ship.lean = 0;
    const int old = _ship.lean;
    _ship.lean -= 1;
    // From 0 the lean goes to -1 and shows level 1, -3 shows level 2, and so on to -11 for level
    // 6. Beyond that nothing matches and the level 6 picture stays.
    if (old == 0)
        showBank(_ship, _player, -1, 1);
    else if (const int level = levelOf(kLeftLeans, _ship.lean); level > 1)
        showBank(_ship, _player, -1, level);
    // Terrain stops only the move here; the lean and picture have already changed. moveRight
    // instead returns before it leans.
    if (freeAt(_ship.x - 64.0f, _ship.y))
        _ship.x -= std::cos(kZcShipAngle) * zcShipSpeed(_ship);
}

// Player 1 only: the autopilot flies right and up and keeps the bank.
void moveRight(ZcShip& _ship, int _player, const Controls& _controls, int _pad, bool _autopilot)
{
    // The autopilot passes over the screen edge and the loop test, but not the terrain test below.
    const bool wanted = (_controls.right && _ship.x < 1836.0f && _ship.loopTimer < 1) || _autopilot;
    if (!wanted || !freeAt(_ship.x + 64.0f, _ship.y))
        return;
    if (_ship.lean < 0)
        _ship.lean = 0;
    if (!_autopilot)
        _ship.lean += 1;
    showBank(_ship, _player, 1, levelOf(kRightLeans, _ship.lean));
    // The lower speed depends on the pad's stick, not the keys: a light ship steered up and right
    // by stick moves at 11 instead of 18, and by keys keeps 18.
    const float speed = axis(_pad, AxisY) < -kDeadZone && _ship.loopTimer < 1 ? kDiagonalSpeed : zcShipSpeed(_ship);
    _ship.x += std::cos(kZcShipAngle) * speed;
}

// Up, or else down. Player 2's vertical moves keep its lean.
void moveUpOrDown(ZcShip& _ship, int _player, const Controls& _controls, int _pad, bool _autopilot, bool _leans)
{
    if ((_controls.up && _ship.y > 64.0f && _ship.loopTimer < 1) || _autopilot) {
        // This adds to what moveLeft or moveRight did in the same step. Right and up together take
        // a level ship to 1 and back to 0, so it stays at right level 1.
        if (_leans && !_autopilot)
            _ship.lean -= 1;
        showBank(_ship, _player, -1, levelOf(kUpLeans, _ship.lean));
        const float speed = axis(_pad, AxisX) > kDeadZone && _ship.loopTimer < 1 ? kDiagonalSpeed : zcShipSpeed(_ship);
        if (freeAt(_ship.x, _ship.y - 64.0f))
            _ship.y -= std::sin(kZcShipAngle) * speed;
        return;
    }
    // Here _leans also marks player 1, whose downward move any non-zero autopilot blocks. Reached
    // too when up is held at the top edge, so up and down together can then move down.
    if (!_controls.down || _ship.y >= 1016.0f || _ship.loopTimer >= 1 || (_leans && zcAutopilot != 0))
        return;
    if (_leans) {
        const int old = _ship.lean;
        _ship.lean += 1;
        if (old == 0)
            showBank(_ship, _player, 1, 1);
        else if (const int level = levelOf(kDownLeans, _ship.lean); level > 1)
            showBank(_ship, _player, 1, level);
    } else if (const int level = levelOf(kDownLeans, _ship.lean); level > 1) {
        // Player 2's lean comes from its sideways moves alone; this only shows again the bank that
        // lean already stands for.
        showBank(_ship, _player, 1, level);
    }
    if (freeAt(_ship.x, _ship.y + 64.0f))
        _ship.y += std::sin(kZcShipAngle) * zcShipSpeed(_ship);
}

void heightControls(ZcShip& _ship, const Controls& _controls)
{
    // This only notes the wish; heights changes z at the start of a later update. With both asked
    // for, descend wins because it is written last.
    if (_controls.climb && _ship.y > 32.0f)
        _ship.altitudeInput = 1;
    if (_controls.descend && _ship.y < 1048.0f)
        _ship.altitudeInput = 2;
}

void gauge(ZcShip& _ship)
{
    if (_ship.health < 1 || _ship.health > 6)
        return;
    const char* key = _ship.shipType != 0 ? kLightGauges[_ship.health] : kHeavyGauges[_ship.health];
    zcReplaceSprite(_ship.gaugeSprite, spriteCreateFromImage(key));
}

// One step of the loop: its frame's picture offsets and pictures.
void loopStep(ZcShip& _ship, int _player)
{
    // The timer is lowered on every call, also outside a loop, so it runs below zero. Only even
    // values change the picture, which makes each frame last two steps: 34 gives frame 0, 2 gives
    // frame 16.
    const int t = _ship.loopTimer;
    _ship.loopTimer -= 1;
    if (t < 2 || t > kLoopSteps || t % 2 != 0)
        return;
    const int frame = (kLoopSteps - t) / 2;
    zcLoopDx[_player - 1] = kLoopFrames[frame].dx;
    zcLoopDy[_player - 1] = kLoopFrames[frame].dy;
    const std::string number = std::to_string(frame + 1);
    zcReplaceSprite(_ship.shipSprite, spriteCreateFromImage(((_player == 1 ? "loopJ" : "loop") + number).c_str()));
    // The seventeenth frame has no loop shadow of its own and brings back the ordinary one.
    zcReplaceSprite(_ship.shadowSprite, spriteCreateFromImage(frame < 16 ? ("ombreloop" + number).c_str() : "ZC_ImageShadow"));
    if (t == kLoopFireStep)
        zcShipLoopFire(_ship);
}

void placeSprites(ZcShip& _ship, int _player)
{
    const float x = _ship.x, y = _ship.y, z = _ship.z;
    // loopStep has already lowered the timer, so the 34 steps of a loop arrive here as 33 down to
    // 0.
    if (_ship.loopTimer >= 0 && _ship.loopTimer <= kLoopSteps - 1) {
        const float dx = static_cast<float>(zcLoopDx[_player - 1]), dy = static_cast<float>(zcLoopDy[_player - 1]);
        place(_ship.shipSprite, x + 3.0f * dx - 30.0f, y + z + 3.0f * dy - 100.0f);
        place(_ship.shadowSprite, x - 42.0f - z / 3.0f + 3.0f * dx, y + 10.0f + 2.0f * dy);
    } else {
        place(_ship.shipSprite, x, y + z);
        // A larger z draws the ship lower, while the shadow only slides left by a third of it: z
        // 30 moves the ship 30 down and the shadow 10 left.
        place(_ship.shadowSprite, x - 42.0f - z / 3.0f, y + 10.0f);
    }
    place(_ship.labelSprite, x - 29.0f, y + 28.0f + z);
    place(_ship.gaugeSprite, x - 110.0f, y - 35.0f + z);
    place(_ship.droneSprite1, x - 96.0f, y - 64.0f + z);
    place(_ship.droneSprite2, x + 35.0f, y + 35.0f + z);
}

// The end of a ship's step: gauge, spawn picture, loop, places.
void finishStep(ZcShip& _ship, int _player)
{
    gauge(_ship);
    place(_ship.spawnSprite, _ship.x - 64.0f, _ship.y - 64.0f + _ship.z);
    loopStep(_ship, _player);
    // This must come last: the gauge, ship, shadow and drone sprites replaced during the step are
    // new and have to be given their places.
    placeSprites(_ship, _player);
}

void heights(ZcShip& _ship)
{
    // The limits keep z between 0 and 50 when it starts on a multiple of ten: 40 may still rise to
    // 50, and 10 may fall to 0.
    if (_ship.altitudeInput == 2 && _ship.z < 41.0f)
        _ship.z += 10.0f;
    if (_ship.altitudeInput == 1 && _ship.z > 9.0f)
        _ship.z -= 10.0f;
}

void playerOne(const Controls& _controls)
{
    ZcShip& ship = zcShip1;
    // The touch tests use the place reached in the last step, before this step's moves.
    hazards(ship, 1);
    moveLeft(ship, 1, _controls, true);
    moveRight(ship, 1, _controls, 0, zcAutopilot == 1);
    moveUpOrDown(ship, 1, _controls, 0, zcAutopilot == 1, true);
    heightControls(ship, _controls);
}

bool playerOneAtRest()
{
    const float x = axis(0, AxisX), y = axis(0, AxisY);
    return x > -kDeadZone && x < kDeadZone && y > -kDeadZone && y < kDeadZone && keyboardGetKey(kKeyUp) == kUntouched &&
        keyboardGetKey(kKeyLeft) == kUntouched && keyboardGetKey(kKeyDown) == kUntouched &&
        keyboardGetKey(kKeyRight) == kUntouched && zcShip1.loopTimer < 1;
}

// A volley and a bomb when asked for and their cooldowns allow.
void fireAndBomb(ZcShip& _ship, bool _fire, bool _bomb)
{
    // A cooldown of exactly 0 still blocks; it must have fallen below.
    if (_fire && _ship.fireCooldown < 0.0f) {
        _ship.shotPower = 1.0f;
        zcShipFire(_ship);
        zcPlayEffect(ZcEffectPlayerShot);
        _ship.fireCooldown = 5.0f;
    }
    if (_bomb && _ship.bombCooldown < 0.0f) {
        _ship.shotPower = 1.0f;
        zcShipBomb(_ship);
        zcPlayEffect(ZcEffectPlayerShot);
        _ship.bombCooldown = 1.0f;
        _ship.bombs -= 1;
    }
}

void playerTwo(const Controls& _controls)
{
    ZcShip& ship = zcShip2;
    // Player 2 cannot fire its volley during a loop; player 1 has no such limit.
    fireAndBomb(ship, _controls.fire && ship.loopTimer < 1, _controls.bomb && ship.bombs > 0);
    if (_controls.special && ship.loopTimer < 1 && ship.shipType == 1) {
        ship.loopTimer = kLoopSteps;
        ship.lean = 0;
    }
    hazards(ship, 2);
    moveLeft(ship, 2, _controls, false);
    moveRight(ship, 2, _controls, 1, false);
    moveUpOrDown(ship, 2, _controls, 1, false, false);
    // The stick changes the height at once as well.
    const float r = axis(1, AxisR);
    if (r < -kDeadZone && ship.y > 32.0f && ship.z > 9.0f)
        ship.z -= 10.0f;
    if (r > kDeadZone && ship.y < 1048.0f && ship.z < 41.0f)
        ship.z += 10.0f;
    const float x = axis(1, AxisX);
    // Only the sideways axis counts for player 2, so this centre picture replaces a bank shown by
    // a purely vertical move.
    if (x > -kDeadZone && x < kDeadZone && ship.loopTimer < 1) {
        ship.lean = 0;
        showCentre(ship, 2);
    }
    finishStep(ship, 2);
}

} // namespace

float zcShipSpeed(const ZcShip& _ship)
{
    return _ship.shipType != 0 ? kLightSpeed : kHeavySpeed;
}

void zcPlayersUpdate()
{
    // The snapshot has to precede both padControls calls and every later axis read.
    padAxesSnapshotZc();
    const Controls one = playerOneControls();
    const Controls two = padControls(1);
    const bool duo = zcTwoPlayers == 1;

    heights(zcShip1);
    if (duo)
        heights(zcShip2);
    for (ZcShip* ship : {&zcShip1, &zcShip2})
        if (ship->y > 1000.0f)
            ship->y = 1000.0f;
    if (zcShip1.health < 1)
        zcShipRespawn(1);
    if (zcShip2.health < 1 && duo)
        zcShipRespawn(2);

    ZcShip& ship = zcShip1;
    // During the banana's wave bombs are free.
    fireAndBomb(ship, one.fire, one.bomb && (ship.bombs > 0 || zcWaveStep == 11));
    if (one.special && ship.loopTimer < 1 && ship.shipType == 1) {
        ship.loopTimer = kLoopSteps;
        ship.lean = 0;
    } else if (one.special && ship.bubbleTimer < kBubbleRest && ship.shipType == 0) {
        ship.bubbleTimer = kBubbleSteps;
    } else if (buttonDown(1, kPadSpecial) && zcShip2.bubbleTimer < kBubbleRest && zcShip2.shipType == 0 && duo) {
        zcShip2.bubbleTimer = kBubbleSteps;
    }
    zcShip1.bubbleTimer -= 1;
    zcShip2.bubbleTimer -= 1;

    playerOne(one);
    if (duo)
        heightControls(zcShip2, two);
    if (playerOneAtRest()) {
        ship.lean = 0;
        showCentre(ship, 1);
    }
    finishStep(ship, 1);
    if (duo)
        playerTwo(two);
}

void zcShipsSeparate()
{
    ZcShip& one = zcShip1;
    ZcShip& two = zcShip2;
    const float dx = one.x - two.x, dy = one.y - two.y;
    // The squared distance is compared with 100 squared, which spares the root. Heights count in
    // bands of 20: z 20 and 30 can collide, while 10 and 20 cannot.
    if (dx * dx + dy * dy >= 10000.0f || static_cast<int>(one.z / 20.0f) != static_cast<int>(two.z / 20.0f))
        return;
    if (two.x < 10.0f) {
        two.x += 6.0f;
        one.x += 6.0f;
    }
    if (!freeAt(one.x + 64.0f, one.y))
        one.x -= 10.0f;
    if (!freeAt(one.x, one.y + 64.0f))
        one.y -= 10.0f;
    if (!freeAt(two.x + 64.0f, two.y))
        two.x -= 10.0f;
    if (two.x > one.x && freeAt(one.x + 164.0f, one.y)) {
        two.x += 10.0f;
        one.x -= 10.0f;
    }
    if (two.x < one.x + 128.0f && freeAt(two.x - 64.0f, two.y)) {
        two.x -= 10.0f;
        one.x += 10.0f;
    }
    // Each push parts the ships by 20: at 500 and 540 they go to 490 and 550. Ships at equal
    // height get no vertical push.
    if (two.y > one.y && freeAt(two.x, two.y + 64.0f)) {
        two.y += 10.0f;
        one.y -= 10.0f;
    }
    if (two.y < one.y && freeAt(two.x, two.y - 64.0f)) {
        two.y -= 10.0f;
        one.y += 10.0f;
    }
    // Both ships rise by the same amount, which keeps the gap between them.
    if (two.y > 920.0f) {
        two.y -= 8.0f;
        one.y -= 8.0f;
    }
}
