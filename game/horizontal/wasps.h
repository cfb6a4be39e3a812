#ifndef GAME_HORIZONTAL_WASPS_H
#define GAME_HORIZONTAL_WASPS_H

struct HorizontalEnemy;

// The horizontal level's common enemies: swinging wasps (alone, in lines and
// clusters), the bombardier with its torso and gun, the ground turret with
// its cannon and the falling acid drop. Each spawn builds nodes in the enemy
// list (which owns them) with their draw entries; a part goes with its body.
// Positions are centres in view pixels, headings degrees, level the
// difficulty level the caller chose.

// Each returns its main node (the body for the two-part kinds).
HorizontalEnemy* spawnRedWasp(float _x, float _y, float _heading, int _level);
HorizontalEnemy* spawnLightWasp(float _x, float _y, float _heading, int _level);
void spawnWaspLine(int _count, float _spacing, float _amplitude, float _x, float _y, float _heading,
                   float _phaseSpeed, int _level);
void spawnWaspCluster(int _count, float _spread, float _amplitudeBase, float _cx, float _cy, float _heading,
                      float _phaseSpeedBase, int _level);
HorizontalEnemy* spawnBombardier(float _x, float _y, float _heading, int _level);
int spawnBombardierCluster(int _count, float _width, float _height, float _cx, float _cy, float _heading,
                           int _level);
HorizontalEnemy* spawnGroundTurret(float _x, float _y, float _heading, int _level);
// The caller then sets its velocity.
HorizontalEnemy* spawnAcidDrop(float _x, float _y, float _heading, int _level);

HorizontalEnemy* waspUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* bombardierUpdate(HorizontalEnemy* _enemy);
// A drawn part: waits for its owner to send it to removal.
HorizontalEnemy* partIdle(HorizontalEnemy* _enemy);
// A part of a body at its place and heading, not yet in any list: no health,
// no collisions, updated by partIdle.
HorizontalEnemy* partMake(int _set, const HorizontalEnemy* _body);
HorizontalEnemy* turretBodyUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* turretCannonUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* acidDropUpdate(HorizontalEnemy* _enemy);

// A body leaving the level takes its parts (linkA, linkB) to removal and
// forgets them, so no part reads a freed body.
void enemyReleaseParts(HorizontalEnemy* _body);

#endif
