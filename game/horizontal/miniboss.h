#ifndef GAME_HORIZONTAL_MINIBOSS_H
#define GAME_HORIZONTAL_MINIBOSS_H

struct HorizontalEnemy;

// The horizontal level's mini-boss: a walking body with front legs, an
// armour plate and a gun-carrying tail, four nodes of the enemy list (which
// owns them). While it lives the level stream holds its next screen; its
// death releases the stream's count.
namespace horizontal {

// Returns the body.
HorizontalEnemy* spawnMiniBoss(float _x, float _y, float _heading, int _level);
HorizontalEnemy* miniBossUpdate(HorizontalEnemy* _body);
HorizontalEnemy* miniBossPlateUpdate(HorizontalEnemy* _plate);
HorizontalEnemy* miniBossLegsUpdate(HorizontalEnemy* _legs);
HorizontalEnemy* miniBossTailUpdate(HorizontalEnemy* _tail);
// The walking bob of a body frame, pixels (0, 0.5, 2, 1.5, 0, ...).
float miniBossBob(int _frame);

} // namespace horizontal

#endif
