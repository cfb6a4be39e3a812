#ifndef GAME_VERTICAL_PLAYERCOMBAT_H
#define GAME_VERTICAL_PLAYERCOMBAT_H

#include <cstdint>

namespace velko {
class Sprite;
class Text;
}

struct VerticalPlayer;

// What a vertical-level ship does in combat: firing, bombs, contacts and the
// boss's laser, shield energy and its fading shield, death, the shared lives,
// respawning with a short invulnerability, the score and its text, rumble.
// Runs inside the ships' update and draw; owns the two score texts.

// Fire when the cooldown allows: one shot from the nose, or three.
void playerShootSingle(VerticalPlayer* _player);
void playerShootTriple(VerticalPlayer* _player);
// The shot of the ship's shot kind.
void playerShoot(VerticalPlayer* _player);
// One bomb, its wave playing "Tir_J<n>_Onde".
void playerBomb(VerticalPlayer* _player, int _waveNumber);
// Adds to the score of every active ship.
void addScoreToPlayers(float _amount);

// After the movement: blasts, contact, laser, death and respawn,
// invulnerability, energy cap, cooldown.
void playerCombatUpdate(VerticalPlayer* _player);
// After the sprites are placed: rumble, score text, shield.
void playerCombatAfterPlacing(VerticalPlayer* _player);
// Last: the respawn flash follows the ship until the invulnerability ends.
void playerCombatFlash(VerticalPlayer* _player);
// The score text and the shield of the current energy.
void playerCombatDraw(VerticalPlayer* _player);
// Destroys the score texts.
void playerCombatFree();

// The shield sprite of an energy (null at 0 or below).
velko::Sprite* playerShieldOf(const VerticalPlayer* _player);
// The score text of a player number 1 or 2, null before the first update.
velko::Text* playerScoreText(int _number);

#endif
