// The third level's object step, wave schedule and behaviours.
#include "third/zcobjectstep.h"

#include "third/zcboss.h"
#include "third/zccollisions.h"
#include "third/zclevel.h"
#include "third/zcobjects.h"
#include "third/zcshots.h"
#include "velko_c/sprite.h"

namespace {

// The next group is due once zcWaveTimer has passed this value. Setting the timer below zero
// therefore buys extra time, and setting it above 600 calls the group at once.
constexpr int kWaveLength = 600;
// The two fight marks lie outside the group numbers 11..0. While zcWaveStep holds one of them the
// schedule stands still, until the removal of the boss in question writes a group number back.
constexpr int kBossFight = -1;
constexpr int kMiniBossFight = -2;
// Rails get a farther limit of their own than the other objects.
constexpr float kOffScreen = -1030.0f;
constexpr float kRailOffScreen = -1600.0f;

// The pieces of the schedule.
void bonusForBoth(int _kind)
{
    // The second bonus comes only in a two-player game and starts 700 farther right and 230 lower.
    if (zcTwoPlayers == 1)
        zcBonusCreate(3100, -200, _kind);
    zcBonusCreate(2400, -430, _kind);
}

// Thirty scrollers in all, in three rows that start farther and farther away, so they arrive one
// after another.
void threeScrollerLines()
{
    zcScrollerLineCreate(1800, 200);
    zcScrollerLineCreate(2650, -600);
    zcScrollerLineCreate(4450, -1900);
}

// Subtracts the stored velocity. The behaviours that add it instead are sending the object back.
void move(ZcObject* _node, float _k)
{
    _node->x -= _node->vx * _k;
    _node->y -= _node->vy * _k;
}

// Skips an empty slot, so callers needn't know which pictures a node has.
void place(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite != nullptr)
        spriteSetPosition(_sprite, _x, _y);
}

// Replaces the main picture by an animation.
void show(ZcObject* _node, const char* _animation)
{
    // The new sprite has no place yet. During the walk placePictures sets it in the same step, but
    // a caller that runs after the walk, such as dying(), must place it itself.
    zcReplaceSprite(_node->sprite, spriteCreateFromAnimation(_animation));
}

// An enemy shot from a mob's gun every 25 steps of its timer.
void gunShot(const ZcObject* _node, int _timer)
{
    // Zero counts as a multiple of 25 too, so a shooter fires at 0 and 25 of its first phase.
    if (_timer % 25 == 0)
        zcEnemyShotCreate(static_cast<int>(_node->x + 13.0f), static_cast<int>(_node->y + 85.0f));
}

void behave(ZcObject* _node)
{
    // A new object type needs a case here, or it will stand still.
    switch (_node->type) {
    case ZcScroller:
        zcScrollerUpdate(_node);
        break;
    case ZcShooter:
        zcShooterUpdate(_node);
        break;
    case ZcBarrier:
        zcBarrierUpdate(_node);
        break;
    case ZcCrater:
        zcCraterUpdate(_node);
        break;
    case ZcMiniBoss:
        zcMiniBossUpdate(_node);
        break;
    case ZcSwarm:
        zcSwarmUpdate(_node);
        break;
    case ZcBoss:
        zcBossUpdate(_node);
        break;
    case ZcTentacle:
        zcTentacleUpdate(_node);
        break;
    case ZcLever:
        zcLeverUpdate(_node);
        break;
    case ZcRail:
        zcRailUpdate(_node);
        break;
    case ZcBonus:
        zcBonusUpdate(_node);
        break;
    case ZcDiver:
        zcDiverUpdate(_node);
        break;
    case ZcTurret:
        zcTurretUpdate(_node);
        break;
    case ZcDust:
        zcDustUpdate(_node);
        break;
    case ZcBanana:
        zcBananaUpdate(_node);
        break;
    default:
        break;
    }
}

