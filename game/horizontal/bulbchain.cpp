/*
 * Builds and steps four kinds of enemy as nodes of the shared enemy list. Each spawn function
 * fills its nodes and sets their update callbacks; a callback advances its node by one frame time
 * and returns the node to visit next. The state number steers it: 3 is dying, 4 is removal, the
 * others are live behaviour. Enemies made of several nodes work together through linkA and linkB,
 * by reading each other's state, so a chain can split without anything that manages it as a whole.
 */
#include "horizontal/bulbchain.h"

#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/steering.h"
#include "horizontal/wasps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kRadians = 3.1415927f / 180.0f;

constexpr int kOrbiterSet = 0;
constexpr int kHopperSet = 9;
constexpr int kBulbSet = 13;
constexpr int kLinkSet = 14;
constexpr int kSniperSet = 50;
constexpr int kSniperWingSet = 51;
constexpr int kSniperTailSet = 52;
constexpr int kSniperDeathSet = 53;

// Followers behind the head. The count has to stay even: the chain starts with a bulb at the tail
// and alternates, so an even count puts a link right behind the head.
constexpr int kChainNodes = 14;
constexpr float kOrbitRadius = 240.0f;
constexpr float kFollowDistance = 50.0f;
constexpr std::int32_t kCrossShot = 6;
constexpr std::int32_t kLaser = 7;
constexpr int kMaxBend = 22;
constexpr float kHopperFloor = 1000.0f;

// One entry per degree of tail bend, indexed by the truncated bend, so 15.7 reads entry 15, (-30,
// -33). A change of kMaxBend needs matching rows here.
constexpr SniperEmitterOffset kEmitter[kMaxBend + 1] = {
    {-55, -5},  {-52, -6},  {-51, -6},  {-49, -7},  {-48, -10}, {-46, -12}, {-45, -15}, {-43, -18},
    {-41, -19}, {-39, -20}, {-38, -22}, {-36, -25}, {-34, -26}, {-33, -28}, {-31, -31}, {-30, -33},
    {-28, -35}, {-26, -36}, {-24, -38}, {-22, -40}, {-20, -43}, {-19, -45}, {-17, -48}};

// The tail's joint on the body by the body's frame.
constexpr float kTailJoint[4][2] = {{-4, -59}, {-3, -57}, {-2, -55}, {-1, -53}};

float dt()
{
    return getHorizontalDt();
}

// Headings are in degrees, with 0 to the right and 90 toward larger y, the way the hopper falls.
void moveAlongHeading(HorizontalEnemy* _enemy, float _distance)
{
    _enemy->x += std::cos(_enemy->heading * kRadians) * _distance;
    _enemy->y += std::sin(_enemy->heading * kRadians) * _distance;
}

// Only a living node dies: a culled one stays in removal.
void killWithCross(HorizontalEnemy* _enemy)
{
    if (_enemy->state != 1)
        return;
    enemyKill(_enemy);
    enemyFire(_enemy->x, _enemy->y, _enemy->heading, kCrossShot);
}

// Settles the damage gathered since the last step in one go, then clears it so that no hit counts
// twice. Health of exactly zero already means death.
void applyDamageWithCross(HorizontalEnemy* _enemy)
{
    _enemy->health -= _enemy->pendingDamage;
    if (_enemy->health <= 0.0f)
        killWithCross(_enemy);
    _enemy->pendingDamage = 0.0f;
}

// The point on the circle about the target that a circling node steers to;
// whether the node is inside the circle.
bool orbitGoal(const HorizontalEnemy* _enemy, float _radius, float _lead, float _insideTurn, float& _gx, float& _gy)
{
    const float tx = _enemy->target->x;
    const float ty = _enemy->target->y;
    const float dx = _enemy->x - tx;
    const float dy = _enemy->y - ty;
    float cross = 0.0f;
    // The angle comes without a side, so the sign of dy is put back to get a polar angle from -180
    // to 180.
    const float a = angleBetween(1.0f, 0.0f, dx, dy, cross);
    const float polar = dy < 0.0f ? -a : a;
    // The extra 10 pixels count a node riding the circle as inside, where the goal is only a
    // little ahead. With radius 240, lead 90 and inside turn 10, a node 300 to the right of the
    // target steers to (0, 240) from it; a node 240 to the right steers to about (236, 42).
    const bool inside = dx * dx + dy * dy < (_radius + 10.0f) * (_radius + 10.0f);
    const float goal = (inside ? polar + _insideTurn : polar + _lead) * kRadians;
    _gx = tx + _radius * std::cos(goal);
    _gy = ty + _radius * std::sin(goal);
    return inside;
}

