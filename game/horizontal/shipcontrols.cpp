/*
 * Turns keyboard and pad state into movement, tilt, shots and bombs for the ships numbered 1 and
 * 2, and sets the scroll boost from the Right key. playersHorizontalControls serves the ships in
 * number order; each is looked up in the ship list and handed to keyboardControls or padControls,
 * which move it first, then deal with bombs and the gun, and tilt it last. The bomb latches and
 * published weapons outlive the frame and are kept per player, not per pad.
 */
#include "horizontal/shipcontrols.h"

#include "frontend/rumble.h"
#include "frontend/soundslots.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"

#include "velko_c/input.h"
#include "velko_c/windowmanager.h"

namespace {

enum Key {
    KeyD = 3,
    KeyJ = 9,
    KeyQ = 16,
    KeyS = 18,
    KeyZ = 25,
    KeySpace = 57,
    KeyLeft = 71,
    KeyRight = 72,
    KeyUp = 73,
    KeyDown = 74,
};
// A pad's axes start at its number times AxesPerPad, so pad 1 begins at index 7.
enum PadAxis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisPovX = 5, AxesPerPad = 7 };
constexpr int kBombButton = 2;
constexpr float kDeadZone = 20.0f;
constexpr float kTiltRate = 60.0f;
// Tested before 1 is added, so a boost counted up from 0 stops at 7.
constexpr float kMaxBoost = 6.0f;
constexpr int kShotSound = 2;

// Keyboard speeds (pixels per 10 frames).
constexpr float kKeyVertical = 150.0f;
constexpr float kKeyLeft = 112.5f;
constexpr float kKeyRight = 120.0f;

// Pad speed factors by [heavy]: vertical, left, right.
struct PadSpeeds {
    float vertical;
    float left;
    float right;
};
constexpr PadSpeeds kPadSpeeds[2] = {{2.5f, 1.7f, 1.9f}, {1.5f, 1.125f, 1.2f}};

std::uint8_t g_bombLatch[2] = {};
// Keeps the last weapon of a player whose ship has left the list.
std::int16_t g_weapons[2] = {};

bool held(int _key)
{
    return keyboardGetKey(_key) == 2;
}

HorizontalPlayer* playerNumbered(int _number)
{
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
        if (player->playerNumber == _number)
            return player;
    return nullptr;
}

void move(HorizontalPlayer* _player, float _speed, bool _vertical)
{
    // No frame time enters here: a speed of 150 moves the ship 15 pixels per call.
    _player->speed = _speed;
    (_vertical ? _player->y : _player->x) += _speed * 0.1f;
}

// Up or down this frame (-1, 1) or neither (0): the tilt runs toward that
// side, back to level first when it leans the other way.
void tilt(HorizontalPlayer* _player, int _direction)
{
    // One position serves both leans. A ship leaning up that is steered down first runs this
    // position below 0, becomes level, and starts leaning down only on the next call.
    const float step = kTiltRate * windowGetFrameTime();
    const std::int32_t wanted = _direction < 0 ? TiltUp : TiltDown;
    if (_direction == 0 || (_player->tiltState != wanted && _player->tiltState != TiltLevel)) {
        if (_player->tiltState == TiltLevel)
            return;
        _player->tiltPosition -= step;
        if (_player->tiltPosition < 0.0f)
            _player->tiltState = TiltLevel;
        return;
    }
    _player->tiltState = wanted;
    _player->tiltPosition += step;
}

void fireGun(HorizontalPlayer* _player, bool _trigger)
{
    // A call that counts the delay down does not fire. With a delay of 0.05 and frames of 0.02 it
    // goes 0.03, 0.01, -0.01, and the following call shoots.
    if (_trigger && _player->fireDelay <= 0.0f) {
        // playerFire keeps the addresses of gunX and gunY, so the ship's record must outlive the
        // gun it queues.
        playerFire(_player->gunX, _player->gunY, 0.0f, _player->weapon);
        _player->fireDelay = _player->firePeriod;
        playSoundSlot(kShotSound);
    } else if (_player->fireDelay > 0.0f) {
        _player->fireDelay -= windowGetFrameTime();
    }
}

void dropBomb(HorizontalPlayer* _player, int _kind)
{
    playerFire(_player->x, _player->y, 0.0f, _kind);
    --_player->bombs;
}

