// The third level's hit rules: enemy shots against the ships, player shots
// against the objects, contacts and bonuses, barriers, tentacles, the lever
// and the boss's circles.
#include "third/zccollisions.h"
#include "third/zcframe.h"
#include "third/zclevel.h"

#include "zctesthelpers.h"

#include <string>
#include <vector>

namespace {

class ZcCollisionsTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        // Hits switch sprites to these animations and the tests compare their names, so they are
        // loaded before anything can collide.
        loadAnimations({"_Zc_Explo2", "_Zc_Explo2_boss", "_Zc_NODAMAGE", "Anim_boss_dead", "Anim_explo_zc_perso", "ZC_anim_Tir_J1"});
        ship(zcShip1, 1);
        ship(zcShip2, 2);
        zcTwoPlayers = 1;
        // Below 11 a kill leaves the wave step alone, so tests that watch the schedule raise it
        // first.
        zcWaveStep = 5;
        zcShakeAmpX = 0.0f;
        zcShakeAmpY = 0.0f;
    }

    // Puts a ship back to a light one with full health and nothing that blocks a hit: no spawn
    // time, no running cooldown, no raised bubble. The two ships stand 600 apart in x, far beyond
    // the shot reaches tested here, so a shot aimed at one cannot touch the other.
    static void ship(ZcShip& _ship, int _player)
    {
        clearShip(_ship);
        _ship.playerNumber = _player;
        _ship.x = _player == 1 ? 800.0f : 1400.0f;
        _ship.y = _player == 1 ? 500.0f : 300.0f;
        _ship.shipType = 1;
        _ship.health = 6;
        _ship.lives = 3;
        _ship.damageCooldown = -1;
        _ship.bubbleTimer = -200;
    }

    // A flying shot at (x, y).
    static ZcShot* shot(float _x, float _y, int _enemy, int _kind, int _height = 0)
    {
        // The node joins the global shot list, from which clearAll later removes it, so the
        // returned pointer must not be used after the next clearAll. State 1 means flying, and a
        // hit turns it to -1. Owner 1 goes with the score checks, which read zcShip1.
        ZcShot* node = zcShotPush(new ZcShot{});
        node->x = _x;
        node->y = _y;
        node->enemy = _enemy;
        node->kind = _kind;
        node->height = _height;
        node->state = 1;
        node->owner = 1;
        node->sprite = spriteCreateFromAnimation("ZC_anim_Tir_J1");
        return node;
    }

    // An enemy shot whose test point lies (_dx, _dy) from the ship's.
    static ZcShot* shotAt(const ZcShip& _ship, float _dx, float _dy, int _kind, int _bossShot = 0)
    {
        // Works back from the ship's test point: for player 1 at x 800 and _dx 44 the shot's x is
        // 800 - 10 - 44 = 746.
        ZcShot* node = shot(_ship.x - 10.0f - _dx, _ship.y - 10.0f - _dy, 1, _kind);
        node->bossShot = _bossShot;
        return node;
    }

    // Sets only the fields that the tests share. Variant, stage, flame counter and bonus kind are
    // set on the returned node before the pass that needs them. The node belongs to the global
    // object list until clearAll.
    static ZcObject* object(int _type, float _x, float _y, int _hp)
    {
        ZcObject* node = zcObjectPush(new ZcObject{});
        node->type = _type;
        node->x = _x;
        node->y = _y;
        node->hp = _hp;
        return node;
    }

    // A player shot whose test point is (_dx, _dy) from the object's.
    static ZcShot* shotOn(const ZcObject* _node, float _dx, float _dy, int _height = 0)
    {
        // With the object at x 700 and _dx 59 the shot's x is 700 + 52 + 59 = 811.
        return shot(_node->x + 52.0f + _dx, _node->y + 50.0f + _dy, 0, 0, _height);
    }

    static void clearAll()
    {
        // Removing the head moves the list on to its next node, which is what ends these loops.
        while (zcObjectList != nullptr)
            zcObjectRemove(zcObjectList);
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
    }
};

