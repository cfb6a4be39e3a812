/*
 * Builds the level's common enemies and advances each by one frame through the update function
 * stored in its node. An update switches on the node's state, where 3 is dying and 4 is removal,
 * and returns the node to visit next, so the walk over the list can go on when a node leaves it.
 * Bodies and their parts are separate nodes joined by linkA and linkB: a bombardier places its gun
 * and torso itself, while a turret's cannon aims and fires on its own. Per-enemy values such as
 * phases, timers and muzzle positions live in the aux array, whose layout differs by kind.
 * Movement comes from the heading, the steering wobbles or gravity, scaled by the frame time.
 */
#include "horizontal/wasps.h"

#include "horizontal/backgroundhorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/steering.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kRadians = 3.1415927f / 180.0f;

// Frame slots.
constexpr int kRedWaspSet = 5;
constexpr int kRedWaspDeathSet = 6;
constexpr int kLightWaspSet = 7;
constexpr int kLightWaspDeathSet = 8;
constexpr int kBombardierSet = 9;
constexpr int kBombardierGunSet = 10;
constexpr int kBombardierTorsoSet = 11;
constexpr int kBombardierDeathSet = 12;
constexpr int kCannonSet = 1;
constexpr int kTurretSet = 2;
constexpr int kTurretDeathSet = 3;
constexpr int kAcidSet = 30;

constexpr float kWaspSpeed = 560.0f;
constexpr float kBombardierSpeed = 400.0f;
// The background's scroll speed is divided by this for things standing on the ground: a scroll of
// 5 moves them by 4.
constexpr float kForegroundRatio = 1.25f;
constexpr float kAcidGravity = 600.0f;
constexpr float kAcidFloor = 2160.0f;
constexpr std::int32_t kBullet = 1;
constexpr std::int32_t kBomb = 2;

// Without a frame set it returns 0, so atLastFrame holds at once and a dying enemy does not wait
// for frames that do not exist.
int lastFrame(const HorizontalEnemy* _enemy)
{
    return _enemy->set != nullptr ? _enemy->set->count - 1 : 0;
}

bool atLastFrame(const HorizontalEnemy* _enemy)
{
    return _enemy->frame >= lastFrame(_enemy);
}

// The velocity is rebuilt from the heading on every call, so anything written to vx or vy in
// between is lost. Heading 180 flies left and 90 flies down.
void flyAlongHeading(HorizontalEnemy* _enemy, float _speed)
{
    const float dt = getHorizontalDt();
    _enemy->vx = std::cos(_enemy->heading * kRadians) * _speed;
    _enemy->vy = std::sin(_enemy->heading * kRadians) * _speed;
    _enemy->x += _enemy->vx * dt;
    _enemy->y += _enemy->vy * dt;
}

// The aux slots form two wobbles for waspUpdate: 0 and 1 are the offset, 2 the phase, 3 the phase
// speed and 4 the amplitude of the wide swing, and 5 to 7 are the offset and phase of the fast
// tremble. The defaults swing 200 pixels to either side at 180 degrees per second, one full swing
// in two seconds; the line and cluster spawners overwrite them afterwards.
HorizontalEnemy* spawnWasp(int _set, int _deathSet, float _health, void (*_onDeath)(), float _x, float _y,
                           float _heading)
{
    HorizontalEnemy* wasp = enemyNodeMake(_set, _x, _y, _heading, _health);
    float* aux = enemyAuxAlloc(wasp, 8);
    aux[3] = 180.0f;
    aux[4] = 200.0f;
    // A random start phase, like the random frame and timer below, keeps wasps spawned together
    // from moving in step.
    aux[2] = static_cast<float>(std::rand() % 90);
    wasp->speed = kWaspSpeed;
    wasp->update = waspUpdate;
    wasp->collides = 1;
    wasp->scoreValue = 10;
    wasp->animTimer = static_cast<float>(std::rand() % 20) / 100.0f;
    wasp->frame = std::rand() % 3;
    wasp->inGroup = 1;
    wasp->shakeable = 1;
    wasp->deathSet = _deathSet;
    wasp->onDeath = _onDeath;
    enemyPushDrawn({wasp});
    return wasp;
}