void keyboardControls(HorizontalPlayer* _player)
{
    _player->thrust = 0;
    int vertical = 0;
    if (held(KeyUp) || held(KeyZ)) {
        move(_player, -kKeyVertical, true);
        // move stored a negative speed; for up and left the field gets the magnitude instead.
        _player->speed = kKeyVertical;
        vertical = -1;
    }
    if (held(KeyDown) || held(KeyS)) {
        move(_player, kKeyVertical, true);
        // With both keys held the moves cancel and the upward tilt wins.
        vertical = vertical == 0 ? 1 : vertical;
    }
    if (held(KeyLeft) || held(KeyQ)) {
        move(_player, -kKeyLeft, false);
        _player->speed = kKeyLeft;
    }
    if (held(KeyRight) || held(KeyD)) {
        _player->thrust = 1;
        move(_player, kKeyRight, false);
    }
    if (keyboardGetKey(KeyJ) == 1 && _player->bombs > 0)
        dropBomb(_player, 2);
    fireGun(_player, held(KeySpace));
    tilt(_player, vertical);
}

// _swapped: player 2's light ship on pad 0 trades its left and right factors.
void padControls(HorizontalPlayer* _player, int _pad, bool _swapped, int _bombKind, std::int32_t _weaponA,
                 std::int32_t _weaponB, std::uint8_t& _latch)
{
    const PadAxesSnapshot& axes = padAxesHorizontal();
    const float* axis = axes.axes + _pad * AxesPerPad;
    const PadSpeeds& speeds = kPadSpeeds[_player->shipType == 0 ? 1 : 0];
    const float leftFactor = _swapped ? speeds.right : speeds.left;
    const float rightFactor = _swapped ? speeds.left : speeds.right;
    _player->thrust = 0;
    int vertical = 0;
    const float y = axis[AxisY];
    if (y < -kDeadZone || y > kDeadZone) {
        _player->lastAxis = y;
        move(_player, y * speeds.vertical, true);
        vertical = y < 0.0f ? -1 : 1;
    }
    const float x = axis[AxisX];
    if (x < -kDeadZone) {
        _player->lastAxis = x;
        move(_player, x * leftFactor, false);
    } else if (x > kDeadZone) {
        _player->thrust = 1;
        _player->lastAxis = x;
        move(_player, x * rightFactor, false);
    }
    if (joystickGetButtonState(_pad, kBombButton) >= 1 && _player->bombs >= 1) {
        if (_latch == 0) {
            dropBomb(_player, _bombKind);
            _latch = 1;
        }
    } else {
        // Rearmed once the button is up or the bombs are spent; until then a held button drops no
        // second bomb.
        _latch = 0;
    }
    if (axis[AxisPovX] > kDeadZone)
        _player->weapon = _player->weapon == _weaponB ? _weaponA : _weaponB;
    fireGun(_player, axis[AxisZ] < -kDeadZone);
    tilt(_player, vertical);
}

} // namespace

void playerOneControls()
{
    HorizontalPlayer* player = playerNumbered(1);
    if (player == nullptr)
        return;
    if (player->keyboard != 0)
        keyboardControls(player);
    else
        padControls(player, 0, false, 2, 0, 1, g_bombLatch[0]);
    g_weapons[0] = static_cast<std::int16_t>(player->weapon);
}

void playerTwoControls()
{
    HorizontalPlayer* player = playerNumbered(2);
    if (player == nullptr || player->pad < 0)
        return;
    // Pad values other than 1 read pad 0; a negative pad was turned away above, as this player has
    // no keyboard path.
    const int pad = player->pad == 1 ? 1 : 0;
    padControls(player, pad, pad == 0 && player->shipType == 1, 6, 4, 5, g_bombLatch[1]);
    g_weapons[1] = static_cast<std::int16_t>(player->weapon);
}

void playersHorizontalControls()
{
    playerOneControls();
    playerTwoControls();
    float boost = getHorizontalScrollBoost();
    if (held(KeyRight)) {
        if (boost <= kMaxBoost)
            boost += 1.0f;
    } else if (boost > 0.0f) {
        boost -= 1.0f;
    }
    setHorizontalScrollBoost(boost);
}

std::int16_t getWeaponP1()
{
    return g_weapons[0];
}

std::int16_t getWeaponP2()
{
    return g_weapons[1];
}
