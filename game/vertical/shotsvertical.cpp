/*
 * Flies the shots of the ships and of the enemies, tests them for hits and draws them, with one
 * owning list for each side. A player shot starts in state 3 showing its muzzle, goes to 2 for the
 * bullet and to 1 for the impact, and 0 has it removed; an enemy shot flies in state 2 until it
 * drops to 0. shotsUpdate calls each shot's step function and deletes the shot if that left it at
 * 0. shotsLoad must run before any spawn, because it loads images and animations and sets the base
 * directions that spawns use.
 */
#include "vertical/shotsvertical.h"

#include "common/recordlist.h"
#include "frontend/buttons.h"
#include "frontend/rumble.h"
#include "frontend/soundslots.h"
#include "frontend/spritefinished.h"
#include "vertical/enemiesvertical.h"
#include "vertical/playervertical.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <iterator>
#include <string>

namespace {

constexpr float kEnemyShotSpeed = 900.0f;
constexpr float kPlayerShotSpeed = 2000.0f;
constexpr double kPlayerShotRadius = 50.0;
constexpr float kEnemyShotRadius = 19.0f;
constexpr float kShotScale = 0.5f;
constexpr float kGunTurn = -90.0f;
constexpr float kHitRumble = 0.5f;
constexpr float kHitFlash = 0.2f;
constexpr int kHitSound = 0;
constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;
// Shots far above the view never come back.
constexpr float kDropAbove = -1080.0f;

// Loaded by shotsLoad, unloaded by shotsFree.
constexpr const char* kShotAnimationFiles[] = {
    "../data/animation/hit_anime/animCollisionTir.anm",
    "../data/animation/Tir/Joueur/Tir_J1.anm",
    "../data/animation/Tir/Joueur/Tir_J2.anm",
    "../data/Animations/Vertical/Ennemis/Boss/tire_add/animTirAdds.anm",
};

// The key names an animation or an image, as the flag tells, and below is added to the spawn
// height: type 0 spawned at y 100 starts at 125, type 2 stays at 100.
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

PlayerShot* g_playerShots = nullptr;
EnemyShot* g_enemyShots = nullptr;
// Unit directions set by shotsLoad, with y growing downwards: ships fire up, and enemy shots start
// from straight down and are turned by their angle.
velkp::Vector2<float> g_playerBase;
velkp::Vector2<float> g_enemyBase;

// Takes the link that points to the shot, so unlinking needs no search. Afterwards the link holds
// the following shot, and a walking caller must not advance.
void removePlayerShot(PlayerShot** _link)
{
    PlayerShot* shot = *_link;
    for (velko::Sprite* sprite : {shot->bullet, shot->muzzle, shot->impact})
        if (sprite != nullptr)
            spriteDestroy(sprite);
    *_link = shot->next;
    delete shot;
}

void removeEnemyShot(EnemyShot** _link)
{
    EnemyShot* shot = *_link;
    if (shot->sprite != nullptr)
        spriteDestroy(shot->sprite);
    *_link = shot->next;
    delete shot;
}

// The top edge is left out because an enemy shot above the view may still be on its way down into
// it.
bool outsideSidesOrBottom(velkp::Vector2<float> _position)
{
    return _position.getX() < 0.0f || _position.getX() > kViewWidth || _position.getY() > kViewHeight;
}

bool outsideView(velkp::Vector2<float> _position)
{
    return outsideSidesOrBottom(_position) || _position.getY() < 0.0f;
}

// An enemy shot's effect on a ship that is not invulnerable.
void hitShip(VerticalPlayer& _player)
{
    // The caller has already ruled out invulnerability. Energy drops first because the shield's
    // colour below depends on the new value: from 2 it falls to 1 and the red animation is chosen.
    --_player.energy;
    spriteSetColor(playerShownSprite(&_player), velko::Color(255, 255, 255, 255));
    // A second hit replaces the effect of the first, whose sprite would otherwise be lost without
    // being destroyed.
    if (_player.shieldHit != nullptr)
        spriteDestroy(_player.shieldHit);
    _player.shieldHit = spriteCreateFromAnimation(_player.energy <= 1 ? "CollisionTirAlienShieldRouge"
                                                                      : "CollisionTirAlienShield");
    spriteSetRelativeOrigin(_player.shieldHit, 0.5f, 0.5f);
    spriteSetWorldPositionV(_player.shieldHit, _player.position);
    playSoundSlot(kHitSound);
    // Keyboard players have a negative pad and no rumble.
    if (_player.pad >= 0)
        rumbleStart(_player.pad, kHitRumble, &_player.rumbleTimer);
    _player.hitFlash = kHitFlash;
    _player.hitTime = windowGetElapsedTime();
}

} // namespace