// Both parts show their last frame; the backward stepping plays it back.
void recoil(HorizontalEnemy* _body)
{
    // Either link may be null, since enemyReleaseParts clears both.
    for (HorizontalEnemy* part : {_body->linkA, _body->linkB})
        if (part != nullptr)
            part->frame = lastFrame(part);
}

void bombardierAnimate(HorizontalEnemy* _body)
{
    animStepLoop(_body, 0.05f);
    if (_body->linkB != nullptr)
        animStepBackward(_body->linkB, 0.05f);
    if (_body->linkA != nullptr)
        animStepBackward(_body->linkA, 0.05f);
}

// It flies at full speed and holds its fire until its centre is inside the window below. Then it
// fires once and passes to state 1 for good.
void bombardierEntering(HorizontalEnemy* _body)
{
    bombardierAnimate(_body);
    enemyTouchPlayers(_body, true);
    flyAlongHeading(_body, _body->speed);
    if (_body->x > 100.0f && _body->x < 1520.0f && _body->y > 0.0f && _body->y < 1080.0f) {
        _body->state = 1;
        _body->aux[1] = _body->x - 110.0f;
        _body->aux[2] = _body->y + 50.0f;
        enemyFire(_body->aux[1], _body->aux[2], _body->heading, kBullet);
        // The first shot was just fired, so the next straight one is put off by a second, while
        // the fan may start after 0.2 s.
        _body->aux[3] += 1.0f;
        _body->fireTimer += 0.2f;
        recoil(_body);
    }
    enemyApplyDamage(_body);
}

// Slowed to a quarter of its speed (400 becomes 100), it runs two independent timers: aux[3] for a
// shot straight along the heading every 1.5 s, and fireTimer for the fan, about every half second.
// The muzzle in aux[1] and aux[2] is refreshed after the move so that shots leave from the current
// position.
void bombardierAttacking(HorizontalEnemy* _body)
{
    const float dt = getHorizontalDt();
    float* aux = _body->aux;
    bombardierAnimate(_body);
    flyAlongHeading(_body, _body->speed / 4.0f);
    enemyTouchPlayers(_body, true);
    aux[1] = _body->x - 110.0f;
    aux[2] = _body->y + 50.0f;
    aux[3] -= dt;
    if (aux[3] <= 0.0f) {
        // Adding the interval instead of assigning it keeps the overshoot: a timer at -0.01
        // becomes 1.49, so the average rate does not depend on the frame time.
        aux[3] += 1.5f;
        enemyFire(aux[1], aux[2], _body->heading, kBullet);
        recoil(_body);
    }
    // The fan sweeps down by 20 degree steps, then back up between them.
    if (_body->fireTimer > 0.0f) {
        _body->fireTimer -= dt;
    } else {
        const float c = aux[0];
        // From c = 0 the shots leave at heading -15, -35, -55 and -75, then c = 80 to 140 gives
        // -85, -65, -45 and -25.
        const float angle = c <= 75.0f ? _body->heading - 15.0f - c : _body->heading - 165.0f + c;
        enemyFire(aux[1], _body->y, angle, kBullet);
        _body->fireTimer += 0.5f;
        aux[0] += 20.0f;
        // The wrap takes off 149, not 160: 140 steps to 160 and then becomes 11, so the next sweep
        // starts at heading -26 and its shots fall between the earlier ones.
        if (c > 75.0f && aux[0] >= 150.0f)
            aux[0] -= 149.0f;
        recoil(_body);
    }
    enemyApplyDamage(_body);
}

