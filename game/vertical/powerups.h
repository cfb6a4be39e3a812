#ifndef GAME_VERTICAL_POWERUPS_H
#define GAME_VERTICAL_POWERUPS_H

#include <cstdint>

// The pick-ups that the vertical and the horizontal level drop: an extra
// life, energy, a bomb or better shots. One list serves the running level:
// power-ups fall in the vertical level and drift left with the horizontal
// level's scenery, and a ship that passes over one takes it. The module owns
// the records, the four textures and the one sprite that draws them all.

struct PowerUp {
    PowerUp* next;
    // 0 life, 1 energy, 2 bomb, 3 shots.
    std::int8_t type;
    // Centre.
    float x;
    float y;
    // 1 until taken or gone off the view.
    std::uint8_t alive;
};

void powerUpsLoad();
// A type outside 0..3 spawns nothing.
void powerUpSpawn(float _x, float _y, std::int8_t _type);
void powerUpPush(PowerUp* _powerUp);
// Moves, picks up and sweeps, by the running state.
void powerUpsUpdate();
// The ships of the running level over a power-up take it.
void powerUpPickUp(PowerUp& _powerUp);
void powerUpsDraw();
// Frees every node, releases the textures and destroys the sprite.
void powerUpsFree();
// Unlinks and frees one node; answers the next one.
PowerUp* powerUpRemove(PowerUp* _powerUp);
void powerUpsSweep();
// A, E, R or T pressed spawns a power-up of type 0..3 at the view's centre.
void powerUpsDebugKeys();

// Read access for the levels and the tests.
PowerUp* powerUpsFirst();
int powerUpsCount();

#endif