TEST_F(ZcCollisionsTest, EnemyShotsHurtTheShipsByKindAndLayer)
{
    struct Case {
        int kind;
        int bossShot;
        float z;
        float distance;
        int player;
        int spawnTimer;
        int lost;
    };
    // Neighbouring rows bracket each reach. A plain shot hits player 1 at 44 and misses at 45, and
    // hits player 2 at 18 but not at 19 on the upper layer. A boss shot there reaches 89 for
    // player 1 and 63 for player 2, and the two swap on the lower layer. The layers part near z
    // 30: kind 1 hits at 30 but not at 29, and kind 0 no longer hits at 30.
    const Case cases[] = {
        // Kind 0 hurts the upper layer only; player 2's circle is smaller.
        {0, 0, 0.0f, 44.0f, 1, 0, 2},
        {0, 0, 0.0f, 45.0f, 1, 0, 0},
        {0, 0, 30.0f, 10.0f, 1, 0, 0},
        {0, 0, 20.0f, 18.0f, 2, 0, 2},
        {0, 0, 20.0f, 19.0f, 2, 0, 0},
        {0, 1, 0.0f, 89.0f, 1, 0, 2},
        {0, 1, 0.0f, 63.0f, 2, 0, 2},
        {0, 1, 0.0f, 64.0f, 2, 0, 0},
        // Kind 1 the lower layer.
        {1, 0, 40.0f, 44.0f, 1, 0, 2},
        {1, 0, 29.0f, 10.0f, 1, 0, 0},
        {1, 1, 30.0f, 63.0f, 1, 0, 2},
        {1, 1, 30.0f, 65.0f, 1, 0, 0},
        {1, 1, 30.0f, 89.0f, 2, 0, 2},
        // Kinds 2 and 3 every layer; the boss's cannon shell spares player 2.
        {2, 0, 50.0f, 44.0f, 1, 0, 2},
        {3, 0, 0.0f, 44.0f, 2, 0, 2},
        {21, 0, 0.0f, 10.0f, 1, 0, 2},
        {21, 0, 0.0f, 10.0f, 2, 0, 0},
        {5, 0, 0.0f, 0.0f, 1, 0, 0},
        // While the spawn timer runs the shot passes through.
        {0, 0, 0.0f, 10.0f, 1, 30, 0},
        {2, 0, 0.0f, 10.0f, 2, 30, 0},
    };
    for (const Case& c : cases) {
        // Both ships are rebuilt for each case because a hit leaves a cooldown that would swallow
        // the damage of the next one.
        clearAll();
        ship(zcShip1, 1);
        ship(zcShip2, 2);
        ZcShip& target = c.player == 1 ? zcShip1 : zcShip2;
        target.z = c.z;
        target.spawnTimer = c.spawnTimer;
        ZcShot* s = shotAt(target, c.distance, 0.0f, c.kind, c.bossShot);
        zcCollisionsUpdate();
        const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.bossShot) + " z " + std::to_string(c.z) + " d " +
            std::to_string(c.distance) + " player " + std::to_string(c.player);
        EXPECT_EQ(target.health, 6 - c.lost) << at;
        EXPECT_EQ((c.player == 1 ? zcShip2 : zcShip1).health, 6) << at;
        // A hit shot explodes where it was, the view shakes.
        EXPECT_EQ(s->state, c.lost > 0 ? -1 : 1) << at;
        EXPECT_EQ(pictureOf(s->sprite), c.lost > 0 ? "_Zc_Explo2" : "ZC_anim_Tir_J1") << at;
        EXPECT_EQ(zcShakeAmpX, c.lost > 0 ? 7.0f : 0.0f) << at;
        // The shake is global and ship() does not touch it, so it is cleared for the next case,
        // which may expect 0.
        zcShakeAmpX = 0.0f;
    }
}

TEST_F(ZcCollisionsTest, ACooldownAndTheBubbleLimitShotDamageButNotContacts)
{
    // Two shots in one pass cost a light ship 2, not 4.
    zcTwoPlayers = 0;
    // Both shots lie well inside the reach of 44. The first takes 2 and starts the cooldown of 20,
    // so the second costs nothing: 6 - 2 = 4.
    shotAt(zcShip1, 5.0f, 0.0f, 2);
    shotAt(zcShip1, 0.0f, 5.0f, 2);
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 4);
    EXPECT_EQ(zcShip1.damageCooldown, 20);

    // A heavy ship's raised bubble stops shots; a contact still hurts it.
    clearAll();
    ship(zcShip1, 1);
    zcShip1.shipType = 0;
    zcShip1.bubbleTimer = 100;
    shotAt(zcShip1, 0.0f, 0.0f, 2);
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 6);
    // An object 60 to the left of the ship and 50 above it is in full contact. Each pass costs a
    // heavy ship 1, so health goes 6, 5, 4.
    object(ZcScroller, zcShip1.x - 60.0f, zcShip1.y - 50.0f, 3);
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 5);
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 4) << "contacts take no cooldown";
}