// The parts' own update does not move them, so the body copies its place, heading, shake and flash
// to them each frame, after it has moved. Once the parts are released the links are null and
// nothing is copied.
void bombardierPlaceParts(HorizontalEnemy* _body)
{
    struct Offset {
        HorizontalEnemy* part;
        float dx;
        float dy;
    };
    for (const Offset& offset : {Offset{_body->linkB, -77.5f, 29.5f}, Offset{_body->linkA, -105.0f, 38.0f}}) {
        HorizontalEnemy* part = offset.part;
        if (part == nullptr)
            continue;
        part->x = _body->x + offset.dx;
        part->y = _body->y + offset.dy;
        part->heading = _body->heading;
        part->shakeX = _body->shakeX;
        part->shakeY = _body->shakeY;
        part->flashTimer = _body->flashTimer;
    }
}

void placeCannon(HorizontalEnemy* _body)
{
    HorizontalEnemy* cannon = _body->linkA;
    if (cannon == nullptr)
        return;
    const float phi = (cannon->heading + 150.0f) * kRadians;
    cannon->x = _body->x - 5.0f - 16.0f * std::cos(phi) + 4.0f * std::sin(phi);
    cannon->y = _body->y - 33.0f - 4.0f * std::cos(phi) - 16.0f * std::sin(phi);
}

} // namespace

HorizontalEnemy* partMake(int _set, const HorizontalEnemy* _body)
{
    HorizontalEnemy* part = enemyNodeMake(_set, _body->x, _body->y, _body->heading, 0.0f);
    part->update = partIdle;
    part->shakeable = 1;
    return part;
}

// Repeated calls do no harm, because the first one clears both links. The bombardier relies on
// this and calls it on every update while dying and in removal.
void enemyReleaseParts(HorizontalEnemy* _body)
{
    for (HorizontalEnemy* part : {_body->linkA, _body->linkB}) {
        if (part == nullptr)
            continue;
        // A part already in removal keeps its timer, so its removal does not start over.
        if (part->state != 4) {
            part->state = 4;
            part->timer = 0.0f;
        }
        // Both back links are checked because parts hold their body on different sides: the cannon
        // has it in linkB, for example.
        if (part->linkA == _body)
            part->linkA = nullptr;
        if (part->linkB == _body)
            part->linkB = nullptr;
    }
    _body->linkA = nullptr;
    _body->linkB = nullptr;
}

// Health grows by 2 per level here and by 1 for the light wasp: at level 3 they have 16 and 8.
HorizontalEnemy* spawnRedWasp(float _x, float _y, float _heading, int _level)
{
    return spawnWasp(kRedWaspSet, kRedWaspDeathSet, static_cast<float>(2 * _level + 10), deathSoundRedWasp, _x, _y,
                     _heading);
}

HorizontalEnemy* spawnLightWasp(float _x, float _y, float _heading, int _level)
{
    return spawnWasp(kLightWaspSet, kLightWaspDeathSet, static_cast<float>(_level + 5), deathSoundLightWasp, _x, _y,
                     _heading);
}

// The wasps start one behind the other against the heading, and each phase lags by the time needed
// to cover that gap. With 112 pixels of spacing at speed 560 the lag is 0.2 s, so at 180 degrees
// per second the second wasp starts at phase -36 and passes the same points as the first. This
// overwrites the random phase set by spawnWasp.
void spawnWaspLine(int _count, float _spacing, float _amplitude, float _x, float _y, float _heading,
                   float _phaseSpeed, int _level)
{
    const float cosH = std::cos(_heading * kRadians);
    const float sinH = std::sin(_heading * kRadians);
    for (int i = 0; i < _count; ++i) {
        const float behind = static_cast<float>(i) * _spacing;
        HorizontalEnemy* wasp = spawnLightWasp(_x - behind * cosH, _y - behind * sinH, _heading, _level);
        wasp->aux[4] = _amplitude;
        wasp->aux[3] = _phaseSpeed;
        // Each swings through the path of the one ahead of it.
        wasp->aux[2] = -behind * std::fabs(_phaseSpeed) / wasp->speed;
        wasp->frame = std::rand() % 3;
        wasp->animTimer = static_cast<float>(std::rand() % 5) / 100.0f;
    }
}