// A bulb or link keeps about 50 pixels behind its leader.
void followLeader(HorizontalEnemy* _enemy)
{
    const HorizontalEnemy* leader = _enemy->linkB;
    if (leader == nullptr)
        return;
    const float gx = leader->x - kFollowDistance * std::cos(leader->heading * kRadians);
    const float gy = leader->y - kFollowDistance * std::sin(leader->heading * kRadians);
    const float h = _enemy->heading * kRadians;
    // The limit of 180 degrees lets a follower face its goal at once; turnRate binds it only when
    // it leads.
    _enemy->heading += turnToward(std::cos(h), std::sin(h), gx - _enemy->x, gy - _enemy->y, 180.0f);
    const float d = std::hypot(gx - _enemy->x, gy - _enemy->y);
    // The distance is measured to the goal, not to the leader. At 40 the node moves at half speed,
    // at 60 at 1.1 times its speed, and from 49.5 to 50.5 at the plain speed that chainNode copied
    // from the head.
    const float k = d < 49.5f ? 0.5f : (d > 50.5f ? 1.1f : 1.0f);
    moveAlongHeading(_enemy, _enemy->speed * dt() * k);
}

// Shared by the updates for nodes that are no longer alive: state 3 waits out the timer with
// collisions off, and state 4 is handled on the next call. Callers return the result as it is,
// since in state 4 the next node comes from enemyRemovalStep and not from _enemy->next.
HorizontalEnemy* countDownThenRemove(HorizontalEnemy* _enemy)
{
    if (_enemy->state == 3) {
        _enemy->collides = 0;
        _enemy->timer -= dt();
        if (_enemy->timer <= 0.0f) {
            _enemy->state = 4;
            _enemy->timer = 0.0f;
        }
    } else if (_enemy->state == 4) {
        return enemyRemovalStep(_enemy);
    }
    return _enemy->next;
}

// Makes a follower that is ready to lead. It has the head's target, speed, turn rate and timer and
// its own radius in aux[0], so a bulb switched to bulbHeadUpdate needs no further setup.
HorizontalEnemy* chainNode(const HorizontalEnemy* _head, int _set, HorizontalEnemy* (*_update)(HorizontalEnemy*))
{
    HorizontalEnemy* node = enemyNodeMake(_set, _head->x, _head->y, _head->heading, _head->maxHealth);
    enemyAuxAlloc(node, 1)[0] = kOrbitRadius;
    node->timer = _head->timer;
    node->turnRate = _head->turnRate;
    node->speed = _head->speed;
    node->target = _head->target;
    node->update = _update;
    node->state = 1;
    node->collides = 1;
    return node;
}

// The parts copy the body's shake and flash, so a hit shows on the whole sniper. Nothing is copied
// once the wing is gone.
void sniperPartsShare(HorizontalEnemy* _body)
{
    if (_body->linkB == nullptr)
        return;
    for (HorizontalEnemy* part : {_body->linkB, _body->linkA})
        if (part != nullptr) {
            part->shakeX = _body->shakeX;
            part->shakeY = _body->shakeY;
            part->flashTimer = _body->flashTimer;
        }
}

// The last bend frame that the tail's set can show, at most 22: a set of 10 frames gives 9.
// Without a tail or a set, the end of the table is the limit.
int sniperMaxBend(const HorizontalEnemy* _tail)
{
    return _tail != nullptr && _tail->set != nullptr ? std::min(_tail->set->count - 1, kMaxBend) : kMaxBend;
}

