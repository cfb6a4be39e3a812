#ifndef GAME_VERTICAL_PLAYERVERTICAL_H
#define GAME_VERTICAL_PLAYERVERTICAL_H

#include "velkp/maths/vector2.h"

#include <cstdint>

namespace velko {
class Sprite;
}

struct PlayerSlot;
struct VerticalHud;

// The vertical level's player ships: a singly linked list of records, their
// input (keyboard or pad), movement, banking and propulsor sprites, drawing,
// and the lives that all ships share. The module owns the records and their
// sprites; the HUD belongs to its player.

struct VerticalPlayer;
typedef void (*VerticalPlayerCallback)(VerticalPlayer* _player);

struct VerticalPlayer {
    // Where the ship was made; the respawn point.
    velkp::Vector2<float> spawnPosition;
    // Input velocity in speed units.
    velkp::Vector2<float> velocity;
    // Centre of the ship, in pixels.
    velkp::Vector2<float> position;
    // Set by whoever makes the player.
    VerticalHud* hud;
    VerticalPlayer* next;
    velko::Sprite* shields[3];
    // 0 still, 1 banking right, 2 banking left.
    velko::Sprite* shipSprites[3];
    // Indexed by the propulsor index of moveFlags.
    velko::Sprite* propulsors[6];
    velko::Sprite* bombWave;
    velko::Sprite* shieldHit;
    velko::Sprite* flash;
    VerticalPlayerCallback inputCallback;
    VerticalPlayerCallback updateCallback;
    VerticalPlayerCallback drawCallback;
    float shotCooldown;
    float radius;
    float rumbleTimer;
    // Elapsed time of the making or of the last hit.
    float hitTime;
    float hitFlash;
    // Seconds of invulnerability left after a respawn.
    float invulnerable;
    std::uint32_t score;
    std::int32_t energy;
    std::int32_t bombs;
    std::int32_t animIndex;
    // This frame's direction bits (1 up, 2 right, 4 left), then the
    // propulsor index.
    std::uint32_t moveFlags;
    // Gamepad id; negative for the keyboard.
    std::int8_t pad;
    // 0 heavy, 1 light.
    std::uint8_t shipType;
    // 0 single shot, 1 triple shot.
    std::uint8_t shotKind;
    // 1 once made.
    std::uint8_t active;
};

// Loads the HUD's, then the ships' images and animations.
void playersVerticalLoad();
// Makes a ship for a slot at the start position and pushes it at the head;
// the shared lives become 3 for one ship, 5 for more.
VerticalPlayer* playerVerticalCreate(PlayerSlot* _slot, velkp::Vector2<float> _start);
// Every record's input callback.
void playersVerticalInput();
void playerKeyboardInput(VerticalPlayer* _player);
void playerPadInput(VerticalPlayer* _player);
// Movement, combat, sprites following the ship, HUD and input device.
void playerVerticalUpdate(VerticalPlayer* _player);
void playerVerticalDraw(VerticalPlayer* _player);
// Unlinks and frees one record with its sprites and HUD; answers the record
// that followed.
VerticalPlayer* playerVerticalRemove(VerticalPlayer* _player);
void playersVerticalClear();
// Clears, then unloads what playersVerticalLoad loaded.
void playersVerticalFree();

// The ship sprite shown.
velko::Sprite* playerShownSprite(const VerticalPlayer* _player);
// The propulsor a moveFlags value (after the modulo) selects.
int playerPropulsorIndex(std::uint32_t _moveFlags);

VerticalPlayer* verticalPlayersFirst();
int verticalPlayerCount();
// 0-based from the head, null past the end.
VerticalPlayer* verticalPlayerAt(int _i);
// 1-based position from the head, 0 when absent.
int verticalPlayerNumber(const VerticalPlayer* _player);

std::int32_t getVerticalLives();
void setVerticalLives(std::int32_t _lives);

#endif