void spawnWaspCluster(int _count, float _spread, float _amplitudeBase, float _cx, float _cy, float _heading,
                      float _phaseSpeedBase, int _level)
{
    // A spread or an amplitude below 1 leaves no remainder to draw.
    const int s2 = static_cast<int>(2.0f * _spread);
    const int amplitude = static_cast<int>(_amplitudeBase);
    auto draw = [](int _range) { return _range > 0 ? static_cast<float>(std::rand() % _range) : 0.0f; };
    for (int i = 0; i < _count; ++i) {
        // The positions fill a square around the centre: a spread of 100 gives whole offsets from
        // -100 to 99.
        const float y = _cy - _spread + draw(s2);
        const float x = _cx - _spread + draw(s2);
        HorizontalEnemy* wasp = spawnLightWasp(x, y, _heading, _level);
        // Amplitudes lie around the base: a base of 100 gives 51 to 150.
        wasp->aux[4] = 1.5f * _amplitudeBase - draw(amplitude);
        wasp->aux[3] = 1.5f * _phaseSpeedBase - draw(amplitude);
    }
}

// The flip test sorts the heading into quarters: 0 to 89 gives 0 and 270 to 359 gives 3, both zero
// modulo 3 and both pointing right, while 180 gives 2 and stays unflipped. Culling and touching
// run before the switch, in every state.
HorizontalEnemy* waspUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    enemyTouchPlayers(_enemy, true);
    // Art faces left: mirrored upright while heading right.
    _enemy->flipY = (static_cast<int>(_enemy->heading) % 360) / 90 % 3 == 0 ? 1 : 0;
    float* aux = _enemy->aux;
    switch (_enemy->state) {
    case 0:
        animStepPingPong(_enemy, 0.041f);
        wobbleStep(_enemy->x, _enemy->y, aux[0], aux[1], aux[2], _enemy->heading, aux[3], aux[4]);
        // A second wobble of 10 pixels at eight cycles per second lies on top of the swing. It has
        // its own offset slots, so neither undoes the other.
        wobbleStep(_enemy->x, _enemy->y, aux[5], aux[6], aux[7], _enemy->heading, 2880.0f, 10.0f);
        flyAlongHeading(_enemy, _enemy->speed);
        enemyApplyDamage(_enemy);
        break;
    case 3:
        enemyDeathFramesStep(_enemy);
        break;
    case 4:
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    return _enemy->next;
}

HorizontalEnemy* spawnBombardier(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* body = enemyNodeMake(kBombardierSet, _x, _y, _heading, static_cast<float>(10 * _level + 50));
    float* aux = enemyAuxAlloc(body, 4);
    aux[1] = _x - 110.0f;
    aux[2] = _y + 50.0f;
    body->speed = kBombardierSpeed;
    body->animTimer = 0.1f;
    body->update = bombardierUpdate;
    body->collides = 1;
    body->inGroup = 1;
    body->scoreValue = 50;
    body->deathSet = kBombardierDeathSet;
    body->onDeath = deathSoundBombardier;
    body->shakeable = 1;
    HorizontalEnemy* torso = partMake(kBombardierTorsoSet, body);
    // The order of the arguments matters: the second node becomes the first one's linkB and the
    // first the second one's linkA. So the torso is the body's linkB and the gun its linkA, as
    // bombardierPlaceParts expects.
    enemyLink(body, torso);
    HorizontalEnemy* gun = partMake(kBombardierGunSet, body);
    enemyLink(gun, body);
    enemyPush(body);
    enemyPush(gun);
    enemyPush(torso);
    // From the list's head: gun, body, torso on top.
    listPush(torso, enemyDrawList());
    listPush(body, enemyDrawList());
    listPush(gun, enemyDrawList());
    return body;
}