// Wing and tail follow the body; the laser leaves the tail's tip.
void sniperPlaceParts(HorizontalEnemy* _body, bool _firing, float _bend, bool _laserDue)
{
    HorizontalEnemy* tail = _body->linkA;
    HorizontalEnemy* wing = _body->linkB;
    // aux[5] slows the animation: 0 gives a step of 0.05, 1 gives 0.0125. sniperUpdate uses the
    // same formula, so body and wing keep the same pace.
    const float p = 0.05f * (1.0f - 0.75f * _body->aux[5]);
    if (wing != nullptr) {
        animStepPingPong(wing, p);
        wing->heading = _body->heading;
        wing->x = _body->x;
        wing->y = _body->y;
    }
    // Brings the heading above -90 and up to 270, the range the flip test relies on: -100 becomes
    // 260 and so counts as facing left.
    while (_body->heading <= -90.0f)
        _body->heading += 360.0f;
    while (_body->heading > 270.0f)
        _body->heading -= 360.0f;
    // From 75 to 105 degrees, nearly straight down, the last flip is kept, so small turns there
    // don't make the sprites flicker. At 60 flipY becomes 1, at 120 it becomes 0.
    if (_body->heading < 75.0f || _body->heading > 105.0f) {
        const std::uint8_t flip = _body->heading < 75.0f ? 1 : 0;
        for (HorizontalEnemy* node : {_body, wing, tail})
            if (node != nullptr)
                node->flipY = flip;
    }
    // The joint shifts with the body's animation; the clamp keeps the index inside the table for
    // longer sets.
    const int joint = std::clamp(static_cast<int>(_body->frame), 0, 3);
    const float a = kTailJoint[joint][0];
    const float b = tail->flipY != 0 ? -kTailJoint[joint][1] : kTailJoint[joint][1];
    // The offsets fit a body with heading 180, where the added half turn makes a full one. At
    // frame 0 without flip, the joint is then 4 left of the body and 59 above it. At heading 0
    // with flipY 1, the negated b keeps it 59 above, now 4 to the right.
    const float r = (_body->heading + 180.0f) * kRadians;
    tail->x = _body->x + a * std::cos(r) - b * std::sin(r);
    tail->y = _body->y + a * std::sin(r) + b * std::cos(r);
    tail->heading = _body->heading;
    if (!_firing)
        return;
    const int bendIndex = static_cast<int>(_bend);
    // At either end of the bend the target may be out of the tail's reach, so the laser goes where
    // the tail points. In between it is aimed anew from the emitter, because the bend was measured
    // from the body's position.
    const bool straight = bendIndex == 0 || bendIndex == sniperMaxBend(tail);
    const SniperEmitterOffset offset = kEmitter[std::clamp(bendIndex, 0, kMaxBend)];
    const float bend = tail->flipY != 0 ? -_bend : _bend;
    const float v = tail->flipY != 0 ? -offset.v : offset.v;
    const float re = (tail->heading + bend + 180.0f) * kRadians;
    float* aux = _body->aux;
    aux[2] = tail->x + offset.u * std::cos(re) - v * std::sin(re);
    aux[3] = tail->y + offset.u * std::sin(re) + v * std::cos(re);
    // Measured from the x axis with a limit of 360, the turn is itself the heading toward the
    // target.
    const float direction = straight ? _body->heading + bend
                                     : turnToward(1.0f, 0.0f, _body->target->x - aux[2],
                                                  _body->target->y - aux[3], 360.0f);
    if (_laserDue)
        enemyFire(aux[2], aux[3], direction, kLaser);
}

} // namespace

// Bends out of range take the nearest end: -3 reads entry 0 and 40 reads entry 22.
SniperEmitterOffset sniperEmitterOffset(int _bend)
{
    return kEmitter[std::clamp(_bend, 0, kMaxBend)];
}