void placePictures(ZcObject* _node)
{
    // The shake is added to the drawn place only. The node's own position stays clean of it, so
    // the shake never builds up from step to step.
    const float sx = zcShakeX, sy = zcShakeY;
    const float x = _node->x, y = _node->y;
    switch (_node->type) {
    case ZcMiniBoss:
        place(_node->sprite, x - 50.0f + sx, y - 130.0f + sy);
        place(_node->shadow, x - 5.0f + sx, y - 46.0f + sy);
        break;
    case ZcTentacle:
        // The offset depends on the stage because the pictures differ. Below stage 1 the picture
        // stays where it was, and the shadow isn't moved at any stage.
        if (_node->stage == 2)
            place(_node->sprite, x - 50.0f + sx, y - 496.0f + sy);
        else if (_node->stage == 1)
            place(_node->sprite, x - 50.0f + sx, y - 514.0f + sy);
        else if (_node->stage >= 3)
            place(_node->sprite, x - 50.0f + sx, y - 130.0f + sy);
        break;
    // A rail's shadow isn't placed from the node: zcRailUpdate reports where it belongs through
    // zcRailShadowX and zcRailShadowY.
    case ZcRail:
        place(_node->sprite, x + sx, y + sy + 59.0f);
        break;
    default:
        place(_node->sprite, x + sx, y + sy);
        place(_node->shadow, x + 15.0f + sx, y + 80.0f + sy);
        break;
    }
}

// An object that leaves the view down the road is destroyed (once: one
// already dying finishes its death); while the schedule is still at its
// start, the next group comes at once.
void offScreen(ZcObject* _node)
{
    if (_node->type != ZcRail && _node->x < kOffScreen && _node->hp > 0) {
        // 700 is past kWaveLength, so the next zcObjectsUpdate makes a group. The step drops here
        // and once more there: 11 becomes 10, then 9, which passes over the empty step 10.
        if (zcWaveStep > 10) {
            zcWaveTimer = 700;
            zcWaveStep -= 1;
        }
        // Zero hit points hand the object to removalRule, which runs at the end of this same step.
        _node->hp = 0;
    } else if (_node->type == ZcRail && _node->x < kRailOffScreen) {
        _node->hp = 0;
    }
}

// The death picture goes on first, then the counter runs.
void dying(ZcObject* _node, const char* _animation)
{
    // Going below -20 marks that the picture has been changed, so the animation starts once. From
    // 0 the first call leaves -22 and each later one takes 1 more: a mob reaches -41 after 20
    // calls, a mini boss or banana -71 after 50.
    if (_node->hp > -20) {
        _node->hp = -21;
        show(_node, _animation);
        // The pictures were already placed for this step, so the new one needs its place now.
        spriteSetPosition(_node->sprite, _node->x, _node->y);
    }
    _node->hp -= 1;
}

// These two share one death animation and one countdown.
bool isMob(const ZcObject* _node)
{
    return _node->type == ZcScroller || _node->type == ZcShooter;
}

