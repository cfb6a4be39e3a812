#ifndef GAME_VERTICAL_ENEMIESVERTICAL_H
#define GAME_VERTICAL_ENEMIESVERTICAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The vertical level's enemies: the list that the wave files fill, moved
// every frame by the behaviour table, firing, hit by shots, bombs and ships,
// and the explosions they (and the boss's adds and pustules) leave. The
// module also runs the mini-boss and the boss from its update. It owns the
// records, their sprites and the explosions.

struct VerticalEnemy;

// A spawn initialiser places a new enemy for its wave record's x and y; a
// movement moves it by a frame of _dt seconds.
typedef void (*EnemyInit)(VerticalEnemy& _enemy, int _x, int _y);
typedef void (*EnemyMove)(VerticalEnemy& _enemy, double _dt);

struct VerticalEnemy {
    EnemyMove movement;
    velko::Sprite* sprite;
    VerticalEnemy* next;
    // Centre, in view pixels.
    double x;
    double y;
    // The wave record's x and y.
    double anchorX;
    double anchorY;
    // Bit 0 alive, bits 1-3 kind (0 light, 1 heavy), bit 4 killed.
    std::uint32_t flags;
    std::int32_t hp;
    std::int16_t speed;
    std::int16_t score;
    // Side of the next hit-flash offset.
    std::int8_t shakeSign;
    // +1, -1, 0 when not dodging.
    std::int8_t dodgeDir;
    bool hitFlash;
    bool dodging;
    bool isDodger;
    double radius;
    // Radians.
    double phase;
    // Vertical centre of the figure-eight and circle movements.
    double yAnchor;
    double shotTimer;
    double dodgeTimer;
};

constexpr std::uint32_t kEnemyAlive = 1u;
constexpr std::uint32_t kEnemyHeavy = 1u << 1;
constexpr std::uint32_t kEnemyKilled = 1u << 4;

// Entries 0..7 are spawn initialisers, 8..16 movements (9, 10, 13 and 15 do
// nothing); the initialisers name their movement.
struct EnemyBehaviour {
    EnemyInit init;
    EnemyMove move;
};
constexpr int kEnemyBehaviours = 17;
extern const EnemyBehaviour enemyBehaviourTable[kEnemyBehaviours];
// Whether a wave code's units digit names an initialiser.
bool enemyBehaviourHasInit(int _index);

void enemyInitStraight(VerticalEnemy& _enemy, int _x, int _y);
void enemyInitFigureEight(VerticalEnemy& _enemy, int _x, int _y);
void enemyInitCircle(VerticalEnemy& _enemy, int _x, int _y);
void enemyInitSine(VerticalEnemy& _enemy, int _x, int _y);
void enemyInitDodger(VerticalEnemy& _enemy, int _x, int _y);
void enemyMoveStraight(VerticalEnemy& _enemy, double _dt);
void enemyMoveNone(VerticalEnemy& _enemy, double _dt);
void enemyMoveFigureEight(VerticalEnemy& _enemy, double _dt);
void enemyMoveCircle(VerticalEnemy& _enemy, double _dt);
void enemyMoveSine(VerticalEnemy& _enemy, double _dt);
void enemyMoveDodger(VerticalEnemy& _enemy, double _dt);

// Loads the level's enemy, mini-boss and boss resources and empties the lists.
void g1aLoad();
// Boss, mini-boss, every enemy, then the explosions.
void g1aUpdate();
// Removes every enemy and explosion, ends the boss and the mini-boss.
void g1aReset();
// As g1aReset, then unloads what g1aLoad loaded.
void g1aFree();

// One enemy for a wave record: light (tens digit 1) or heavy (2); the index
// picks the initialiser. An index without one spawns nothing.
void enemyLightSpawn(int _x, int _y, std::int8_t _index);
void enemyHeavySpawn(int _x, int _y, std::int8_t _index);
// Leaves without explosion nor score.
void enemyKill(VerticalEnemy& _enemy);
// A hit that does not kill flashes; otherwise the enemy is killed.
void enemyDamage(VerticalEnemy& _enemy, int _damage);
// Whether a shot circle stops at the enemy (a dodger dodges the first one).
bool enemyShotTest(VerticalEnemy& _enemy, int _x, int _y, double _radius, int _damage);
void enemyShoot(VerticalEnemy& _enemy);

// A player shot against everything shots can hit; true when it is stopped.
bool enemiesShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score);
// A bomb blast against every enemy; the score grows for every enemy it stops.
void enemiesBlastHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score);
// 3 boss or mini-boss body, 2 an enemy rammed (it dies), 1 boss adds, 0 nothing.
std::int8_t enemiesShipHit(std::int16_t _x, std::int16_t _y, double _radius);

void enemiesDraw();
void bossesDraw();
void explosionsDraw();

void miniBossTrigger();
void bossTrigger();

// Pushes an explosion of a kind (0 light, 1 heavy, 2 boss add, 3 dodger) at
// the packed position (x in the low 16 bits, y in the high, both signed).
void explosionSpawn(std::int32_t _packed, std::int8_t _kind);
// Pushes an explosion playing the animation at (x, y).
void explosionSpawnAnimation(const char* _animation, std::int16_t _x, std::int16_t _y);
std::int32_t packPosition(double _x, double _y);
// A view coordinate truncated to 16 bits.
std::int16_t viewInt16(double _value);

// Read access for the level and the tests.
VerticalEnemy* enemiesFirst();
int enemiesCount();
int explosionsCount();
velko::Sprite* explosionsFirstSprite();

#endif
