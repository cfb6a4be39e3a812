// The third level's objects: creators, the wave schedule, behaviours and
// the removal of the destroyed ones.
#include "frontend/optionsfile.h"
#include "third/zclevel.h"
#include "third/zcobjects.h"
#include "third/zcboss.h"
#include "third/zcobjectstep.h"
#include "third/zcresources.h"

#include "zctesthelpers.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the level's objects by calling their creators, updates and removal directly and then
// reading the global lists of objects and shots. New nodes go to the head of the list, so the
// front node is the last one made, and many checks rest on that. The wave step and wave timer
// steer both the schedule and some behaviours, so the tests set them by hand before a call. The
// boss fixture builds on the object fixture and runs single steps of the boss's cycle at a chosen
// position in it.
constexpr float kCos = 0.8661581f; // cos 0.5233334
constexpr float kSin = 0.4997701f;

// pictureOf() gives these names back for a sprite, so a picture that a test expects has to be
// loaded here or in the animation list.
const std::vector<std::string> kImages = {"Z3ImageMob_ScrolShadow", "ImageCratere", "Z3ImageMob_Scrol", "ombre_add", "ZC_ImageBoss",
    "ZC_ImageBossTete1", "ZC_CannonBoss", "ZC_ImageLevier", "Z3ImageMob_BarreShad", "ZC_RailDebut", "ZC_Rail", "ZC_RailFin",
    "BonusVie", "TR8"};
const std::vector<std::string> kAnimations = {"AnimMobIa_Scroll", "ZC_anim_hei", "ZC_anim_hei_bas", "AnimFlammeBas", "AnimFlammeHaut",
    "ZC_MB", "ZC_MB_Shad", "AnimationRoueBoss", "EclairBossizo", "Animetentavie", "Animetentavie2", "Animetentamort", "ZC_Vurt_anim",
    "AnimBonusDrone", "AnimBonusbombe", "AnimBonuscible", "ZC_anim_poussiere", "AnimPeterpue", "ZC_banana", "ZC_Anim_Banana",
    "ZC_anim_shooter_dead_", "Animation_mbd", "Animationboud", "ZC_anim_Tourelle_morte", "_Zc_Tir_Ennemi", "ShadowBall",
    "AnimPetitCannonBossizo", "AnimCannongrosBossizo", "AnimTeteouvertO", "AnimTeteFermetO", "AnimFlammeBoss"};

class ZcObjectsTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        loadPictures(kImages);
        loadAnimations(kAnimations);
        // Hit points depend on the bosses killed and the number of players: a turret gets 11 here,
        // 30 with two players, and 18 with two players and no boss killed.
        optionsRecord().difficulty = 1;
        zcBossKills = 1;
        zcTwoPlayers = 0;
        zcWaveStep = 13;
        zcWaveTimer = 0;
        // Well past 251, so rails do not take the boss for just killed.
        zcSlowMotionCounter = 300;
        zcAutopilot = 0;
        zcShakeX = 0.0f;
        zcShakeY = 0.0f;
        zcShip1.x = 100.0f;
        zcShip1.y = 900.0f;
    }

    void TearDown() override
    {
        optionsRecord().difficulty = 0;
        zcBossKills = 0;
        ZcLogicTest::TearDown();
    }

    // Head first, which means the reverse of the order of creation.
    static std::vector<ZcObject*> nodes()
    {
        std::vector<ZcObject*> all;
        for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
            all.push_back(node);
        return all;
    }

    static void clearObjects()
    {
        // Removing the head makes its successor the new head, so the loop ends with an empty list.
        while (zcObjectList != nullptr)
            zcObjectRemove(zcObjectList);
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
    }

    static std::map<int, int> countByType()
    {
        std::map<int, int> counts;
        for (ZcObject* node : nodes())
            ++counts[node->type];
        return counts;
    }

    static int shots()
    {
        int count = 0;
        for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
            ++count;
        return count;
    }
};

