#ifndef GAME_HORIZONTAL_BULBCHAIN_H
#define GAME_HORIZONTAL_BULBCHAIN_H

struct HorizontalEnemy;

// Enemies of the horizontal level with less common motion: the bulb chain (a
// head circling a ship, followed by bulbs and links, that splits when cut),
// the three-piece sniper that flies to a post and fires a charged laser, the
// orbiter and the hopper. The enemy list owns the nodes; along a chain each
// node follows its linkB (toward the head) and linkA leads to the tail.

// Each returns its main node (the head, the body).
HorizontalEnemy* spawnBulbChain(float _x, float _y, float _heading, int _level);
HorizontalEnemy* spawnSniper(float _x, float _y, float _heading, int _level);
HorizontalEnemy* spawnOrbiter(float _x, float _y, float _heading, int _level);
HorizontalEnemy* spawnHopper(float _x, float _y, float _heading, int _level);

HorizontalEnemy* bulbHeadUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* bulbSegmentUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* bulbLinkUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* sniperUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* orbiterUpdate(HorizontalEnemy* _enemy);
HorizontalEnemy* hopperUpdate(HorizontalEnemy* _enemy);

// The laser's emitter offset (along, across the tail) by bend frame 0..22.
struct SniperEmitterOffset {
    float u;
    float v;
};
SniperEmitterOffset sniperEmitterOffset(int _bend);

#endif