TEST_F(ZcCollisionsTest, PlayerShotsWoundTheObjectsOfTheirLayer)
{
    struct Case {
        const char* what;
        int type;
        float y;
        int hp;
        int height;
        int boosted;
        float offset;
        int hpAfter;
        bool explodes;
        int waveAfter;
    };
    // The reach of a plain shot is bracketed by 59 and 60. Shot height 0 hits the upper layer and
    // 20 the lower one, while 10 hits neither. On the boosted turret the two wounds add up: 2 from
    // the boost and 1 from the any-shot test, so 5 goes to 2. Objects already below 0 keep their
    // hp but still use up the shot.
    const Case cases[] = {
        {"plain shot on a scroller", ZcScroller, 500.0f, 3, 0, 0, 59.0f, 2, true, 13},
        {"out of reach", ZcScroller, 500.0f, 3, 0, 0, 60.0f, 3, false, 13},
        {"the kill moves the schedule", ZcShooter, 500.0f, 1, 0, 0, 0.0f, 0, true, 12},
        {"a kill at -1 counts as well", ZcSwarm, 500.0f, -1, 0, 0, 0.0f, -1, true, 12},
        {"too high on the view", ZcDiver, 5.0f, 3, 0, 0, 0.0f, 3, false, 13},
        {"from height 30", ZcScroller, 500.0f, 3, 10, 0, 0.0f, 3, false, 13},
        {"from height 30 on a turret", ZcTurret, 1100.0f, 3, 10, 0, 0.0f, 3, false, 13},
        {"low shot on a turret", ZcTurret, 1100.0f, 3, 20, 0, 0.0f, 1, true, 13},
        {"low shot on a dust mob above y 1000 (any-shot test)", ZcDust, 900.0f, 3, 20, 0, 0.0f, 2, true, 13},
        {"low shot on a dust mob, any-shot reach", ZcDust, 900.0f, 3, 20, 0, 90.0f, 2, true, 13},
        {"low shot on a scroller", ZcScroller, 500.0f, 3, 20, 0, 0.0f, 3, false, 13},
        {"boosted: two points, wide", ZcMiniBoss, 5.0f, 10, 0, 1, 140.0f, 8, true, 13},
        {"boosted on a turret, then the any-shot test", ZcTurret, 500.0f, 5, 20, 1, 0.0f, 2, true, 13},
        {"a wreck stops shots", ZcTurret, 1100.0f, -3, 20, 0, 0.0f, -3, true, 13},
    };
    for (const Case& c : cases) {
        clearAll();
        // Starts above 11 so that a kill shows as 13 going to 12; cases without a kill must leave
        // it at 13.
        zcWaveStep = 13;
        zcShip1.score = 0.0f;
        ZcObject* node = object(c.type, 700.0f, c.y, c.hp);
        ZcShot* s = shotOn(node, c.offset, 0.0f, c.height);
        s->boosted = c.boosted;
        zcCollisionsUpdate();
        EXPECT_EQ(node->hp, c.hpAfter) << c.what;
        EXPECT_EQ(s->state, c.explodes ? -1 : 1) << c.what;
        EXPECT_EQ(zcWaveStep, c.waveAfter) << c.what;
        // The lowered wave step marks the cases with a kill, and only those have a score to
        // compare.
        if (c.waveAfter == 12) {
            EXPECT_EQ(zcShip1.score, static_cast<float>(zcScoreOf(c.type))) << c.what;
        }
    }
    // Below 11 the wave step stays.
    clearAll();
    // The kill still scores at step 10, so the score and the schedule are separate effects.
    zcWaveStep = 10;
    zcShip1.score = 0.0f;
    shotOn(object(ZcScroller, 700.0f, 500.0f, 1), 0.0f, 0.0f);
    zcCollisionsUpdate();
    EXPECT_EQ(zcWaveStep, 10);
    EXPECT_EQ(zcShip1.score, static_cast<float>(zcScoreOf(ZcScroller)));
}