TEST_F(ZcObjectsTest, CreatorsMakeTheirNodesLastFirst)
{
    // Expected result of one creator call. hp, speed, sprite and shadow hold for each node of a
    // group, the positions for its two ends.
    struct Case {
        const char* what;
        std::function<void()> create;
        int type;
        int count;
        float headX, headY; // the last one made
        float tailX, tailY; // the first one made
        int hp;
        float speed;
        const char* sprite;
        const char* shadow;
    };
    // Difficulty 1, one boss killed, one player.
    const Case cases[] = {
        {"scroller line", [] { zcScrollerLineCreate(1800, 200); }, ZcScroller, 10, 4860, -1600, 1800, 200, 8, 6, "AnimMobIa_Scroll", "Z3ImageMob_ScrolShadow"},
        {"scroller", [] { zcScrollerCreate(5, 6); }, ZcScroller, 1, 5, 6, 5, 6, 3, 6, "AnimMobIa_Scroll", "Z3ImageMob_ScrolShadow"},
        {"shooters", [] { zcShooterGroupCreate(1000, 100); }, ZcShooter, 3, 1110, 100, 650, 100, 13, 3, "AnimMobIa_Scroll", "Z3ImageMob_ScrolShadow"},
        {"high barrier", [] { zcBarrierCreate(1, 100, 200); }, ZcBarrier, 1, 100, 200, 100, 200, 800, 2, "ZC_anim_hei", "Z3ImageMob_BarreShad"},
        {"low barrier", [] { zcBarrierCreate(2, 100, 200); }, ZcBarrier, 1, 100, 200, 100, 200, 800, 2, "ZC_anim_hei_bas", "Z3ImageMob_BarreShad"},
        {"crater", [] { zcCraterCreate(7, 8); }, ZcCrater, 1, 7, 8, 7, 8, 1, 3, "AnimFlammeBas", "ImageCratere"},
        {"mini-boss", [] { zcMiniBossCreate(); }, ZcMiniBoss, 1, 1820, -80, 1820, -80, 150, 3, "ZC_MB", "ZC_MB_Shad"},
        {"swarm", [] { zcSwarmCreate(500, 300); }, ZcSwarm, 4, 570, 250, 360, 280, 6, 6, "Z3ImageMob_Scrol", "ombre_add"},
        {"boss", [] { zcBossCreate(); }, ZcBoss, 1, 1820, -720, 1820, -720, 900, 3, "ZC_ImageBoss", "Z3ImageMob_ScrolShadow"},
        {"lever", [] { zcLeverCreate(); }, ZcLever, 1, 1250, -50, 1250, -50, 800, 3, "ZC_Vurt_anim", "Z3ImageMob_BarreShad"},
        {"rail start", [] { zcRailCreate(1); }, ZcRail, 1, 1920, -775, 1920, -775, 200, 3, "ZC_RailDebut", "Z3ImageMob_ScrolShadow"},
        {"rail", [] { zcRailCreate(2); }, ZcRail, 1, 1920, -775, 1920, -775, 200, 3, "ZC_Rail", "Z3ImageMob_ScrolShadow"},
        {"rail end", [] { zcRailCreate(3); }, ZcRail, 1, 1920, -1236, 1920, -1236, 200, 3, "ZC_RailFin", "Z3ImageMob_ScrolShadow"},
        {"drone bonus", [] { zcBonusCreate(2400, -430, 1); }, ZcBonus, 1, 2050, -430, 2050, -430, 1, 3, "AnimBonusDrone", "Z3ImageMob_ScrolShadow"},
        {"bomb bonus", [] { zcBonusCreate(2400, -430, 2); }, ZcBonus, 1, 2050, -430, 2050, -430, 1, 3, "AnimBonusbombe", "Z3ImageMob_ScrolShadow"},
        {"target bonus", [] { zcBonusCreate(2400, -430, 3); }, ZcBonus, 1, 2050, -430, 2050, -430, 1, 3, "AnimBonuscible", "Z3ImageMob_ScrolShadow"},
        {"health bonus", [] { zcBonusCreate(2400, -430, 4); }, ZcBonus, 1, 2050, -430, 2050, -430, 1, 3, "BonusVie", "Z3ImageMob_ScrolShadow"},
        {"divers", [] { zcDiverGroupCreate(1300, -128); }, ZcDiver, 5, 1300, -128, 1300, -128, 9, 6, "AnimMobIa_Scroll", "Z3ImageMob_ScrolShadow"},
        {"turret", [] { zcTurretCreate(1600, 300); }, ZcTurret, 1, 3520, -780, 3520, -780, 11, 3, "TR8", "Z3ImageMob_ScrolShadow"},
        {"two-player turret", [] { zcTwoPlayers = 1; zcTurretCreate(1600, 300); }, ZcTurret, 1, 3520, -780, 3520, -780, 30, 3, "TR8", "Z3ImageMob_ScrolShadow"},
        {"two-player turret, no boss killed", [] { zcTwoPlayers = 1; zcBossKills = 0; zcTurretCreate(1600, 300); }, ZcTurret, 1, 3520, -780, 3520, -780, 18, 3, "TR8", "Z3ImageMob_ScrolShadow"},
        {"dust line", [] { zcDustLineCreate(2620, -930); }, ZcDust, 8, 3320, -440, 2620, -930, 7, 3, "ZC_anim_poussiere", "Z3ImageMob_ScrolShadow"},
        {"two-player dust line", [] { zcTwoPlayers = 1; zcDustLineCreate(2620, -930); }, ZcDust, 8, 3320, -440, 2620, -930, 10, 3, "ZC_anim_poussiere", "Z3ImageMob_ScrolShadow"},
        {"banana", [] { zcBananaCreate(2100, -300); }, ZcBanana, 1, 2100, -300, 2100, -300, 1, 2, "ZC_banana", "ZC_Anim_Banana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearObjects();
        // Some rows change these two inside their create function, so they are set back before
        // each row.
        zcTwoPlayers = 0;
        zcBossKills = 1;
        c.create();
        const std::vector<ZcObject*> all = nodes();
        ASSERT_EQ(static_cast<int>(all.size()), c.count);
        for (ZcObject* node : all) {
            EXPECT_EQ(node->type, c.type);
            EXPECT_EQ(node->hp, c.hp);
            // Velocity is the speed along one fixed direction: speed 6 gives vx 5.197 and vy
            // -2.999. The updates subtract a multiple of vx, so a positive vx moves an object to
            // the left.
            EXPECT_NEAR(node->vx, kCos * c.speed, 0.0001f);
            EXPECT_NEAR(node->vy, -kSin * c.speed, 0.0001f);
            EXPECT_EQ(pictureOf(node->sprite), c.sprite);
            EXPECT_EQ(pictureOf(node->shadow), c.shadow);
        }
        // The front is the last of the group. The scroller line starts at (1800, 200) and shifts
        // each of its ten nodes by (340, -200), which puts the last at (4860, -1600). Some
        // creators shift their arguments too: a bonus appears 350 left of the x it is given, and a
        // turret at (+1920, -1080) from its point.
        EXPECT_EQ(all.front()->x, c.headX);
        EXPECT_EQ(all.front()->y, c.headY);
        EXPECT_EQ(all.back()->x, c.tailX);
        EXPECT_EQ(all.back()->y, c.tailY);
    }

    // The fields of their own.
    clearObjects();
    zcShooterGroupCreate(1000, 100);
    // The first shooter made starts at 0 and the last at 80, so the group does not act in step.
    EXPECT_EQ(nodes()[0]->timer, 80);
    EXPECT_EQ(nodes()[2]->timer, 0);
    clearObjects();
    zcDiverGroupCreate(1300, -128);
    std::vector<int> timers;
    for (ZcObject* node : nodes()) {
        timers.push_back(node->timer);
        EXPECT_EQ(node->speedFactor, 100.0f);
    }
    // Again last made first: the first diver starts at 0 and each further one waits 25 steps
    // longer.
    EXPECT_EQ(timers, (std::vector<int>{-100, -75, -50, -25, 0}));
    clearObjects();
    zcSwarmCreate(500, 300);
    for (ZcObject* node : nodes()) {
        EXPECT_GE(node->timer, 0);
        EXPECT_LT(node->timer, 80);
        EXPECT_EQ(node->shadow->getPosition(), sf::Vector2f(node->x, node->y));
    }
    clearObjects();
    zcTentaclesCreate();
    ASSERT_EQ(nodes().size(), 8U);
    // The last tentacle stands at x 3307.
    EXPECT_EQ(nodes().front()->x, 117.0f * 8 + 2371);
    EXPECT_EQ(nodes().back()->y, 54.0f - 1080);
    for (ZcObject* node : nodes()) {
        EXPECT_EQ(node->stage, 5);
        EXPECT_EQ(node->hp, 14);
        EXPECT_EQ(pictureOf(node->shadow), "ZC_ImageLevier");
        EXPECT_TRUE(pictureOf(node->sprite) == "Animetentavie" || pictureOf(node->sprite) == "Animetentavie2");
    }
    clearObjects();
    zcMiniBossCreate();
    // The node's position is not the sprite's: (1820, -80) is drawn at (1770, -260). The boss has
    // the same offset of (-50, -180).
    EXPECT_EQ(zcObjectList->sprite->getPosition(), sf::Vector2f(1770.0f, -260.0f));
    clearObjects();
    zcBossCreate();
    EXPECT_EQ(zcObjectList->sprite->getPosition(), sf::Vector2f(1770.0f, -900.0f));
    EXPECT_EQ(pictureOf(zcObjectList->headSprite), "ZC_ImageBossTete1");
    EXPECT_EQ(pictureOf(zcObjectList->wheelSprite), "AnimationRoueBoss");
    EXPECT_EQ(pictureOf(zcObjectList->lightningSprite), "EclairBossizo");
    EXPECT_EQ(pictureOf(zcObjectList->cannonSprite), "ZC_CannonBoss");
    clearObjects();
    zcRailCreate(1);
    zcRailCreate(3);
    EXPECT_EQ(zcObjectList->railPiece, 3);
    // The end piece is born with its successor marked as made, so it never extends the track; the
    // start piece has 0 and still can.
    EXPECT_EQ(zcObjectList->spawnedNext, 1);
    EXPECT_EQ(zcObjectList->next->spawnedNext, 0);
    EXPECT_EQ(zcObjectList->next->sprite->getPosition(), sf::Vector2f(1870.0f, -930.0f));
    // Removing the head makes the next node the head.
    ZcObject* second = zcObjectList->next;
    // The return value is the node after the removed one, which lets a loop remove nodes while
    // walking the list.
    EXPECT_EQ(zcObjectRemove(zcObjectList), second);
    EXPECT_EQ(zcObjectList, second);
}

TEST_F(ZcObjectsTest, TheScheduleComesStepByStep)
{
    zcWaveStep = 13;
    // From 500 it takes 101 calls to get past 600, and call 102 moves the schedule on. That call
    // already counts for the new wait, which therefore takes 601 more.
    zcWaveTimer = 500;
    int calls = 0;
    while (zcWaveStep == 13 && calls < 1000) {
        zcObjectsUpdate();
        ++calls;
    }
    EXPECT_EQ(calls, 102);
    EXPECT_EQ(zcWaveStep, 12);
    EXPECT_EQ(zcObjectList, nullptr);
    while (zcWaveStep == 12 && calls < 2000) {
        zcObjectsUpdate();
        ++calls;
    }
    EXPECT_EQ(calls, 102 + 601);
    ASSERT_NE(zcObjectList, nullptr);
    EXPECT_EQ(zcObjectList->type, ZcBanana);

    // The banana leaves the view: the empty group 10 is skipped.
    zcObjectList->x = -1029.0f;
    zcObjectsUpdate();
    EXPECT_EQ(zcWaveStep, 10);
    zcObjectsUpdate();
    EXPECT_EQ(zcWaveStep, 9);
    // Group 9 sets the timer to -300 and the same call counts it up by one.
    EXPECT_EQ(zcWaveTimer, -299);
    EXPECT_EQ(countByType()[ZcTurret], 1);

    // The fights hold the schedule.
    for (int fight : {-1, -2}) {
        zcWaveStep = fight;
        // 900 is beyond the 600 that ended the opening waits, and still the step must not change.
        zcWaveTimer = 900;
        zcObjectsUpdate();
        EXPECT_EQ(zcWaveStep, fight);
    }
}

TEST_F(ZcObjectsTest, EachWaveMakesItsGroup)
{
    // twoPlayers matters for the bonuses: a second player without drones adds one to the group.
    struct Case {
        int step;
        int twoPlayers;
        std::map<int, int> counts;
        int stepAfter;
    };
    const Case cases[] = {
        {11, 0, {{ZcBanana, 1}}, 11},
        {10, 0, {}, 10},
        {9, 0, {{ZcTurret, 1}, {ZcScroller, 30}}, 9},
        {8, 0, {{ZcDust, 8}, {ZcScroller, 10}}, 8},
        {7, 0, {{ZcBonus, 1}, {ZcShooter, 6}}, 7},
        {7, 1, {{ZcBonus, 2}, {ZcShooter, 6}}, 7},
        {6, 0, {{ZcBonus, 1}, {ZcCrater, 2}, {ZcScroller, 20}, {ZcBarrier, 3}}, 6},
        {5, 1, {{ZcBonus, 2}, {ZcMiniBoss, 1}, {ZcDust, 8}}, -2},
        {4, 1, {{ZcBonus, 2}, {ZcScroller, 30}}, 4},
        {3, 0, {{ZcBonus, 1}, {ZcTentacle, 8}, {ZcShooter, 3}, {ZcBanana, 1}, {ZcDust, 8}}, 3},
        {2, 0, {{ZcBonus, 1}, {ZcBanana, 1}, {ZcScroller, 10}, {ZcDust, 8}, {ZcTurret, 1}}, 2},
        {1, 0, {{ZcBanana, 1}, {ZcCrater, 40}}, 1},
        {0, 0, {{ZcBoss, 1}, {ZcRail, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        clearObjects();
        zcTwoPlayers = c.twoPlayers;
        // Without drones on either ship no bonus is held back, so the counts show the full groups.
        zcShip1.hasDrones = 0;
        zcShip2.hasDrones = 0;
        zcWaveStep = c.step;
        zcWaveTimer = 40;
        // Starts at 1 so that group 0, which begins a new track, can be seen clearing it.
        zcRailEndSpawned = 1;
        // Called directly, past the timer. The step stays as it was except after groups 5 and 0,
        // which switch to the fights -2 and -1.
        zcWaveGroupCreate(c.step);
        EXPECT_EQ(countByType(), c.counts);
        EXPECT_EQ(zcWaveStep, c.stepAfter);
        // Groups 9 and 8 set the timer themselves; the others leave the 40 from above.
        const int timer = c.step == 9 ? -300 : (c.step == 8 ? 240 : 40);
        EXPECT_EQ(zcWaveTimer, timer);
        EXPECT_EQ(zcRailEndSpawned, c.step == 0 ? 0 : 1);
    }
    // A ship that carries its drones gets no drone bonus in wave 4.
    clearObjects();
    zcTwoPlayers = 1;
    zcShip1.hasDrones = 1;
    zcWaveGroupCreate(4);
    ASSERT_EQ(countByType()[ZcBonus], 1);
    for (ZcObject* node : nodes()) {
        if (node->type == ZcBonus) {
            // Kind 1 is the drone bonus. Player 2 has no drones, so exactly one remains of the
            // two.
            EXPECT_EQ(node->bonusKind, 1);
            EXPECT_EQ(node->x, 3100.0f - 350.0f);
        }
    }
}

TEST_F(ZcObjectsTest, DestroyedObjectsShowTheirDeathThenLeave)
{
    // A fight step, so that the schedule adds nothing to the list.
    zcWaveStep = -1;
    zcScrollerCreate(500, 500);
    zcObjectList->hp = 0;
    int passes = 0;
    while (zcObjectList != nullptr && passes < 100) {
        zcObjectsRemoveDestroyed();
        ++passes;
        if (passes == 1) {
            // Once an object is dead, hp serves as its death timer: after pass n it is -21 - n, so
            // pass 20 leaves -41.
            EXPECT_EQ(zcObjectList->hp, -22);
            EXPECT_EQ(pictureOf(zcObjectList->sprite), "ZC_anim_shooter_dead_");
        }
    }
    // Twenty passes with the death picture (-22 .. -41), removed in the next.
    EXPECT_EQ(passes, 21);

    struct Case {
        const char* what;
        std::function<void()> create;
        int hp;
        int passes;
        // Null when the object has no death picture and goes in the first pass.
        const char* death;
    };
    const Case cases[] = {
        {"mini-boss", [] { zcMiniBossCreate(); }, 0, 51, "Animation_mbd"},
        {"banana", [] { zcBananaCreate(500, 500); }, -1, 51, "Animationboud"},
        {"dust mob", [] { zcDustLineCreate(500, 500); }, 0, 1, nullptr},
        {"tentacle", [] { zcTentaclesCreate(); }, -3, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearObjects();
        c.create();
        // Groups are cut down to the head node, so that an empty list means this one object has
        // gone.
        while (zcObjectList->next != nullptr)
            zcObjectRemove(zcObjectList->next);
        zcObjectList->hp = c.hp;
        passes = 0;
        while (zcObjectList != nullptr && passes < 200) {
            zcObjectsRemoveDestroyed();
            ++passes;
            if (passes == 1 && c.death != nullptr) {
                EXPECT_EQ(pictureOf(zcObjectList->sprite), c.death);
            }
        }
        EXPECT_EQ(passes, c.passes);
    }
    // The mini-boss's end takes the schedule to 5: the next group is 4.
    EXPECT_EQ(zcWaveStep, 5);

    // The boss counts its death down and restarts the schedule at 10.
    clearObjects();
    zcBossCreate();
    zcObjectList->hp = 0;
    zcWaveStep = -1;
    zcBossKills = 1;
    // Set so that the boss's end can be seen putting the flame out.
    zcBossFlameOn = 1;
    passes = 0;
    while (zcObjectList != nullptr && passes < 200) {
        zcObjectsRemoveDestroyed();
        ++passes;
    }
    EXPECT_EQ(passes, 101);
    EXPECT_EQ(zcWaveStep, 10);
    EXPECT_EQ(zcBossKills, 2);
    // 0 starts the half-rate stretch after the boss's death. It also tells the rails that the boss
    // has just died.
    EXPECT_EQ(zcSlowMotionCounter, 0);
    EXPECT_EQ(zcWaveTimer, -300);
    EXPECT_EQ(zcBossFlameOn, 0);

    // A destroyed turret stays, showing its wreck.
    zcTurretCreate(0, 0);
    zcObjectList->hp = -5;
    zcObjectsUpdate();
    EXPECT_EQ(pictureOf(zcObjectList->sprite), "ZC_anim_Tourelle_morte");
    // At -100 the wreck is left alone by the removal passes below.
    EXPECT_EQ(zcObjectList->hp, -100);
    for (int i = 0; i < 5; ++i)
        zcObjectsRemoveDestroyed();
    EXPECT_NE(zcObjectList, nullptr);
}

// Behaviours: from a node's start, after some steps.
TEST_F(ZcObjectsTest, BehavioursMoveTheirObjects)
{
    zcWaveStep = -1;
    zcWaveTimer = 1;
    // Shooters start fast at timer 40, fire only once it wraps to 0.
    zcShooterGroupCreate(1000, 100);
    // The middle one of three: its timer starts at 40, between 0 and 80.
    ZcObject* fast = zcObjectList->next;
    ASSERT_EQ(fast->timer, 40);
    const float x = fast->x;
    zcShooterUpdate(fast);
    // The fast approach covers 3.375 times vx, about 8.77 pixels for a shooter.
    EXPECT_NEAR(fast->x, x - fast->vx * 3.375f, 0.001f);
    EXPECT_EQ(fast->timer, 41);
    EXPECT_EQ(shots(), 0);
    // With the step above this makes 130, taking the timer from 40 up to 170, where it wraps to 0.
    // The shot comes in the next step, which starts from 0.
    for (int i = 0; i < 129; ++i)
        zcShooterUpdate(fast);
    EXPECT_EQ(fast->timer, 0);
    EXPECT_EQ(shots(), 0);
    zcShooterUpdate(fast);
    EXPECT_EQ(shots(), 1);
    // The shot's start is cut to whole pixels, 13 to the right of the shooter.
    EXPECT_EQ(zcShotList->x, static_cast<float>(static_cast<int>(fast->x + 13.0f)));
    // The second shot falls in the step that starts with the timer at 25.
    for (int i = 0; i < 25; ++i)
        zcShooterUpdate(fast);
    EXPECT_EQ(shots(), 2);

    // Divers wait for their timer, then dive.
    clearObjects();
    zcDiverGroupCreate(1300, -128);
    ZcObject* last = zcObjectList;
    ASSERT_EQ(last->timer, -100);
    int moved = -1;
    for (int step = 1; step <= 110 && moved < 0; ++step) {
        zcDiverUpdate(last);
        if (last->x != 1300.0f)
            moved = step;
    }
    // 100 steps bring the timer from -100 to 0 and one more to 1; step 102 is the first that finds
    // it above zero and moves.
    EXPECT_EQ(moved, 102);

    // Swarm mobs: three phases, the last ending at 73.
    clearObjects();
    zcSwarmCreate(500, 500);
    ZcObject* mob = zcObjectList;
    struct Phase {
        int timer;
        float dx; // times vx
    };
    // Both ends of each phase: 0 to 22, 23 to 48 and 49 to 73. The last one drifts back to the
    // right, so a cycle of 74 steps nets 66.825 times vx to the left, about 347 pixels.
    for (const Phase& p : {Phase{0, -1.35f}, Phase{22, -1.35f}, Phase{23, -2.025f}, Phase{48, -2.025f}, Phase{49, 0.675f}, Phase{73, 0.675f}}) {
        mob->timer = p.timer;
        const float before = mob->x;
        zcSwarmUpdate(mob);
        EXPECT_NEAR(mob->x - before, p.dx * mob->vx, 0.001f) << p.timer;
    }
    EXPECT_EQ(mob->timer, 0);

    // The crater's flame is high from 200 to 300.
    clearObjects();
    zcCraterCreate(500, 500);
    ZcObject* crater = zcObjectList;
    // The counter moves before the picture is chosen: 198 becomes 199 and stays low, the next step
    // reaches 200 and goes high.
    crater->flameCounter = 198;
    zcCraterUpdate(crater);
    EXPECT_EQ(pictureOf(crater->sprite), "AnimFlammeBas");
    zcCraterUpdate(crater);
    EXPECT_EQ(pictureOf(crater->sprite), "AnimFlammeHaut");
    crater->flameCounter = 300;
    zcCraterUpdate(crater);
    EXPECT_EQ(pictureOf(crater->sprite), "AnimFlammeBas");
    EXPECT_EQ(crater->flameCounter, 0);
    // It leaves at x < -80.
    crater->x = -79.0f;
    zcObjectsRemoveDestroyed();
    EXPECT_NE(zcObjectList, nullptr);
    crater->x = -81.0f;
    zcObjectsRemoveDestroyed();
    EXPECT_EQ(zcObjectList, nullptr);

    // A tentacle at one hit point dies once.
    zcTentaclesCreate();
    ZcObject* tentacle = zcObjectList;
    // Tentacles die at 1, not at 0 like the scroller above. The dead flag marks that the death has
    // been started.
    tentacle->hp = 1;
    zcTentacleUpdate(tentacle);
    EXPECT_EQ(pictureOf(tentacle->sprite), "Animetentamort");
    EXPECT_EQ(tentacle->dead, 1);

    // The banana slows down once past x 800.
    clearObjects();
    zcBananaCreate(801, 300);
    ZcObject* banana = zcObjectList;
    zcBananaUpdate(banana);
    EXPECT_NEAR(banana->x, 801.0f - banana->vx * 1.35f, 0.001f);
    // 800 itself already counts as slow: 0.9 times vx, about 1.56 pixels, instead of 1.35 times,
    // about 2.34.
    banana->x = 800.0f;
    zcBananaUpdate(banana);
    EXPECT_NEAR(banana->x, 800.0f - banana->vx * 0.9f, 0.001f);
}

TEST_F(ZcObjectsTest, TheTrackGrowsWhileTheBossLivesAndEndsWhenItDies)
{
    zcWaveStep = -1;
    zcRailEndSpawned = 0;
    zcSlowMotionCounter = 300;
    zcRailCreate(1);
    ZcObject* start = zcObjectList;
    // Far enough left for the next piece to be attached behind it; pieces are created at x 1920.
    start->x = 1126.0f;
    zcRailUpdate(start);
    EXPECT_EQ(start->spawnedNext, 1);
    ASSERT_NE(zcObjectList, start);
    EXPECT_EQ(zcObjectList->railPiece, 2);
    // The piece being updated places the shared track shadow, with an offset that depends on its
    // kind: +60 in x here, -1794 for the end piece.
    EXPECT_EQ(zcRailShadowX, static_cast<int>(start->x + 60.0f));
    EXPECT_EQ(zcRailShadowY, static_cast<int>(start->y - 1205.0f));
    // Just after the boss's death the newest piece gets the end piece.
    ZcObject* middle = zcObjectList;
    // A counter this low means the boss has just died, so the piece is followed by an end piece
    // instead of another middle one.
    zcSlowMotionCounter = 10;
    zcRailUpdate(middle);
    EXPECT_EQ(zcRailEndSpawned, 1);
    EXPECT_EQ(zcObjectList->railPiece, 3);
    ZcObject* end = zcObjectList;
    zcRailUpdate(end);
    // The head is unchanged: nothing follows the end piece.
    EXPECT_EQ(zcObjectList, end);
    EXPECT_EQ(zcRailShadowX, static_cast<int>(end->x - 1794.0f));
}

TEST_F(ZcObjectsTest, TurretsAimAtALowShipWithinReach)
{
    struct Case {
        float px;
        float py;
        float z;
        // The angle is one of eight fixed values, not the true bearing: moving the ship from x
        // 1108 to 1109 turns the shot from 1.55 to 2.325.
        float angle; // negative: no shot
    };
    // The turret at (1000, 500).
    const Case cases[] = {
        {900, 400, 40, 5.423f},   {1050, 400, 40, 4.8f},   {1200, 400, 40, 3.875f},
        {900, 540, 40, 0.1f},     {1050, 540, 40, -1},     {1200, 540, 40, 3.1f},
        {900, 700, 40, 0.775f},   {1108, 700, 40, 1.55f},  {1109, 700, 40, 2.325f},
        {900, 500, 40, -1},       {900, 580, 40, -1},
        // The upper layer is out of its sight, however close; so is 1960 away.
        {900, 700, 30, -1},       {1000, 2460, 40, -1},    {1000, 2459, 40, 1.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py << " at " << c.z);
        clearObjects();
        zcTurretCreate(0, 0);
        ZcObject* turret = zcObjectList;
        // Without velocity the turret stays at (1000, 500) during the update, so the distances in
        // the table are exact.
        turret->vx = 0.0f;
        turret->vy = 0.0f;
        turret->x = 1000.0f;
        turret->y = 500.0f;
        // Timer 40 is the first of the two firing steps, so a single update is enough to see a
        // shot.
        turret->timer = 40;
        zcShip1.x = c.px;
        zcShip1.y = c.py;
        zcShip1.z = c.z;
        zcTurretUpdate(turret);
        if (c.angle < 0.0f) {
            EXPECT_EQ(shots(), 0);
            continue;
        }
        ASSERT_EQ(shots(), 1);
        // The signs run against the direction to the ship: one to the left at angle 0.1 gives a vx
        // of about +17.9, one to the right at 3.1 about -18.
        EXPECT_NEAR(zcShotList->vx, 18.0f * std::cos(c.angle), 0.001f);
        EXPECT_NEAR(zcShotList->vy, -18.0f * std::sin(c.angle), 0.001f);
        EXPECT_EQ(zcShotList->kind, 1);
    }
    // It fires on two steps every 42.
    clearObjects();
    zcTurretCreate(0, 0);
    zcShip1.x = 300.0f;
    zcShip1.y = 300.0f;
    zcShip1.z = 50.0f;
    ZcObject* turret = zcObjectList;
    turret->x = 400.0f;
    turret->y = 400.0f;
    std::vector<int> firing;
    for (int step = 1; step <= 90; ++step) {
        const int before = shots();
        zcTurretUpdate(turret);
        // The turret drifts with its velocity, so it is put back after each step to keep the ship
        // in the same direction.
        turret->x = 400.0f;
        turret->y = 400.0f;
        if (shots() != before)
            firing.push_back(step);
    }
    // Steps starting at timer 40 and 41 fire, then it wraps to 0; with a start at 0 these are
    // steps 41 and 42, and 42 later 83 and 84.
    EXPECT_EQ(firing, (std::vector<int>{41, 42, 83, 84}));
}

TEST_F(ZcObjectsTest, TheMiniBossComesSwaysAndCallsHelp)
{
    zcMiniBossCreate();
    ZcObject* boss = zcObjectList;
    zcWaveTimer = 7;
    const float x = boss->x;
    zcMiniBossUpdate(boss);
    // Far to the right the mini-boss comes in slowly, at 0.45 times vx. At x 1000 it sways at 2.7
    // times vx, and the wave timer turns it round between 60 and 61.
    EXPECT_NEAR(boss->x, x - boss->vx * 0.45f, 0.001f);
    boss->x = 1000.0f;
    zcWaveTimer = 60;
    zcMiniBossUpdate(boss);
    EXPECT_NEAR(boss->x, 1000.0f - boss->vx * 2.7f, 0.001f);
    zcWaveTimer = 61;
    boss->x = 1000.0f;
    zcMiniBossUpdate(boss);
    EXPECT_NEAR(boss->x, 1000.0f + boss->vx * 2.7f, 0.001f);
    // Its calls on the wave timer.
    struct Call {
        int timer;
        std::map<int, int> objects;
        int shots;
    };
    // The rows fit calls every 100 for shots, 200 for a swarm, 300 for dust and 400 for a turret.
    // 1200 is a multiple of all four, so everything comes at once, and 150 of none.
    for (const Call& c : {Call{100, {{ZcMiniBoss, 1}}, 3}, Call{200, {{ZcMiniBoss, 1}, {ZcSwarm, 4}}, 3},
             Call{300, {{ZcMiniBoss, 1}, {ZcDust, 8}}, 3}, Call{400, {{ZcMiniBoss, 1}, {ZcSwarm, 4}, {ZcTurret, 1}}, 3},
             Call{1200, {{ZcMiniBoss, 1}, {ZcSwarm, 4}, {ZcDust, 8}, {ZcTurret, 1}}, 3}, Call{150, {{ZcMiniBoss, 1}}, 0}}) {
        SCOPED_TRACE(c.timer);
        // Clears what the last row called but keeps the boss node, since the pointer to it is used
        // again. The walk goes on from the returned successor, never from a removed node.
        for (ZcObject* node = zcObjectList; node != nullptr;)
            node = node != boss ? zcObjectRemove(node) : node->next;
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
        zcWaveTimer = c.timer;
        zcMiniBossUpdate(boss);
        EXPECT_EQ(countByType(), c.objects);
        EXPECT_EQ(shots(), c.shots);
    }
    // Dead, it does nothing.
    boss->hp = 0;
    // A living mini-boss would fire at 200, so the silence comes from its hit points.
    zcWaveTimer = 200;
    const float still = boss->x;
    const int before = shots();
    zcMiniBossUpdate(boss);
    EXPECT_EQ(boss->x, still);
    EXPECT_EQ(shots(), before);
}

// What one boss step made: flame shots, cannon shots, bombs, divers.
struct BossStep {
    int flames = 0;
    int cannon = 0;
    int bombs = 0;
    int divers = 0;
};

// Puts one boss in its fighting position and drives it through stepAt(), which sets the cycle step
// itself. The head, flame and cannon states are globals that outlive the node, so they are cleared
// both before and after each test.
class ZcBossTest : public ZcObjectsTest {
protected:
    void SetUp() override
    {
        ZcObjectsTest::SetUp();
        zcBossCreate();
        m_boss = zcObjectList;
        m_boss->x = 900.0f;
        m_boss->y = 100.0f;
        zcBossHeadOpen = 0;
        zcBossFlameOn = 0;
        zcBossCannonState = 0;
    }

    void TearDown() override
    {
        // The flame sprite hangs on a global, not on the boss node, so clearing the object list
        // would not release it.
        zcReplaceSprite(zcBossFlameSprite, nullptr);
        zcBossHeadOpen = 0;
        zcBossFlameOn = 0;
        zcBossCannonState = 0;
        zcBossFrame = 0;
        ZcObjectsTest::TearDown();
    }

    // One behaviour step at cycle step _f; the new shots and divers by kind.
    BossStep stepAt(int _f)
    {
        // Shots are removed first, so those counted below come from this step alone. Divers stay
        // in the list and are counted as a difference instead.
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
        const int divers = countByType()[ZcDiver];
        zcBossFrame = _f;
        zcBossUpdate(m_boss);
        BossStep made;
        for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next) {
            // The shots are told apart by three different fields: bossShot for the flame, kind 21
            // for the cannon and arc 10 for the bombs.
            made.flames += shot->bossShot == 1 ? 1 : 0;
            made.cannon += shot->kind == 21 ? 1 : 0;
            made.bombs += shot->arc == 10 ? 1 : 0;
        }
        made.divers = countByType()[ZcDiver] - divers;
        return made;
    }

    // Borrowed from zcObjectList; it dangles once that node is removed.
    ZcObject* m_boss = nullptr;
};

// Hit points choose the phase: 600 is still phase 1, 599 is phase 2, and below 400 is phase 3. The
// same step 60 fires the cannon at 600 and opens the head at 599.
TEST_F(ZcBossTest, PhasesFollowTheHitPoints)
{
    struct Case {
        int hp;
        int f;
        int headOpen;
        int cannon;
        int bombs;
        const char* cannonPicture;
    };
    const Case cases[] = {
        // Phase 1 fires its cannon on every fifteenth step and keeps the head shut.
        {600, 60, 0, 1, 0, "AnimPetitCannonBossizo"},
        {600, 61, 0, 0, 0, "AnimPetitCannonBossizo"},
        // Phase 2 opens the head there.
        {599, 60, 1, 0, 0, "ZC_CannonBoss"},
        {599, 260, 0, 1, 0, "ZC_CannonBoss"},
        // Phase 3: the big cannon at 655, one rain at 701.
        {399, 655, 0, 0, 0, "AnimCannongrosBossizo"},
        {399, 701, 0, 0, 55, "AnimCannongrosBossizo"},
        {399, 700, 0, 0, 0, "ZC_CannonBoss"},
    };
    for (const Case& c : cases) {
        // Head and cannon state start afresh in each row, but the cannon's picture carries over
        // from the row before.
        zcBossHeadOpen = 0;
        zcBossCannonState = 0;
        m_boss->hp = c.hp;
        const BossStep made = stepAt(c.f);
        EXPECT_EQ(zcBossHeadOpen, c.headOpen) << c.hp << " at " << c.f;
        EXPECT_EQ(made.cannon, c.cannon) << c.hp << " at " << c.f;
        EXPECT_EQ(made.bombs, c.bombs) << c.hp << " at " << c.f;
        EXPECT_EQ(pictureOf(m_boss->cannonSprite), c.cannonPicture) << c.hp << " at " << c.f;
    }
}

TEST_F(ZcBossTest, NoAttackWhileComingInThenTheCycleRuns)
{
    // Attacks start once x is down to 920. Four steps of 1.35 lead from 926 to 920.6, so each of
    // them still belongs to the approach.
    m_boss->x = 926.0f;
    m_boss->vx = 3.0f;
    m_boss->vy = 1.0f;
    for (int f : {0, 60, 150, 701}) {
        // At these hit points a boss in place would open its head at 60, spit flames at 150 and
        // rain bombs at 701.
        m_boss->hp = f == 150 ? 500 : 300;
        const BossStep made = stepAt(f);
        EXPECT_EQ(made.flames + made.cannon + made.bombs + made.divers, 0) << f;
        EXPECT_EQ(zcBossHeadOpen, 0) << f;
    }
    EXPECT_NEAR(m_boss->x, 926.0f - 4.0f * 1.35f, 0.001f);
    EXPECT_NEAR(m_boss->y, 100.0f - 4.0f * 0.45f, 0.001f);
    EXPECT_GT(m_boss->x, 920.0f);
    m_boss->x = 920.0f;

    // Phase 1 over a cycle: a cannon shot every 15 steps from step 0, the
    // divers at 625; the step wraps after 701.
    m_boss->hp = 700;
    int cannon = 0;
    std::vector<int> fired;
    for (int f = 0; f <= 701; ++f) {
        const BossStep made = stepAt(f);
        if (made.cannon > 0)
            fired.push_back(f);
        cannon += made.cannon;
        EXPECT_EQ(made.divers, f == 625 ? 5 : 0) << f;
        EXPECT_EQ(made.flames, 0) << f;
    }
    // The multiples of 15 from 0 to 690 make 47 shots.
    EXPECT_EQ(cannon, 47);
    EXPECT_EQ(fired.front(), 0);
    EXPECT_EQ(fired[1], 15);
    // 701 is the last step of the cycle; one beyond it sets the frame back to 0.
    stepAt(702);
    EXPECT_EQ(zcBossFrame, 0);

    // Dead: only the flame goes out.
    zcBossFlameOn = 1;
    m_boss->hp = 0;
    // 120 lies in the flame stretch, so a living boss would be spitting here.
    const BossStep dead = stepAt(120);
    EXPECT_EQ(zcBossFlameOn, 0);
    EXPECT_EQ(dead.flames + dead.cannon, 0);
}

TEST_F(ZcBossTest, TheCommonCycleOpensSpitsClosesAndRains)
{
    for (int hp : {500, 300}) {
        // The steps run in order from a shut head, because what opens at 51 has to last until 225
        // without being set again by the test.
        zcBossHeadOpen = 0;
        zcBossFlameOn = 0;
        m_boss->hp = hp;
        int rains = 0;
        int divers = 0;
        for (int f = 0; f <= 701; ++f) {
            const BossStep made = stepAt(f);
            const std::string at = std::to_string(hp) + " at " + std::to_string(f);
            EXPECT_EQ(zcBossHeadOpen, f > 50 && f < 225 ? 1 : 0) << at;
            // Twelve flame shots in each step from 101 to 199. The flame picture stays on longer,
            // until 205.
            EXPECT_EQ(made.flames, f > 100 && f < 200 ? 12 : 0) << at;
            EXPECT_EQ(zcBossFlameOn, f > 100 && f < 206 ? 1 : 0) << at;
            // Multiples of 20 between 249 and 449, which gives ten shots from 260 to 440.
            EXPECT_EQ(made.cannon, f > 249 && f < 449 && f % 20 == 0 ? 1 : 0) << at;
            if (f == 101) {
                EXPECT_EQ(pictureOf(zcBossFlameSprite), "AnimFlammeBoss");
            }
            if (f == 60) {
                EXPECT_EQ(pictureOf(m_boss->headSprite), "AnimTeteouvertO");
            }
            if (f == 225) {
                EXPECT_EQ(pictureOf(m_boss->headSprite), "AnimTeteFermetO");
            }
            rains += made.bombs > 0 ? 1 : 0;
            divers += made.divers;
            if (made.divers > 0) {
                // In this phase the divers come at 525, a hundred steps earlier than in phase 1.
                EXPECT_EQ(f, 525) << hp;
            }
        }
        // The two hit point values part here: below 400 the boss rains once per cycle and calls no
        // divers, above it the five divers come and no rain.
        EXPECT_EQ(rains, hp < 400 ? 1 : 0) << hp;
        EXPECT_EQ(divers, hp < 400 ? 0 : 5) << hp;
    }
}

} // namespace