// Links the chain from the tail forward, giving eight bulbs and seven links with the head. The
// head is still made first, because chainNode copies its values, which must be set before the
// loop. Health is 32 at level 3.
HorizontalEnemy* spawnBulbChain(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* head = enemyNodeMake(kBulbSet, _x, _y, _heading, static_cast<float>(4 * _level + 20));
    head->turnRate = 120.0f;
    head->update = bulbHeadUpdate;
    head->state = 1;
    head->collides = 1;
    head->target = nearestPlayer(_x, _y);
    enemyAuxAlloc(head, 1)[0] = kOrbitRadius;
    head->speed = 400.0f;
    // Seconds the head may spend inside the circle before it blows up; time outside doesn't count.
    head->timer = 10.0f;
    head->inGroup = 1;
    head->scoreValue = 10;
    head->shakeable = 1;
    HorizontalEnemy* previous = nullptr;
    for (int m = 0; m < kChainNodes; ++m) {
        HorizontalEnemy* node = nullptr;
        if (m % 2 == 1) {
            node = chainNode(head, kLinkSet, bulbLinkUpdate);
            listPush(node, enemyDrawList());
        } else {
            node = chainNode(head, kBulbSet, bulbSegmentUpdate);
            node->scoreValue = 10;
            node->inGroup = 1;
            node->shakeable = 1;
            // Bulbs alternate their mirroring: m = 0 is flipped, m = 2 is not, m = 4 is again.
            node->flipX = (m / 2) % 2 == 0 ? 1 : 0;
            if (m == 0)
                listPush(node, enemyDrawList());
            else
                drawListInsertAt(node, 1);
        }
        // The earlier node is nearer the tail, so the new one becomes its leader.
        if (previous != nullptr)
            enemyLink(previous, node);
        enemyPush(node);
        previous = node;
    }
    enemyLink(previous, head);
    enemyPush(head);
    drawListInsertAt(head, 1);
    return head;
}

// Steers to a goal that moves on around the circle as the head does, which keeps it circling.
// Bulbs promoted by bulbSegmentUpdate run this too, so it looks only along linkA, toward the tail.
HorizontalEnemy* bulbHeadUpdate(HorizontalEnemy* _enemy)
{
    enemyTouchPlayers(_enemy, false);
    animStepPingPong(_enemy, 0.1f);
    if (!keepTarget(_enemy))
        return _enemy->next;
    if (_enemy->state != 1)
        return countDownThenRemove(_enemy);
    // Culled, it takes the chain behind it.
    if (enemyCullOffscreen(_enemy))
        for (HorizontalEnemy* node = _enemy->linkA; node != nullptr; node = node->linkA) {
            // State 4 skips the dying phase, so the followers go without firing crosses and
            // without passing on the lead.
            node->state = 4;
            node->timer = 0.0f;
        }
    float gx = 0.0f, gy = 0.0f;
    const bool inside = orbitGoal(_enemy, _enemy->aux[0], 90.0f, 10.0f, gx, gy);
    const float h = _enemy->heading * kRadians;
    _enemy->heading += turnToward(std::cos(h), std::sin(h), gx - _enemy->x, gy - _enemy->y, _enemy->turnRate * dt());
    if (inside) {
        // Followers leave their timer alone, so a bulb that leads because the one ahead was shot
        // still has its full time.
        _enemy->timer -= dt();
        if (_enemy->timer <= 0.0f && _enemy->state == 1) {
            killWithCross(_enemy);
            // Every bulb that takes the lead blows up in the circle.
            for (HorizontalEnemy* node = _enemy->linkA; node != nullptr; node = node->linkA)
                node->timer = 0.0f;
        }
    }
    moveAlongHeading(_enemy, _enemy->speed * dt());
    // The state test in killWithCross keeps a head that timed out above from firing a second cross
    // here.
    applyDamageWithCross(_enemy);
    return _enemy->next;
}

// When a bulb is shot, the links beside it die too. The bulb behind then finds its link in state 3
// and becomes a head, while the part in front keeps the old one.
HorizontalEnemy* bulbSegmentUpdate(HorizontalEnemy* _enemy)
{
    enemyTouchPlayers(_enemy, false);
    animStepPingPong(_enemy, 0.1f);
    if (_enemy->state != 1)
        return countDownThenRemove(_enemy);
    followLeader(_enemy);
    applyDamageWithCross(_enemy);
    // Its leader dying, it leads the rest of the chain from the next frame on.
    if (_enemy->linkB == nullptr || _enemy->linkB->state == 3)
        _enemy->update = bulbHeadUpdate;
    return _enemy->next;
}