void shotsLoad()
{
    imageLoad("tirleger", "../data/animation/Tir/Joueur/shoot_05.png", "");
    imageLoad("tirlourd", "../data/animation/Tir/Joueur/shoot_red05.png", "");
    for (const char* file : kShotAnimationFiles)
        animationLoad(file, "");
    imageLoad("TirEnnemiLeger", "../data/Sprites//Tir_Verti/Tir_Ennemi/tir_alien1.png", nullptr);
    g_playerBase = velkp::Vector2<float>(0.0f, -1.0f);
    g_enemyBase = velkp::Vector2<float>(0.0f, 1.0f);
}

void shotsUpdate()
{
    // A finished shot goes right after its step, in the same walk: no step
    // reads another shot of its list, and enemy shots never read player
    // shots, so this is the same as removing them all after the steps.
    PlayerShot** playerLink = &g_playerShots;
    while (*playerLink != nullptr) {
        PlayerShot* shot = *playerLink;
        shot->step(*shot);
        if (shot->state == 0)
            removePlayerShot(playerLink);
        else
            playerLink = &shot->next;
    }
    // No step changes the frame time: it is read once for the pass.
    const float frameTime = windowGetFrameTime();
    EnemyShot** link = &g_enemyShots;
    while (*link != nullptr) {
        EnemyShot* shot = *link;
        // The usual step gets the frame time read above instead of reading it again for each shot.
        // Any other step function is called through its pointer, so a shot in the list must have
        // one.
        if (shot->step == enemyShotStep)
            enemyShotStepBy(*shot, frameTime);
        else
            shot->step(*shot);
        if (shot->state == 0)
            removeEnemyShot(link);
        else
            link = &shot->next;
    }
}

void shotsDraw()
{
    for (PlayerShot* shot = g_playerShots; shot != nullptr; shot = shot->next) {
        // At most one of the three sprites is drawn, chosen by state; it can be null, as a shot
        // may have no bullet.
        velko::Sprite* shown = shot->state == 3 ? shot->muzzle : shot->state == 2 ? shot->bullet
                             : shot->state == 1 ? shot->impact : nullptr;
        if (shown != nullptr)
            windowDraw(shown);
    }
    for (EnemyShot* shot = g_enemyShots; shot != nullptr; shot = shot->next)
        if (shot->sprite != nullptr)
            windowDraw(shot->sprite);
}

void playerShotsClear()
{
    while (g_playerShots != nullptr)
        removePlayerShot(&g_playerShots);
}

void enemyShotsClear()
{
    while (g_enemyShots != nullptr)
        removeEnemyShot(&g_enemyShots);
}

void shotsFree()
{
    // The shots go first, since their sprites were made from the images and animations unloaded
    // below.
    playerShotsClear();
    enemyShotsClear();
    imageUnload("tirleger");
    imageUnload("tirlourd");
    imageUnload("TirEnnemiLeger");
    for (const char* file : kShotAnimationFiles)
        animationUnload(file);
}

void playerShotSpawn(VerticalPlayer* _player, velkp::Vector2<float> _position)
{
    // The 1-based place in the player list. It picks the muzzle animation, Tir_j1 for the head,
    // and the bullet image.
    const int n = verticalPlayerNumber(_player);
    PlayerShot* shot = new PlayerShot{};
    shot->muzzle = spriteCreateFromAnimation(("Tir_j" + std::to_string(n)).c_str());
    spriteSetRelativeOrigin(shot->muzzle, 0.5f, 0.5f);
    spriteSetWorldPositionV(shot->muzzle, _position);
    spriteRotate(shot->muzzle, kGunTurn);
    spriteSetScale(shot->muzzle, kShotScale, kShotScale);
    shot->impact = spriteCreateFromAnimation("CollisionTirJoueurAlien");
    // The origin is the middle of the bottom edge, so the impact rises above the point that was
    // hit.
    spriteSetRelativeOrigin(shot->impact, 0.5f, 1.0f);
    spriteSetScale(shot->impact, kShotScale, kShotScale);
    shot->state = 3;
    // Stored as a list position, 0 for the head and 1 for any other ship, and looked up again at
    // each step, so the shot holds no pointer to a ship that may be freed.
    shot->owner = _player == verticalPlayerAt(0) ? 0 : 1;
    shot->direction = g_playerBase;
    shot->step = playerShotStep;
    if (n == 1 || n == 2) {
        shot->bullet = spriteCreateFromImage(n == 1 ? "tirleger" : "tirlourd");
        spriteRotate(shot->bullet, kGunTurn);
        spriteSetWorldPositionV(shot->bullet, _position);
        // Taken before the scale is set, so these are halves of the unscaled image.
        const velkp::Vector2<float> size = spriteGetScaledSize(shot->bullet);
        spriteSetOrigin(shot->bullet, size.getX() / 2.0f, size.getY() / 2.0f);
        spriteSetScale(shot->bullet, kShotScale, kShotScale);
    }
    listPush(g_playerShots, shot);
}