TEST_F(ZcCollisionsTest, OnlyTheLoopsShotsHurtTheBanana)
{
    ZcObject* banana = object(ZcBanana, 700.0f, 500.0f, 2);
    ZcShot* plain = shotOn(banana, 0.0f, 0.0f);
    zcCollisionsUpdate();
    EXPECT_EQ(banana->hp, 2);
    EXPECT_EQ(plain->state, -1);
    EXPECT_EQ(pictureOf(plain->sprite), "_Zc_NODAMAGE");
    // A deflected shot is moved 40 to the left for its new picture: it flew at 700 + 52 = 752 and
    // ends at 712.
    EXPECT_EQ(plain->x, 700.0f + 52.0f - 40.0f);

    ZcShot* back = shotOn(banana, 30.0f, 0.0f);
    // A reversed shot wounds the banana where a plain one is deflected; the offsets of 30 here and
    // below are still within reach.
    back->reversed = 1;
    zcCollisionsUpdate();
    EXPECT_EQ(banana->hp, 1);
    EXPECT_EQ(pictureOf(back->sprite), "_Zc_Explo2");
    // Raised to 12 so that the kill shows as a step down to 11.
    zcWaveStep = 12;
    shotOn(banana, 0.0f, 30.0f)->reversed = 1;
    zcCollisionsUpdate();
    EXPECT_EQ(banana->hp, 0);
    EXPECT_EQ(zcWaveStep, 11);
}

TEST_F(ZcCollisionsTest, ContactsCratersBonusesAndWrecks)
{
    // A light ship at 6 touching one of three live objects dies in one
    // object step (one pass per object).
    zcTwoPlayers = 0;
    object(ZcScroller, zcShip1.x - 60.0f, zcShip1.y - 50.0f, 3);
    object(ZcScroller, 100.0f, 100.0f, 3);
    object(ZcShooter, 1500.0f, 100.0f, 3);
    // Each pass costs the light ship 2 from the one scroller it touches, so health goes 6, 4, 2,
    // 0. The other two objects are too far away to add damage.
    zcCollisionsUpdate();
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 2);
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip1.health, 0);

    struct Case {
        const char* what;
        int type;
        int hp;
        int flame;
        float z;
        int spawnTimer;
        int lost;
    };
    // The flame counter is bracketed by 200, harmless, and 201, which hurts. Under a low ship the
    // crater hurts with no flame at all. The spawn timer of 10 protects from a scroller but not
    // from a turret's wreck.
    const Case cases[] = {
        {"a dead scroller", ZcScroller, 0, 0, 0.0f, 0, 0},
        {"a scroller under a low ship", ZcScroller, 3, 0, 30.0f, 0, 0},
        {"a spawning ship", ZcScroller, 3, 0, 0.0f, 10, 0},
        {"a crater's flame", ZcCrater, 1, 201, 0.0f, 0, 2},
        {"a crater without flame", ZcCrater, 1, 200, 0.0f, 0, 0},
        {"a crater under a low ship", ZcCrater, 1, 0, 40.0f, 0, 2},
        {"a turret under a high ship", ZcTurret, 3, 0, 30.0f, 0, 0},
        {"a turret's wreck under a low ship", ZcTurret, -3, 0, 40.0f, 10, 2},
        {"dust under a low ship", ZcDust, 0, 0, 40.0f, 0, 2},
        {"a tentacle", ZcTentacle, 10, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        clearAll();
        ship(zcShip1, 1);
        zcShip1.z = c.z;
        zcShip1.spawnTimer = c.spawnTimer;
        // Moved 30 off full contact on both axes, about 42 in distance, which is still a touch.
        ZcObject* node = object(c.type, zcShip1.x - 60.0f + 30.0f, zcShip1.y - 50.0f + 30.0f, c.hp);
        node->flameCounter = c.flame;
        zcCollisionsUpdate();
        EXPECT_EQ(zcShip1.health, 6 - c.lost) << c.what;
    }

    // Bonuses by kind; drones already carried stay for the partner.
    struct Bonus {
        int kind;
        int hasDrones;
        // A bonus taken drops to 0; one left alone keeps its 5.
        int hpAfter;
    };
    for (const Bonus& b : {Bonus{1, 0, 0}, Bonus{1, 1, 5}, Bonus{2, 0, 0}, Bonus{3, 0, 0}, Bonus{4, 0, 0}}) {
        clearAll();
        ship(zcShip1, 1);
        zcShip1.hasDrones = b.hasDrones;
        // Each value starts away from what its bonus would give, so one effect shows at a time:
        // bombs 0 to 3, homing 800 to 0, health 2 to 6.
        zcShip1.bombs = 0;
        zcShip1.homing = 800;
        zcShip1.health = 2;
        ZcObject* bonus = object(ZcBonus, zcShip1.x - 60.0f, zcShip1.y - 50.0f, 5);
        bonus->bonusKind = b.kind;
        zcCollisionsUpdate();
        EXPECT_EQ(bonus->hp, b.hpAfter) << b.kind;
        EXPECT_EQ(zcShip1.hasDrones, b.kind == 1 ? 1 : b.hasDrones) << b.kind;
        EXPECT_EQ(zcShip1.bombs, b.kind == 2 ? 3 : 0) << b.kind;
        EXPECT_EQ(zcShip1.homing, b.kind == 3 ? 0 : 800) << b.kind;
        EXPECT_EQ(zcShip1.health, b.kind == 4 ? 6 : 2) << b.kind;
    }
    // The partner picks the drones up.
    clearAll();
    ship(zcShip1, 1);
    ship(zcShip2, 2);
    zcTwoPlayers = 1;
    zcShip1.hasDrones = 1;
    // Both ships stand on the bonus. The first already has drones and leaves it, so in the same
    // pass the second can take it.
    zcShip2.x = zcShip1.x;
    zcShip2.y = zcShip1.y;
    ZcObject* drones = object(ZcBonus, zcShip1.x - 60.0f, zcShip1.y - 50.0f, 5);
    drones->bonusKind = 1;
    zcCollisionsUpdate();
    EXPECT_EQ(zcShip2.hasDrones, 1);
    EXPECT_EQ(drones->hp, 0);
}