// A link lives only as long as the bulbs on both sides, so one dead bulb costs both its links. It
// keeps this update for good and can't take the lead.
HorizontalEnemy* bulbLinkUpdate(HorizontalEnemy* _enemy)
{
    enemyTouchPlayers(_enemy, false);
    if (_enemy->state == 1) {
        // Shots that hit a link are absorbed.
        followLeader(_enemy);
        _enemy->pendingDamage = 0.0f;
        const HorizontalEnemy* leader = _enemy->linkB;
        const HorizontalEnemy* follower = _enemy->linkA;
        if ((leader != nullptr && leader->state == 3) || (follower != nullptr && follower->state == 3))
            enemyKill(_enemy);
        return _enemy->next;
    }
    // Not left to countDownThenRemove, because an expiring link must also unhook itself. Otherwise
    // the walks along linkA in bulbHeadUpdate would run from the front part into a node under
    // removal.
    if (_enemy->state == 3) {
        _enemy->collides = 0;
        _enemy->timer -= dt();
        if (_enemy->timer <= 0.0f) {
            _enemy->state = 4;
            _enemy->timer = 0.0f;
            if (_enemy->linkB != nullptr && _enemy->linkB->linkA == _enemy)
                _enemy->linkB->linkA = nullptr;
        }
        return _enemy->next;
    }
    return countDownThenRemove(_enemy);
}

// The body controls the other two pieces, with the wing on linkB and the tail on linkA. In aux, 0
// and 1 hold the post, 2 and 3 the emitter's position and 5 the animation slowdown. Health is 56
// at level 2.
HorizontalEnemy* spawnSniper(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* body = enemyNodeMake(kSniperSet, _x, _y, _heading, static_cast<float>(8 * _level + 40));
    body->turnRate = 120.0f;
    body->speed = 400.0f;
    body->acceleration = 16000.0f;
    body->update = sniperUpdate;
    body->collides = 1;
    float* aux = enemyAuxAlloc(body, 6);
    // The post is a random point with x from 500 to 1719 and y from 100 to 879.
    aux[0] = static_cast<float>(500 + std::rand() % 1220);
    aux[1] = static_cast<float>(100 + std::rand() % 780);
    body->inGroup = 1;
    body->scoreValue = 50;
    body->onDeath = deathSoundSniper;
    body->deathSet = kSniperDeathSet;
    body->shakeable = 1;
    HorizontalEnemy* wing = partMake(kSniperWingSet, body);
    enemyLink(body, wing);
    HorizontalEnemy* tail = partMake(kSniperTailSet, body);
    enemyLink(tail, body);
    // From the front: wing, tail, body on top.
    enemyPushDrawn({body, tail, wing});
    return body;
}