// Answers whether the node goes.
bool removalRule(ZcObject* _node)
{
    // Hit points below 1 double as a death clock. The rules are tried in order, and the first that
    // fits decides.
    const int type = _node->type;
    // The boss has no call to dying(). Its clock runs here: from 0 it takes 101 passes to reach
    // -101 and leave.
    if (type == ZcBoss && _node->hp < 1)
        _node->hp -= 1;
    // These types outlive their last hit point. Any other type goes in the pass that finds it
    // below 1.
    const bool kept = type == ZcTurret || type == ZcScroller || type == ZcShooter || type == ZcMiniBoss || type == ZcBanana || type == ZcBoss;
    if (_node->hp < 1 && !kept) {
        _node->hp -= 1;
        return true;
    }
    if (isMob(_node) && _node->hp > -41 && _node->hp < 1) {
        dying(_node, "ZC_anim_shooter_dead_");
        return false;
    }
    if (type == ZcMiniBoss && _node->hp > -71 && _node->hp < 1) {
        dying(_node, "Animation_mbd");
        return false;
    }
    if (type == ZcBanana && _node->hp > -71 && _node->hp < 1) {
        dying(_node, "Animationboud");
        return false;
    }
    // Takes out a crater that is still alive, well before the general limit of -1030.
    if (type == ZcCrater && _node->x < -80.0f)
        return true;
    if (isMob(_node) && _node->hp < -40)
        return true;
    if (type == ZcMiniBoss && _node->hp < -70) {
        // Ends the kMiniBossFight hold. The schedule lowers the step before it makes a group, so 5
        // leads on to group 4.
        zcWaveStep = 5;
        return true;
    }
    if (type == ZcBanana && _node->hp < -70)
        return true;
    if (type == ZcBoss && _node->hp < -100) {
        zcBossFlameOn = 0;
        // Step 10 makes the schedule come round again from group 9. On autopilot the step keeps
        // its fight mark, and no further group is due.
        if (zcAutopilot != 1)
            zcWaveStep = 10;
        // Creators called from now on give more hit points, since most of their formulas include
        // this count.
        zcBossKills += 1;
        zcSlowMotionCounter = 0;
        // The timer has to climb from -300 past 600, so the next round begins about 900 steps
        // later.
        zcWaveTimer = -300;
        return true;
    }
    // railPiece is 0 on everything but rails, so no test of the type is needed.
    if (_node->railPiece == 1 && _node->x < -800.0f)
        return true;
    return _node->railPiece == 3 && _node->x < -4100.0f;
}

} // namespace

// One step of all objects. The group comes first, so its nodes already move in this step, and
// removal comes last, because the walk needs every node to stay linked.
void zcObjectsUpdate()
{
    zcBossFrame += 1;
    if (zcWaveTimer > kWaveLength && zcWaveStep != kBossFight && zcWaveStep != kMiniBossFight) {
        // Lowered before the call, so zcWaveStep names the group made last. zcWaveGroupCreate may
        // then overwrite both the step and the timer, which is why the timer is cleared before it
        // and not after.
        zcWaveStep -= 1;
        zcWaveTimer = 0;
        zcWaveGroupCreate(zcWaveStep);
    }
    // Runs on during the fights too: the mini boss uses it as its clock.
    zcWaveTimer += 1;
    // New nodes go in front of the list: this walk does not meet them.
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        // The collision pass runs after each single object has moved, not once per step. The loop
        // reads node->next after these calls, so none of them may delete the node. They lower its
        // hit points and leave the rest to the removal pass.
        behave(node);
        zcCollisionsUpdate();
        placePictures(node);
        offScreen(node);
    }
    zcObjectsRemoveDestroyed();
}

void zcObjectsRemoveDestroyed()
{
    // The header has no advance step because a removed node can't be asked for its next one.
    // zcObjectRemove supplies it instead.
    for (ZcObject* node = zcObjectList; node != nullptr;)
        node = removalRule(node) ? zcObjectRemove(node) : node->next;
}

