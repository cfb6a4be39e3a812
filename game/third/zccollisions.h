#ifndef GAME_THIRD_ZCCOLLISIONS_H
#define GAME_THIRD_ZCCOLLISIONS_H

struct ZcShip;

// The third level's hit rules: circle tests on squared distances between
// fixed points of the pictures.

// Every hit rule over all the shots and objects: enemy shots against the
// ships, player shots against the objects, contacts and bonuses. The object
// step runs it once per object.
void zcCollisionsUpdate();
// A point of a ship (player 1; any other value is player 2) at height z
// against the fire barriers of its layer; a ship inside dies. Answers 0.
int zcBarriersTouch(float _x, float _y, float _z, int _player);
// Mode 1: a ship's point (the ship dies); mode 0: a shot's point (the
// tentacle loses a hit point, down to 1; answers 1).
int zcTentaclesTouch(float _x, float _y, int _mode, int _player);
// A point against the levers: every tentacle goes down a stage. Answers 1
// on a touch.
int zcLeverTouch(float _x, float _y);
// Mode 1: a ship's point (it dies); mode 0: a shot's. Answers 0 nothing,
// 1 hit, 2 deflected (the boss is still coming in, or its armour).
int zcBossTouch(float _x, float _y, int _mode, int _player);

// Damage to a ship: by a shot (once every 20 steps; a heavy ship's bubble
// stops it), by contact (every time).
void zcShotDamage(ZcShip& _ship);
void zcContactDamage(ZcShip& _ship);

#endif