// The box is centred on the given point: a width of 300 gives x offsets from -150 to 149. A side
// shorter than 1 skips the draw, since a remainder by zero is undefined.
int spawnBombardierCluster(int _count, float _width, float _height, float _cx, float _cy, float _heading, int _level)
{
    const int width = static_cast<int>(_width);
    const int height = static_cast<int>(_height);
    for (int i = 0; i < _count; ++i) {
        const float y = _cy - _height / 2.0f + (height > 0 ? static_cast<float>(std::rand() % height) : 0.0f);
        const float x = _cx - _width / 2.0f + (width > 0 ? static_cast<float>(std::rand() % width) : 0.0f);
        spawnBombardier(x, y, _heading, _level);
    }
    return _count;
}

HorizontalEnemy* bombardierUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    switch (_enemy->state) {
    case 0:
        bombardierEntering(_enemy);
        break;
    case 1:
        bombardierAttacking(_enemy);
        break;
    case 3:
        // The parts go at the start of the death, so only the body plays the death frames.
        enemyReleaseParts(_enemy);
        // The test comes before the step, so the last frame is not cut off in the same update that
        // reaches it.
        if (atLastFrame(_enemy)) {
            _enemy->timer = 0.0f;
            _enemy->state = 4;
        }
        animStepForward(_enemy, 0.05f);
        break;
    case 4:
        // A cull too takes the parts.
        enemyReleaseParts(_enemy);
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    bombardierPlaceParts(_enemy);
    return _enemy->next;
}

HorizontalEnemy* partIdle(HorizontalEnemy* _enemy)
{
    return _enemy->state == 4 ? enemyRemovalStep(_enemy) : _enemy->next;
}

// The cannon starts 8 pixels ahead along the heading, but only until turretBodyUpdate first calls
// placeCannon. Linking it as the first argument makes it the body's linkA, and the body its linkB.
HorizontalEnemy* spawnGroundTurret(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* body = enemyNodeMake(kTurretSet, _x, _y, _heading, static_cast<float>(4 * _level + 20));
    body->speed = 100.0f;
    body->update = turretBodyUpdate;
    body->collides = 1;
    body->inGroup = 1;
    body->scoreValue = 50;
    body->shakeable = 1;
    body->deathSet = kTurretDeathSet;
    body->onDeath = deathSoundGround;
    body->frame = std::rand() % 20;
    const float radians = _heading * kRadians;
    HorizontalEnemy* cannon =
        enemyNodeMake(kCannonSet, _x + 8.0f * std::cos(radians), _y + 8.0f * std::sin(radians), _heading, 0.0f);
    cannon->update = turretCannonUpdate;
    cannon->turnRate = 180.0f;
    cannon->shakeable = 1;
    enemyLink(cannon, body);
    // The cannon is drawn first, under the body.
    enemyPushDrawn({body, cannon});
    return body;
}

// The scroll part of the movement is taken per frame and the walk per second: with a scroll of 5
// and a frame of 1/60 s, the turret moves left by 4 + 1.67 pixels. It moves before placeCannon, so
// the cannon follows in the same frame.
HorizontalEnemy* turretBodyUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    enemyTouchPlayers(_enemy, true);
    // It walks left on the scrolling ground, also while dying.
    _enemy->x -= getBackgroundScrollSpeed() / kForegroundRatio + _enemy->speed * getHorizontalDt();
    switch (_enemy->state) {
    case 0:
        animStepLoop(_enemy, 0.05f);
        placeCannon(_enemy);
        // Damage gathers in pendingDamage between updates and is cleared once taken, so no hit
        // counts twice. A kill releases the cannon at once, before the body's death frames play.
        _enemy->health -= _enemy->pendingDamage;
        if (_enemy->health <= 0.0f) {
            enemyKill(_enemy);
            enemyReleaseParts(_enemy);
        }
        _enemy->pendingDamage = 0.0f;
        break;
    case 3:
        enemyDeathFramesStep(_enemy);
        break;
    case 4:
        enemyReleaseParts(_enemy);
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    return _enemy->next;
}