// State 0 flies to the post, 1 aims and 7 fires a volley, after which 1 and 7 alternate until the
// sniper dies or is culled.
HorizontalEnemy* sniperUpdate(HorizontalEnemy* _enemy)
{
    sniperPartsShare(_enemy);
    if (!keepTarget(_enemy))
        return _enemy->next;
    enemyCullOffscreen(_enemy);
    enemyTouchPlayers(_enemy, true);
    float* aux = _enemy->aux;
    const float p = 0.05f * (1.0f - 0.75f * aux[5]);
    const float s = _enemy->flipY != 0 ? -1.0f : 1.0f;
    const float h = _enemy->heading * kRadians;
    const float tx = _enemy->target->x - _enemy->x;
    const float ty = _enemy->target->y - _enemy->y;
    // Read before the switch, so the frame that ends a volley still places the emitter and the
    // frame that starts one does not.
    const bool firing = _enemy->state == 7;
    bool laserDue = false;
    float bend = 0.0f;
    switch (_enemy->state) {
    case 0: {
        dodgePlayers(_enemy);
        const float dx = aux[0] - _enemy->x;
        const float dy = aux[1] - _enemy->y;
        _enemy->heading += turnToward(std::cos(h), std::sin(h), dx, dy, 180.0f);
        const float step = _enemy->speed * dt();
        if (step * step > dx * dx + dy * dy) {
            // The post is reached within this frame: it stops on it.
            _enemy->x = aux[0];
            _enemy->y = aux[1];
            _enemy->state = 1;
            // A zero timer allows the first volley as soon as the aim settles; later ones wait 2
            // seconds.
            _enemy->timer = 0.0f;
            _enemy->target = nearestPlayer(aux[0], aux[1]);
        } else {
            moveAlongHeading(_enemy, step);
        }
        enemyApplyDamage(_enemy);
        animStepPingPong(_enemy, p);
        break;
    }
    case 1: {
        dodgePlayers(_enemy);
        // It aims with the bent tail, 11 degrees off its heading.
        const float aim = (_enemy->heading + 11.0f * s) * kRadians;
        const float limit = _enemy->turnRate * dt();
        const float t = turnToward(std::cos(aim), std::sin(aim), tx, ty, limit);
        _enemy->heading += t;
        // A turn that used up the limit means the aim is not there yet, so the timer runs only
        // while the target is in line. With a frame of 1/60 s the limit is 2 degrees.
        if (limit * limit > t * t) {
            _enemy->timer -= dt();
            if (_enemy->timer <= 0.0f) {
                _enemy->state = 7;
                _enemy->timer = 3.0f;
                _enemy->fireTimer = 0.0f;
                fxEnemyGlow(_enemy, 1.5f);
            }
        }
        animStepPingPong(_enemy, p);
        enemyApplyDamage(_enemy);
        break;
    }
    case 7: {
        // The charge glows 1.5 s, then a laser every 0.2 s till the volley ends.
        if (_enemy->fireTimer > 0.0f)
            _enemy->fireTimer -= dt();
        if (_enemy->fireTimer <= 0.0f && _enemy->timer <= 1.5f) {
            laserDue = true;
            // Adding instead of setting keeps the remainder of a late frame, so the spacing holds
            // on average: about eight shots in the last 1.5 s.
            _enemy->fireTimer += 0.2f;
        }
        HorizontalEnemy* tail = _enemy->linkA;
        // The body holds its heading during the volley and only the tail tracks the target. A
        // target 15 degrees off on the tail's side gives bend 15; one on the other side gives 0.
        bend = std::clamp(s * turnToward(std::cos(h), std::sin(h), tx, ty, 180.0f), 0.0f,
                          static_cast<float>(sniperMaxBend(tail)));
        if (tail != nullptr && tail->set != nullptr && static_cast<std::size_t>(bend) < tail->set->sprites.size())
            tail->sprite = tail->set->sprites[static_cast<std::size_t>(bend)];
        _enemy->timer -= dt();
        if (_enemy->timer <= 0.0f) {
            _enemy->state = 1;
            _enemy->fireTimer = 0.0f;
            _enemy->timer = 2.0f;
        }
        animStepPingPong(_enemy, p);
        enemyApplyDamage(_enemy);
        break;
    }
    case 3:
        enemyReleaseParts(_enemy);
        enemyDeathFramesStep(_enemy);
        break;
    case 4:
        enemyReleaseParts(_enemy);
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    // Done last, so the parts follow the body's new position without lagging a frame.
    // sniperPlaceParts needs a tail but can do without a wing.
    if (_enemy->linkA != nullptr)
        sniperPlaceParts(_enemy, firing, bend, laserDue);
    return _enemy->next;
}

HorizontalEnemy* spawnOrbiter(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* orbiter = enemyNodeMake(kOrbiterSet, _x, _y, _heading, static_cast<float>(4 * _level + 20));
    orbiter->maxHealth = 0.0f;
    orbiter->turnRate = 360.0f;
    orbiter->speed = 400.0f;
    orbiter->update = orbiterUpdate;
    orbiter->state = 1;
    orbiter->collides = 1;
    orbiter->target = nearestPlayer(_x, _y);
    float* aux = enemyAuxAlloc(orbiter, 2);
    // The lead angle; its sign sets the direction of circling. aux[1] is the radius.
    aux[0] = 90.0f;
    aux[1] = 96.0f;
    orbiter->inGroup = 1;
    orbiter->shakeable = 1;
    enemyPushDrawn({orbiter});
    return orbiter;
}

HorizontalEnemy* orbiterUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    enemyTouchPlayers(_enemy, true);
    if (!keepTarget(_enemy))
        return _enemy->next;
    if (_enemy->state != 1)
        return countDownThenRemove(_enemy);
    const float* aux = _enemy->aux;
    float gx = 0.0f, gy = 0.0f;
    orbitGoal(_enemy, aux[1], aux[0], aux[0] > 0.0f ? 10.0f : -10.0f, gx, gy);
    const float h = _enemy->heading * kRadians;
    float cross = 0.0f;
    // Taking the smaller angle stops the turn from passing the goal, and cross tells the side. At
    // 360 degrees a second, a frame of 1/60 s allows 6 degrees.
    const float turn =
        std::min(angleBetween(std::cos(h), std::sin(h), gx - _enemy->x, gy - _enemy->y, cross), _enemy->turnRate * dt());
    _enemy->heading += cross < 0.0f ? -turn : turn;
    moveAlongHeading(_enemy, _enemy->speed * dt());
    enemyApplyDamage(_enemy);
    return _enemy->next;
}

