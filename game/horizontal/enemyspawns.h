#ifndef GAME_HORIZONTAL_ENEMYSPAWNS_H
#define GAME_HORIZONTAL_ENEMYSPAWNS_H

// The horizontal level's spawners by level-screen object type: what a placed
// object of a screen becomes when the stream reaches it (heading 180, left).

// Spawns the enemies of an object of the type at its level coordinates with
// the level L; true when something was spawned. Blocks (0..8) and the
// reserved type 17 spawn nothing; the boss (12) comes at the x given (the
// stream shifts it; arcade drops it before calling).
bool horizontalSpawnByType(int _type, float _x, float _y, int _level);

#endif