void zcWaveGroupCreate(int _step)
{
    // The steps count down from 11 to 0, and 10 makes nothing. The groups that change zcWaveTimer
    // or zcWaveStep do so to stretch, shorten or hold the schedule.
    switch (_step) {
    case 11:
        zcBananaCreate(2100, -300);
        break;
    case 9:
        zcTurretCreate(1600, 300);
        // Gives this group about 900 steps instead of 600.
        zcWaveTimer = -300;
        threeScrollerLines();
        break;
    case 8:
        zcDustLineCreate(2620, -930);
        zcScrollerLineCreate(1800, 200);
        // Called by the schedule the timer stands at 0, so the next group comes after about 400
        // steps.
        zcWaveTimer += 200;
        break;
    case 7:
        bonusForBoth(1);
        zcShooterGroupCreate(1900, -450);
        zcShooterGroupCreate(2600, -750);
        break;
    case 6:
        zcBonusCreate(2400, -430, 4);
        zcCraterCreate(1700, -350);
        zcCraterCreate(2200, -100);
        zcScrollerLineCreate(2350, -500);
        zcScrollerLineCreate(2200, -320);
        // The three barriers alternate their variants, each 550 farther right and 350 higher.
        zcBarrierCreate(2, 1330, -310);
        zcBarrierCreate(1, 1880, -660);
        zcBarrierCreate(2, 2430, -1010);
        break;
    case 5:
        bonusForBoth(2);
        zcMiniBossCreate();
        // Holds the schedule until the mini boss has finished dying.
        zcWaveStep = kMiniBossFight;
        zcDustLineCreate(2620, -930);
        break;
    case 4:
        // Drones are offered only to a ship that has none.
        if (zcShip1.hasDrones == 0)
            zcBonusCreate(2400, -430, 1);
        if (zcTwoPlayers == 1 && zcShip2.hasDrones == 0)
            zcBonusCreate(3100, -200, 1);
        threeScrollerLines();
        break;
    case 3:
        bonusForBoth(3);
        zcTentaclesCreate();
        zcShooterGroupCreate(2600, -750);
        zcBananaCreate(2100, -300);
        zcDustLineCreate(2620, -930);
        break;
    case 2:
        zcBonusCreate(2400, -430, 4);
        zcBananaCreate(2100, -300);
        zcScrollerLineCreate(2650, -600);
        zcDustLineCreate(2620, -930);
        zcTurretCreate(1600, 300);
        break;
    case 1:
        zcBananaCreate(2100, -300);
        // Two bands of craters, the second 650 right of and 340 below the first. The loop after
        // this one lays both again 50 farther left, which makes 40 craters.
        for (int i = 0; i < 10; ++i) {
            zcCraterCreate(70 * i + 1550, -40 * i - 370);
            zcCraterCreate(70 * i + 2200, -40 * i - 30);
        }
        for (int i = 0; i < 10; ++i) {
            zcCraterCreate(70 * i + 1500, -40 * i - 370);
            zcCraterCreate(70 * i + 2150, -40 * i - 30);
        }
        break;
    case 0:
        zcBossCreate();
        zcRailCreate(1);
        // Must be cleared for every boss fight, or the track of this one would never grow past its
        // first piece.
        zcRailEndSpawned = 0;
        zcWaveStep = kBossFight;
        break;
    default:
        break;
    }
}

void zcScrollerUpdate(ZcObject* _node)
{
    // A dying scroller stops, so its death animation plays where it was hit.
    if (_node->hp > 0)
        move(_node, 1.35f);
}

void zcShooterUpdate(ZcObject* _node)
{
    if (_node->hp <= 0)
        return;
    // A cycle of 170 steps: ahead while firing, then ahead with the x speed raised 2.5 times, then
    // back in x while y goes on. At exactly 30 it stands still for one step.
    const int t = _node->timer;
    if (t < 30) {
        move(_node, 1.35f);
        gunShot(_node, t);
    } else if (t > 30 && t < 100) {
        _node->x -= _node->vx * 1.35f * 2.5f;
        _node->y -= _node->vy * 1.35f;
    } else if (t >= 100 && t < 170) {
        _node->x += _node->vx * 1.35f;
        _node->y -= _node->vy * 1.35f;
    }
    // The sum is cut back to an int, so the timer really gains 1 a step: 40 becomes 41.35 and then
    // 41.
    _node->timer = static_cast<int>(static_cast<float>(_node->timer) + 1.35f);
    if (_node->timer > 169)
        _node->timer = 0;
}

void zcBarrierUpdate(ZcObject* _node)
{
    move(_node, 6.0f);
}

// The flame rises from 200 to 300, then dies down.
void zcCraterUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
    _node->flameCounter += 1;
    // Tested for equality so that the animation is set once and not restarted on every step of the
    // rise.
    if (_node->flameCounter == 200)
        show(_node, "AnimFlammeHaut");
    if (_node->flameCounter > 300) {
        show(_node, "AnimFlammeBas");
        _node->flameCounter = 0;
    }
}