HorizontalEnemy* spawnHopper(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* hopper = enemyNodeMake(kHopperSet, _x, _y, _heading, static_cast<float>(6 * _level + 30));
    hopper->maxHealth = 0.0f;
    hopper->speed = 40.0f;
    hopper->update = hopperUpdate;
    hopper->collides = 1;
    float* aux = enemyAuxAlloc(hopper, 2);
    // The range for hops aimed at a ship; aux[1] is the gravity.
    aux[0] = 880.0f;
    aux[1] = 600.0f;
    hopper->inGroup = 1;
    hopper->scoreValue = 50;
    hopper->shakeable = 1;
    enemyPushDrawn({hopper});
    return hopper;
}

// Alternates between one launch step in state 0 and the flight in state 1, which ends on the
// floor.
HorizontalEnemy* hopperUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    enemyTouchPlayers(_enemy, false);
    if (!keepTarget(_enemy))
        return _enemy->next;
    const float* aux = _enemy->aux;
    if (_enemy->state == 0) {
        // The last hop left its own velocity here, so it is rebuilt from the heading; the unaimed
        // launch below reads vx.
        _enemy->vx = _enemy->speed * std::cos(_enemy->heading * kRadians);
        _enemy->vy = _enemy->speed * std::sin(_enemy->heading * kRadians);
        _enemy->x += _enemy->vx * dt();
        _enemy->y += _enemy->vy * dt();
        // The nearest ship on its left, dead or alive.
        const HorizontalPlayer* nearest = nullptr;
        float best = 20000.0f * 20000.0f + 20000.0f * 20000.0f;
        for (const HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
            const float dx = player->x - _enemy->x;
            const float dy = player->y - _enemy->y;
            if (dx < 0.0f && dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = player;
            }
        }
        // With no ship on the left within 880 pixels, it hops along its heading to floor height:
        // at heading 180, vx is -40 and the distance asked for is -2560.
        if (nearest != nullptr && best < aux[0] * aux[0])
            ballisticLaunch(static_cast<int>(nearest->x - _enemy->x), static_cast<int>(nearest->y - _enemy->y), aux[1],
                            _enemy->vx, _enemy->vy);
        else
            ballisticLaunch(64 * static_cast<int>(_enemy->vx), static_cast<int>(kHopperFloor) - static_cast<int>(_enemy->y),
                            aux[1], _enemy->vx, _enemy->vy);
        _enemy->state = 1;
        enemyApplyDamage(_enemy);
    } else if (_enemy->state == 1) {
        // This must be the gravity given to ballisticLaunch, or the arc would miss the point it
        // was computed for.
        _enemy->vy += aux[1] * dt();
        _enemy->x += _enemy->vx * dt();
        _enemy->y += _enemy->vy * dt();
        if (_enemy->y > kHopperFloor) {
            _enemy->y = kHopperFloor;
            _enemy->state = 0;
        }
        enemyApplyDamage(_enemy);
    } else {
        return countDownThenRemove(_enemy);
    }
    return _enemy->next;
}