HorizontalEnemy* turretCannonUpdate(HorizontalEnemy* _enemy)
{
    // Its body gone, the cannon goes too, with or without a target.
    if (_enemy->state != 4 && (_enemy->linkB == nullptr || _enemy->linkB->state == 4)) {
        _enemy->state = 4;
        _enemy->timer = 0.0f;
    }
    if (_enemy->state == 4)
        return enemyRemovalStep(_enemy);
    // With no living ship to aim at, the cannon neither turns nor counts down its fire timer.
    if (!keepTarget(_enemy) || _enemy->state != 0)
        return _enemy->next;
    animStepPingPong(_enemy, 0.05f);
    const float dt = getHorizontalDt();
    const float radians = _enemy->heading * kRadians;
    float cross = 0.0f;
    const float a = angleBetween(std::cos(radians), std::sin(radians), _enemy->target->x - _enemy->x,
                                 _enemy->target->y - _enemy->y, cross);
    float step = _enemy->turnRate * dt;
    bool aimed = false;
    // A step larger than the remaining angle is cut to it, so the cannon stops on its target
    // instead of swinging past. At 180 degrees per second and 1/60 s it turns at most 3 degrees a
    // frame.
    if (step > a) {
        step = a;
        aimed = true;
    }
    _enemy->heading += cross < 0.0f ? -step : step;
    _enemy->fireTimer -= dt;
    // The timer keeps running while the cannon turns, so a shot that falls due early waits until
    // the cannon is aimed. The next one follows 2 to 2.9 s later.
    if (_enemy->fireTimer <= 0.0f && aimed) {
        enemyFire(_enemy->x, _enemy->y, _enemy->heading, kBomb);
        _enemy->fireTimer += 2.0f + static_cast<float>(std::rand() % 10) / 10.0f;
    }
    return _enemy->next;
}

HorizontalEnemy* spawnAcidDrop(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* drop = enemyNodeMake(kAcidSet, _x, _y, _heading, static_cast<float>(2 * _level + 10));
    drop->maxHealth = 0.0f;
    // Gravity is kept per drop in aux[1], where acidDropUpdate reads it every frame.
    enemyAuxAlloc(drop, 2)[1] = kAcidGravity;
    drop->speed = 10.0f;
    drop->update = acidDropUpdate;
    // Drops start in state 1, the falling state; acidDropUpdate has no case for 0.
    drop->state = 1;
    enemyPushDrawn({drop});
    return drop;
}

// Gravity changes the velocity before the position, so a drop at rest already moves in its first
// frame. Unlike the wasps, it has no culling step here and leaves the level by falling below
// kAcidFloor.
HorizontalEnemy* acidDropUpdate(HorizontalEnemy* _enemy)
{
    const float dt = getHorizontalDt();
    switch (_enemy->state) {
    case 1:
        _enemy->vy += _enemy->aux[1] * dt;
        _enemy->x += _enemy->vx * dt;
        _enemy->y += _enemy->vy * dt;
        if (_enemy->y > kAcidFloor) {
            // Leaving state 1 here also keeps the touch test below from killing a drop that has
            // just passed the floor.
            _enemy->state = 4;
            _enemy->timer = 0.0f;
            _enemy->collides = 0;
        }
        // It bursts on a ship, blinking or not; no score.
        if (enemyTouchPlayersByShip(_enemy, true) && _enemy->state == 1)
            enemyKill(_enemy);
        break;
    case 3:
        // A burst drop stops colliding and waits out its timer before removal.
        _enemy->collides = 0;
        _enemy->timer -= dt;
        if (_enemy->timer <= 0.0f) {
            _enemy->state = 4;
            _enemy->timer = 0.0f;
        }
        break;
    case 4:
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    return _enemy->next;
}