// It comes in, then sways on the wave timer and calls its help in.
void zcMiniBossUpdate(ZcObject* _node)
{
    if (_node->hp < 1)
        return;
    // Also taken again whenever the sway carries it back past 1220, which keeps it from drifting
    // out of the view.
    if (_node->x > 1220.0f) {
        // At speed 3 this is 1.35 pixels a step.
        move(_node, 0.45f);
    } else if (zcWaveTimer % 120 < 61) {
        _node->x -= _node->vx * 2.7f;
        _node->y -= _node->vy * 0.45f;
    } else {
        _node->x += _node->vx * 2.7f;
        _node->y += _node->vy * 0.45f;
    }
    const int x = static_cast<int>(_node->x), y = static_cast<int>(_node->y);
    // The timer was cleared when this group was made, so the calls start with a fan at 100 and a
    // swarm at 200. Several can fall on one step: 400 brings a swarm, a fan and a turret together.
    if (zcWaveTimer % 200 == 0)
        zcSwarmCreate(x, y);
    if (zcWaveTimer % 100 == 0)
        zcEnemyFanCreate(x + 13, y + 85);
    if (zcWaveTimer % 300 == 0)
        zcDustLineCreate(2620, -930);
    if (zcWaveTimer % 400 == 0)
        zcTurretCreate(1600, 300);
}

void zcSwarmUpdate(ZcObject* _node)
{
    // The limits are divided by 1.35, so whole timer values split into 0..22, 23..48 and 49..73.
    // The timer returns to 0 when it reaches 74.
    const float t = static_cast<float>(_node->timer);
    if (t < 30.0f / 1.35f) {
        move(_node, 1.35f);
    } else if (t > 30.0f / 1.35f && t < 66.0f / 1.35f) {
        _node->x -= _node->vx * 1.35f * 1.5f;
        _node->y -= _node->vy * 1.35f;
    } else if (t > 66.0f / 1.35f && t < 100.0f / 1.35f) {
        _node->x += _node->vx * 1.35f / 2.0f;
        _node->y -= _node->vy * 1.35f;
    }
    _node->timer += 1;
    if (static_cast<float>(_node->timer) > 99.0f / 1.35f)
        _node->timer = 0;
}

void zcTentacleUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
    // Plays the death picture while one hit point is left, because a tentacle below 1 is removed
    // at once. The dead flag keeps the animation from restarting each step.
    if (_node->hp == 1 && _node->dead == 0) {
        show(_node, "Animetentamort");
        _node->dead = 1;
    }
}

void zcLeverUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
}

// The track grows ahead of the boss while it lives and gets its end when it dies.
void zcRailUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
    // One shared shadow place serves the whole track: the first piece sets it while in view, the
    // end piece once it has come in.
    if (_node->railPiece == 1 && _node->x > -800.0f) {
        zcRailShadowX = static_cast<int>(_node->x + 60.0f);
        zcRailShadowY = static_cast<int>(_node->y - 1205.0f);
    } else if (_node->railPiece == 3 && _node->x < 1920.0f) {
        zcRailShadowX = static_cast<int>(_node->x - 1794.0f);
        zcRailShadowY = static_cast<int>(_node->y + 335.0f);
    }
    // A piece is continued once, after it has passed x = 1125, and only while zcSlowMotionCounter
    // stays at 152 or more.
    if (_node->x < 1125.0f && _node->spawnedNext == 0 && zcWaveStep == kBossFight && (_node->railPiece == 1 || _node->railPiece == 2) &&
        zcSlowMotionCounter >= 152 && zcRailEndSpawned == 0) {
        zcRailCreate(2);
        _node->spawnedNext = 1;
    } else if (_node->spawnedNext == 0 && zcSlowMotionCounter <= 150) {
        zcRailEndSpawned = 1;
        zcRailCreate(3);
        _node->spawnedNext = 1;
    }
}

void zcBonusUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
}