TEST_F(ZcCollisionsTest, BarriersKillShipsOfTheirLayer)
{
    struct Case {
        int variant;
        float z;
        float dx;
        float dy;
        int spawnTimer;
        bool dies;
    };
    // The first two x offsets of variant 1 measure one circle around (130, 78): a point 114 away
    // kills and 115 does not. Variant 1 kills at z 0 and 20 but not at 30, variant 2 at 40 but not
    // at 30 or 0. The last row is spared by its spawn timer.
    const Case cases[] = {
        {1, 0.0f, 130.0f, 78.0f, 0, true},   {1, 20.0f, 130.0f - 114.0f, 78.0f, 0, true},
        {1, 20.0f, 130.0f - 115.0f, 78.0f, 0, false}, {1, 30.0f, 130.0f, 78.0f, 0, false},
        {2, 40.0f, 940.0f + 134.0f, 544.0f, 0, true}, {2, 30.0f, 940.0f, 544.0f, 0, false},
        {2, 0.0f, 940.0f, 544.0f, 0, false},  {1, 0.0f, 800.0f, 446.0f, 5, false},
    };
    for (const Case& c : cases) {
        clearAll();
        ship(zcShip1, 1);
        zcShip1.spawnTimer = c.spawnTimer;
        ZcObject* barrier = object(ZcBarrier, 300.0f, 100.0f, 1);
        barrier->variant = c.variant;
        // The point is passed in, so the ship itself can stay at x 800. The return is 0 even when
        // the touch kills, so the death has to be read from the ship.
        EXPECT_EQ(zcBarriersTouch(300.0f + c.dx, 100.0f + c.dy, c.z, 1), 0);
        EXPECT_EQ(zcShip1.lives, c.dies ? 2 : 3) << c.variant << " " << c.z << " " << c.dx;
        // A killed ship is sent back to x 64, which tells it apart from one still at its starting
        // 800.
        EXPECT_EQ(zcShip1.x, c.dies ? 64.0f : 800.0f) << c.variant << " " << c.z << " " << c.dx;
    }
    // Any player value but 1 is player 2.
    clearAll();
    ship(zcShip1, 1);
    ship(zcShip2, 2);
    object(ZcBarrier, 300.0f, 100.0f, 1)->variant = 1;
    // This is the centre of the same circle: 300 + 130 and 100 + 78.
    zcBarriersTouch(430.0f, 178.0f, 0.0f, 7);
    EXPECT_EQ(zcShip2.x, 64.0f);
    EXPECT_EQ(zcShip2.y, 800.0f);
    EXPECT_EQ(zcShip1.x, 800.0f);
}