void playerShotStep(PlayerShot& _shot)
{
    // State 1 yields no flying sprite, so a shot showing its impact cannot hit again. In state 3
    // the muzzle itself flies and can hit.
    velko::Sprite* flying = _shot.state == 3 ? _shot.muzzle : _shot.state == 2 ? _shot.bullet : nullptr;
    if (flying != nullptr) {
        const velkp::Vector2<float> point = spriteGetPositionV(flying);
        VerticalPlayer* owner = verticalPlayerAt(_shot.owner);
        // Without an owner there is no score to add to, but the shot still hits.
        if (enemiesShotHit(viewInt16(point.getX()), viewInt16(point.getY()), kPlayerShotRadius, 1,
                           owner != nullptr ? &owner->score : nullptr)) {
            spriteSetWorldPositionV(_shot.impact, point);
            // The impact sprite has existed since the spawn, so its animation is put back to the
            // start when the hit happens.
            if (velko::AnimationCursor* cursor = spriteGetAnimationCursor(_shot.impact))
                cursor->restart();
            _shot.state = 1;
        }
        // Comes after the hit test and overrides it: a shot that hits from outside the view ends
        // without showing an impact.
        if (outsideView(point))
            _shot.state = 0;
    }
    // The bullet takes over where the muzzle has got to, then moves on in this same step, so the
    // flight has no pause.
    if (_shot.state == 3 && spriteAnimationFinished(_shot.muzzle)) {
        _shot.state = 2;
        if (_shot.bullet != nullptr)
            spriteSetWorldPositionV(_shot.bullet, spriteGetPositionV(_shot.muzzle));
    }
    if (_shot.state == 1 && spriteAnimationFinished(_shot.impact))
        _shot.state = 0;
    // With a frame time of 0.016 s this is 32 pixels. The tests above used the position before
    // this move.
    const velkp::Vector2<float> step = _shot.direction * (kPlayerShotSpeed * windowGetFrameTime());
    if (_shot.state == 3)
        spriteMoveV(_shot.muzzle, step);
    else if (_shot.state == 2 && _shot.bullet != nullptr)
        spriteMoveV(_shot.bullet, step);
}

void enemyShotSpawn(double _x, double _y, std::int8_t _type, float _angle)
{
    EnemyShot* shot = new EnemyShot{};
    // The same angle turns the sprite below, so the image stays aligned with its path.
    shot->direction = g_enemyBase.getRotated(_angle);
    // A type outside the table leaves the sprite null, and the fallback step then ends the shot at
    // the next update.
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
    listPush(g_enemyShots, shot);
}

// Serves a caller that steps a single shot, and is also the value shotsUpdate compares with to
// recognise the usual step.
void enemyShotStep(EnemyShot& _shot)
{
    enemyShotStepBy(_shot, windowGetFrameTime());
}

void enemyShotStepBy(EnemyShot& _shot, float _frameTime)
{
    // The sprite must not be null here. This position, read before the move, serves all the tests
    // below.
    const velkp::Vector2<float> position = spriteGetPositionV(_shot.sprite);
    const int x = static_cast<int>(position.getX());
    const int y = static_cast<int>(position.getY());
    // The loop does not stop at a hit, so one shot can hurt several overlapping ships in the same
    // step.
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next) {
        if (circlesOverlap(x, y, kEnemyShotRadius, static_cast<int>(player->position.getX()),
                           static_cast<int>(player->position.getY()), player->radius)) {
            // Set before the invulnerability check: an invulnerable ship stops the shot but loses
            // no energy.
            _shot.state = 0;
            if (player->invulnerable == 0.0f)
                hitShip(*player);
        }
        if (outsideSidesOrBottom(position))
            _shot.state = 0;
    }
    if (position.getY() < kDropAbove)
        _shot.state = 0;
    // A finished shot stays where it ended. One still flying covers 14.4 pixels at a frame time of
    // 0.016 s.
    if (_shot.state == 2)
        spriteMoveV(_shot.sprite, _shot.direction * (kEnemyShotSpeed * _frameTime));
}

PlayerShot* playerShotsFirst()
{
    return g_playerShots;
}

int playerShotsCount()
{
    int count = 0;
    for (const PlayerShot* shot = g_playerShots; shot != nullptr; shot = shot->next)
        ++count;
    return count;
}

EnemyShot* enemyShotsFirst()
{
    return g_enemyShots;
}

// Counts every linked shot, including one of an unknown type that waits for the next update to be
// removed.
int enemyShotsCount()
{
    int count = 0;
    for (const EnemyShot* shot = g_enemyShots; shot != nullptr; shot = shot->next)
        ++count;
    return count;
}