void zcDiverUpdate(ZcObject* _node)
{
    // Whole timer values give the phases 1..37, 38..96, 97..148, 149..207 and 208..370. Zero and
    // below match none, which is how the later divers of a group wait their turn.
    const float t = static_cast<float>(_node->timer);
    const int timer = _node->timer;
    if (t > 0.0f && t < 50.0f / 1.35f) {
        move(_node, 1.35f);
    } else if (t > 50.0f / 1.35f && t < 130.0f / 1.35f) {
        // Over the 59 steps of this phase the factor goes from 100 to 159. Dividing x and
        // multiplying y by it bends the path into a curve.
        _node->speedFactor += 1.0f;
        const float f = _node->speedFactor / 100.0f;
        _node->x -= _node->vx / f * 1.35f;
        _node->y -= _node->vy * f * 1.35f;
        gunShot(_node, timer);
    } else if (t > 130.0f / 1.35f && t < 200.0f / 1.35f) {
        _node->x += _node->vx * 1.35f;
        _node->y -= _node->vy * 1.35f;
        gunShot(_node, timer);
    } else if (t > 200.0f / 1.35f && t < 280.0f / 1.35f) {
        // Takes the factor back from 159 to 100, so the curve ends at plain speed.
        _node->speedFactor -= 1.0f;
        const float f = _node->speedFactor / 100.0f;
        _node->x += _node->vx * f * 1.35f;
        _node->y += _node->vy / f * 1.35f;
        gunShot(_node, timer);
    } else if (t > 280.0f / 1.35f && t < 500.0f / 1.35f) {
        _node->x += _node->vx * 1.35f;
        _node->y += _node->vy * 1.35f;
    }
    _node->timer += 1;
    // At 371 the flight is over. Divers have no death animation, so the removal pass of this step
    // takes the node.
    if (static_cast<float>(_node->timer) > 500.0f / 1.35f)
        _node->hp = 0;
}

// Turrets only see ships in the lower layer, within 1960 pixels, and fire
// twice every 42 steps in the direction the table gives.
void zcTurretUpdate(ZcObject* _node)
{
    move(_node, 1.0f);
    _node->timer += 1;
    // The timer has just been raised, so this holds at 41 and 42. The reset below follows the
    // second, which gives two shots per cycle.
    if (_node->timer > 40 && _node->hp > 0 && zcShip1.z > 30.0f) {
        const float px = zcShip1.x, py = zcShip1.y;
        const float x = _node->x, y = _node->y;
        // Compares squares and needs no root: 1960 * 1960 = 3841600.
        if ((x - px) * (x - px) + (y - py) * (y - py) < 3841600.0f) {
            // Rows: above, level, below; columns: left, over, right.
            constexpr float kAngles[3][3] = {{5.423f, 4.8f, 3.875f}, {0.1f, -1.0f, 3.1f}, {0.775f, 1.55f, 2.325f}};
            // A ship at (500, 900) and a turret at (800, 400) give row 2 and column 0, so angle
            // 0.775. A ship exactly level with y or y + 80 gets row -1 and no shot, and the -1 in
            // the middle of the table means no shot at a ship right over the turret.
            const int row = py < y ? 0 : (py > y && py < y + 80.0f ? 1 : (py > y + 80.0f ? 2 : -1));
            const int column = px < x ? 0 : (px <= x + 108.0f ? 1 : 2);
            if (row >= 0 && kAngles[row][column] >= 0.0f)
                zcTurretShotCreate(static_cast<int>(x + 32.0f), static_cast<int>(y + 16.0f), kAngles[row][column]);
        }
    } else if (_node->hp >= -9 && _node->hp < 0) {
        show(_node, "ZC_anim_Tourelle_morte");
        // Moves the value out of the tested range, so the wreck picture is set once.
        _node->hp = -100;
    }
    if (_node->timer > 41)
        _node->timer = 0;
}

void zcDustUpdate(ZcObject* _node)
{
    move(_node, 2.0f);
}

// It slows down once well into the view.
void zcBananaUpdate(ZcObject* _node)
{
    // At speed 2 that is 2.7 pixels a step, then 1.8 from x = 800 on.
    move(_node, _node->x > 800.0f ? 1.35f : 1.35f / 1.5f);
}

void zcIdleStep() {}
