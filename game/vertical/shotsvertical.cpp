#include "vertical/shotsvertical.h"

#include "vertical/playervertical.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <iterator>

namespace {

constexpr float kEnemyShotSpeed = 900.0f;
constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;
// Shots far above the view never come back.
constexpr float kDropAbove = -1080.0f;

struct EnemyShotType {
    const char* key;
    bool animation;
    float below;
    float scaleX;
    float scaleY;
};

constexpr EnemyShotType kEnemyShotTypes[] = {
    {"TirEnnemiLeger", false, 25.0f, 1.0f, 1.0f},
    {"G1A_TirsEnnemisLourds", false, 25.0f, 1.0f, 1.0f},
    {"Tir_Adds", true, 0.0f, 0.5f, 0.4f},
};

EnemyShot* g_enemyShots = nullptr;
velkp::Vector2<float> g_enemyBase;

void removeEnemyShot(EnemyShot** _link)
{
    EnemyShot* shot = *_link;
    if (shot->sprite != nullptr)
        spriteDestroy(shot->sprite);
    *_link = shot->next;
    delete shot;
}

bool outsideSidesOrBottom(velkp::Vector2<float> _position)
{
    return _position.getX() < 0.0f || _position.getX() > kViewWidth || _position.getY() > kViewHeight;
}

} // namespace

void shotsLoad()
{
    animationLoad("../data/Animations/Vertical/Ennemis/Boss/tire_add/animTirAdds.anm", "");
    imageLoad("TirEnnemiLeger", "../data/Sprites//Tir_Verti/Tir_Ennemi/tir_alien1.png", nullptr);
    g_enemyBase = velkp::Vector2<float>(0.0f, 1.0f);
}

void shotsUpdate()
{
    for (EnemyShot* shot = g_enemyShots; shot != nullptr; shot = shot->next)
        shot->step(*shot);
    EnemyShot** link = &g_enemyShots;
    while (*link != nullptr) {
        if ((*link)->state == 0)
            removeEnemyShot(link);
        else
            link = &(*link)->next;
    }
}

void shotsDraw()
{
    for (EnemyShot* shot = g_enemyShots; shot != nullptr; shot = shot->next)
        if (shot->sprite != nullptr)
            windowDraw(shot->sprite);
}

void enemyShotsClear()
{
    while (g_enemyShots != nullptr)
        removeEnemyShot(&g_enemyShots);
}

void shotsFree()
{
    enemyShotsClear();
    imageUnload("TirEnnemiLeger");
}

void enemyShotSpawn(double _x, double _y, std::int8_t _type, float _angle)
{
    EnemyShot* shot = new EnemyShot{};
    shot->direction = g_enemyBase.getRotated(_angle);
    if (_type >= 0 && _type < static_cast<std::int8_t>(std::size(kEnemyShotTypes))) {
        const EnemyShotType& type = kEnemyShotTypes[_type];
        shot->sprite = type.animation ? spriteCreateFromAnimation(type.key) : spriteCreateFromImage(type.key);
        spriteSetPosition(shot->sprite, static_cast<float>(_x), static_cast<float>(_y) + type.below);
        spriteSetScale(shot->sprite, type.scaleX, type.scaleY);
        spriteSetRelativeOrigin(shot->sprite, 0.5f, 0.5f);
        spriteRotate(shot->sprite, _angle);
        shot->step = enemyShotStep;
        shot->state = 2;
    }
    // A type without a sprite is finished at once.
    if (shot->sprite == nullptr)
        shot->step = [](EnemyShot& _shot) { _shot.state = 0; };
    shot->next = g_enemyShots;
    g_enemyShots = shot;
}

void enemyShotStep(EnemyShot& _shot)
{
    const velkp::Vector2<float> position = spriteGetPositionV(_shot.sprite);
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        if (outsideSidesOrBottom(position))
            _shot.state = 0;
    if (position.getY() < kDropAbove)
        _shot.state = 0;
    if (_shot.state == 2)
        spriteMoveV(_shot.sprite, _shot.direction * (kEnemyShotSpeed * windowGetFrameTime()));
}

EnemyShot* enemyShotsFirst()
{
    return g_enemyShots;
}

int enemyShotsCount()
{
    int count = 0;
    for (const EnemyShot* shot = g_enemyShots; shot != nullptr; shot = shot->next)
        ++count;
    return count;
}