// A touch kills the touching ship once, out of its own spawn time, where
// the point lies in two circles (or two tentacles) at once.
TEST_F(ZcCollisionsTest, ATouchKillsTheTouchingShipOnceOutOfItsSpawnTime)
{
    enum Hazard { Barrier, Tentacles, BossBody, BossHead };
    struct Case {
        Hazard hazard;
        int player;
        int timer1;
        int timer2;
        int livesAfter;
    };
    // The timers differ between the ships to show whose counts. Player 2 dies with timers 30 and
    // 0, because ship 1's spawn time does not cover it, and lives with 0 and 30.
    const Case cases[] = {
        {Barrier, 1, 0, 0, 2},   {Barrier, 2, 0, 0, 2},   {Barrier, 2, 30, 0, 2},  {Barrier, 2, 0, 30, 3},
        {Tentacles, 1, 0, 0, 2}, {Tentacles, 2, 0, 0, 2}, {Tentacles, 2, 30, 0, 2}, {Tentacles, 2, 0, 30, 3},
        {BossBody, 1, 0, 0, 2},  {BossBody, 2, 0, 0, 2},  {BossBody, 1, 30, 0, 3}, {BossBody, 2, 0, 30, 3},
        {BossHead, 1, 0, 0, 2},  {BossHead, 2, 30, 0, 2}, {BossHead, 2, 0, 30, 3},
    };
    for (const Case& c : cases) {
        clearAll();
        ship(zcShip1, 1);
        ship(zcShip2, 2);
        zcShip1.spawnTimer = c.timer1;
        zcShip2.spawnTimer = c.timer2;
        switch (c.hazard) {
        case Barrier:
            // Between the first two circles: inside both.
            object(ZcBarrier, 300.0f, 100.0f, 1)->variant = 1;
            // The point is about 87 from the first circle's centre, sqrt(75 * 75 + 44 * 44), well
            // within its reach of 114.
            zcBarriersTouch(300.0f + 205.0f, 100.0f + 122.0f, 0.0f, c.player);
            break;
        case Tentacles:
            object(ZcTentacle, 400.0f, 300.0f, 3);
            object(ZcTentacle, 420.0f, 300.0f, 3);
            // The tentacles' centres lie at x 517 and 537, so the point at 527 is 10 from each.
            zcTentaclesTouch(400.0f + 127.0f, 300.0f + 54.0f, 1, c.player);
            break;
        case BossBody:
            // In the first circle and the second.
            object(ZcBoss, 900.0f, 100.0f, 300);
            EXPECT_EQ(zcBossTouch(900.0f + 270.0f, 100.0f + 515.0f, 1, c.player), 1);
            break;
        case BossHead:
            object(ZcBoss, 900.0f, 100.0f, 300);
            EXPECT_EQ(zcBossTouch(900.0f + 525.0f, 100.0f + 240.0f, 1, c.player), 2);
            break;
        }
        const ZcShip& touched = c.player == 1 ? zcShip1 : zcShip2;
        const ZcShip& other = c.player == 1 ? zcShip2 : zcShip1;
        const bool dies = c.livesAfter == 2;
        // Lives are read from zcShip1 for either player, since both draw on that one count. A
        // touch counted twice would leave 1 instead of 2.
        EXPECT_EQ(zcShip1.lives, c.livesAfter) << c.hazard << " player " << c.player << " " << c.timer1 << " " << c.timer2;
        EXPECT_EQ(touched.x, dies ? 64.0f : (c.player == 1 ? 800.0f : 1400.0f)) << c.hazard << " player " << c.player;
        EXPECT_EQ(other.x, c.player == 1 ? 1400.0f : 800.0f) << c.hazard << " player " << c.player;
    }
}

