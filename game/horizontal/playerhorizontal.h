#ifndef GAME_HORIZONTAL_PLAYERHORIZONTAL_H
#define GAME_HORIZONTAL_PLAYERHORIZONTAL_H

#include <cstdint>

namespace velko {
class Sprite;
}
struct HudPanel;
struct PlayerSlot;

// One ship of the horizontal level, in a singly linked list (newest first).
// The list owns the records; the ship sprite is a frame of a frame set from
// the first draw on (the set owns it), the shield sprite is the record's.
struct HorizontalPlayer {
    velko::Sprite* shipSprite;
    // Heavy ships only.
    velko::Sprite* shieldSprite;
    HorizontalPlayer* next;
    HudPanel* panel;
    // 1 or 2; 0 when no pad could be matched.
    std::int32_t playerNumber;
    std::uint8_t keyboard;
    // Pad 0 or 1; -1 for the keyboard.
    std::int8_t pad;
    // 1 in the frames the ship is pushed to the right.
    std::uint8_t thrust;
    std::int32_t score;
    // 0 level, 2 nose up, 3 nose down.
    std::int32_t tiltState;
    std::int32_t hitFlag;
    float lastAxis;
    // Seconds of hit protection left.
    float blinkTimer;
    float tiltPosition;
    float thrustTime;
    std::int32_t bombs;
    float gunX;
    float gunY;
    // Centre, view pixels.
    float x;
    float y;
    // The last speed applied, pixels per 10 frames.
    float speed;
    std::int32_t energy;
    std::int32_t previousEnergy;
    // Hit-shake offset of the HUD panel.
    float shakeX;
    float shakeY;
    float rumbleTimer;
    // 1 while the ship sprite is the record's own picture, before the first
    // draw puts a frame set's frame in its place.
    std::int32_t ownsShipSprite;
    float sparkTimer;
    // Seconds before the next shot; the period is 0.05.
    float fireDelay;
    float firePeriod;
    // Gun kind: player 1 uses 0 or 1, player 2 uses 4 or 5.
    std::int32_t weapon;
    // 0 heavy, 1 light.
    std::int32_t shipType;
};

enum HorizontalTilt : std::int32_t { TiltLevel = 0, TiltUp = 2, TiltDown = 3 };

// A ground-scrape spark under a ship; one list per player number.
struct GroundSpark {
    GroundSpark* next;
    std::int32_t set;
    float x;
    float y;
    float time;
    velko::Sprite* sprite;
};

// Makes a ship for a confirmed slot and pushes it: numbers, start values and
// the lives for the player count.
HorizontalPlayer* playerHorizontalCreate(PlayerSlot* _slot);
void playersHorizontalClear();
HorizontalPlayer* horizontalPlayersFirst();
int horizontalPlayerCount();

// The level's steps for its ships: load at init, limits and update in the
// logic step, draw (which ends with the front scenery), free at exit.
void playersHorizontalLoad();
void clampPlayersHorizontal();
void playersHorizontalUpdate();
void playersHorizontalDraw();
void playersHorizontalFree();

std::int32_t getHorizontalLives();
void setHorizontalLives(std::int32_t _lives);
// The enemies' base level: the players' mode copied by the load.
std::int32_t getHorizontalLevelBase();
void setHorizontalLevelBase(std::int32_t _base);
std::int32_t getScorePlayerOne();
std::int32_t getScorePlayerTwo();

// The current-player cursor that the list walks leave on each ship.
HorizontalPlayer* horizontalPlayerCurrent();
void horizontalPlayerSetCurrent(HorizontalPlayer* _player);
// With a _mode other than the remembered one, or 1: remembers _value as the
// mode and raises _position by 10 x frame time. Otherwise lowers the current
// player's tilt position by as much, remembering mode 1 once it is below 0.
void playerFlashStep(std::int32_t _mode, std::int32_t _value, float& _position);
// Sets the current player's number.
void playerSetNumber(std::int32_t _number);

// Sparks of the player with that number (1 or 2).
GroundSpark* groundSparksFirst(int _number);

#endif