TEST_F(ZcCollisionsTest, TentaclesLeverAndBoss)
{
    // Shots take a tentacle down to 1; ships die only while it is above 2.
    ZcObject* tentacle = object(ZcTentacle, 400.0f, 300.0f, 3);
    tentacle->stage = 3;
    // The tentacle's circle is centred here: a shot 104 away wounds it and one 105 away misses.
    // The third argument of the touch calls is 0 for a shot and 1 for a ship.
    const float ax = 400.0f + 117.0f, ay = 300.0f + 54.0f;
    EXPECT_EQ(zcTentaclesTouch(ax + 104.0f, ay, 0, 1), 1);
    EXPECT_EQ(tentacle->hp, 2);
    EXPECT_EQ(zcTentaclesTouch(ax + 105.0f, ay, 0, 1), 0);
    EXPECT_EQ(zcTentaclesTouch(ax, ay, 1, 1), 0);
    EXPECT_EQ(zcShip1.lives, 3) << "a tentacle at 2 is harmless to ships";
    EXPECT_EQ(zcTentaclesTouch(ax, ay, 0, 1), 1);
    EXPECT_EQ(tentacle->hp, 1);
    EXPECT_EQ(zcTentaclesTouch(ax, ay, 0, 1), 0);
    EXPECT_EQ(tentacle->hp, 1);
    // Back above 2, so the tentacle kills again. Player 2 is the one sent back to x 64, but the
    // life comes off zcShip1.
    tentacle->hp = 3;
    zcTentaclesTouch(ax, ay, 1, 2);
    EXPECT_EQ(zcShip2.x, 64.0f);
    EXPECT_EQ(zcShip1.lives, 2);

    // The lever lowers every tentacle's stage, not below 1.
    ZcObject* second = object(ZcTentacle, 900.0f, 300.0f, 3);
    second->stage = 1;
    object(ZcLever, 100.0f, 100.0f, 1);
    // The lever's centre is 32 in from its corner on both axes; 31 away pulls it and 32 does not,
    // so the second call leaves the stages alone.
    EXPECT_EQ(zcLeverTouch(132.0f + 31.0f, 132.0f), 1);
    EXPECT_EQ(tentacle->stage, 2);
    EXPECT_EQ(second->stage, 1);
    EXPECT_EQ(zcLeverTouch(132.0f + 32.0f, 132.0f), 0);
    EXPECT_EQ(tentacle->stage, 2);

    // The boss deflects while it comes in, then its first circles wound it.
    clearAll();
    ship(zcShip1, 1);
    // One past x 920, where the boss can first be wounded here. The same body point returns 2 and
    // costs nothing at 921, but returns 1 and costs a point at 920. The flash is set to 3 in both
    // cases.
    ZcObject* boss = object(ZcBoss, 921.0f, 100.0f, 2);
    EXPECT_EQ(zcBossTouch(921.0f + 197.0f, 100.0f + 567.0f, 0, 1), 2);
    EXPECT_EQ(boss->hp, 2);
    EXPECT_EQ(boss->hitFlash, 3);
    EXPECT_EQ(zcBossTouch(921.0f + 525.0f, 100.0f + 240.0f, 0, 1), 2);
    EXPECT_EQ(zcBossTouch(0.0f, 0.0f, 0, 1), 0);
    boss->x = 920.0f;
    // Cleared so that a flash from the earlier hit cannot be taken for one from the second circle.
    boss->hitFlash = 0;
    EXPECT_EQ(zcBossTouch(920.0f + 355.0f, 100.0f + 455.0f, 0, 1), 1);
    EXPECT_EQ(boss->hp, 1);
    EXPECT_EQ(boss->hitFlash, 0) << "only the first circle flashes";
    // The last point goes, 1 to 0, and that wound switches the sprite to the death animation.
    EXPECT_EQ(zcBossTouch(920.0f + 197.0f, 100.0f + 567.0f, 0, 1), 1);
    EXPECT_EQ(boss->hp, 0);
    EXPECT_EQ(boss->hitFlash, 3);
    EXPECT_EQ(pictureOf(boss->sprite), "Anim_boss_dead");
    // Below 0 each wound takes two.
    EXPECT_EQ(zcBossTouch(920.0f + 197.0f, 100.0f + 567.0f, 0, 1), 1);
    EXPECT_EQ(boss->hp, -2);
    // A ship touching the head dies without wounding.
    boss->hp = 300;
    // The head returns 2 for ships as it does for shots. Ship 1 was rebuilt with 3 lives after
    // clearAll, so a single death leaves 2.
    EXPECT_EQ(zcBossTouch(920.0f + 525.0f, 100.0f + 240.0f, 1, 1), 2);
    EXPECT_EQ(boss->hp, 300);
    EXPECT_EQ(zcShip1.x, 64.0f);
    EXPECT_EQ(zcShip1.lives, 2);
}

} // namespace
