#include "frontend/playerslots.h"
#include "vertical/enemiesvertical.h"
#include "vertical/playervertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"

#include "verticaltestdata.h"
#include "velko/graphic/color.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Place = std::pair<float, float>;

Place placeOf(velko::Sprite* _sprite)
{
    const velkp::Vector2<float> position = spriteGetPositionV(_sprite);
    return {position.getX(), position.getY()};
}

// Movements and initialisers on bare records: no sprite is involved.
TEST(EnemyBehaviourTest, MovementsFollowTheirFormulas)
{
    struct Case {
        const char* name;
        int behaviour;
        // After four frames of 0.5 s, from a record at (800, 600).
        double x;
        double y;
    };
    // The vertical anchor starts at 600 - 1080 and creeps down 1 px/s; the
    // position of a frame uses the anchor before that frame's creep.
    const double anchor = -480.0 + 1.5;
    const std::vector<Case> cases = {
        {"straight 0", 0, 800.0, -480.0 + 4 * 0.5 * 220.0},
        {"straight 1", 1, 800.0, -480.0 + 4 * 0.5 * 220.0},
        {"figure eight", 2, 800.0 + 300.0 * std::cos(2.0), anchor + 150.0 * std::sin(4.0)},
        {"circle", 3, 800.0 + 150.0 * std::cos(2.0), anchor + 150.0 * std::sin(2.0)},
        {"straight 4", 4, 800.0, -480.0 + 4 * 0.5 * 220.0},
        {"straight 5", 5, 800.0, -480.0 + 4 * 0.5 * 220.0},
        {"sine, phase 1", 6, 800.0 + 150.0 * std::sin(1.0 + 2.0), -480.0 + 4 * 0.5 * 220.0},
        {"not dodging", 7, 800.0, -480.0 + 4 * 0.5 * 220.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerticalEnemy enemy{};
        enemy.flags = kEnemyAlive;
        enemy.speed = 220;
        enemyBehaviourTable[c.behaviour].init(enemy, 800, 600);
        if (c.behaviour == 6)
            enemy.phase = 1.0;
        for (int frame = 0; frame < 4; ++frame)
            enemy.movement(enemy, 0.5);
        EXPECT_NEAR(enemy.x, c.x, 1e-6);
        EXPECT_NEAR(enemy.y, c.y, 1e-6);
        EXPECT_NE(enemy.flags & kEnemyAlive, 0U);
    }
    for (int entry = 8; entry < kEnemyBehaviours; ++entry) {
        EXPECT_EQ(enemyBehaviourTable[entry].init, nullptr);
        EXPECT_NE(enemyBehaviourTable[entry].move, nullptr);
    }
}

TEST(EnemyBehaviourTest, StraightAndSineLeaveBelowTheViewButOrbitsNever)
{
    for (EnemyMove move : {enemyMoveStraight, enemyMoveSine, enemyMoveDodger}) {
        VerticalEnemy enemy{};
        enemy.flags = kEnemyAlive;
        enemy.speed = 300;
        enemy.y = 1329.0;
        move(enemy, 0.001);
        EXPECT_NE(enemy.flags & kEnemyAlive, 0U);
        move(enemy, 0.01);
        EXPECT_EQ(enemy.flags & kEnemyAlive, 0U);
        EXPECT_EQ(enemy.flags & kEnemyKilled, 0U);
        EXPECT_EQ(enemy.hp, 0);
    }
    // The figure's centre never passes below the record's y, whatever the speed.
    for (EnemyMove move : {enemyMoveFigureEight, enemyMoveCircle}) {
        VerticalEnemy enemy{};
        enemy.flags = kEnemyAlive;
        enemy.speed = 300;
        enemy.anchorY = 600.4;
        enemy.yAnchor = 599.5;
        move(enemy, 0.25);
        EXPECT_DOUBLE_EQ(enemy.yAnchor, 599.75);
        move(enemy, 0.25);
        move(enemy, 0.25);
        EXPECT_DOUBLE_EQ(enemy.yAnchor, 600.0);
        for (int i = 0; i < 100; ++i)
            move(enemy, 0.5);
        EXPECT_DOUBLE_EQ(enemy.yAnchor, 600.0);
        EXPECT_NE(enemy.flags & kEnemyAlive, 0U);
    }
}

// Enemies in the module's list, with their sprites, shots and explosions.
class EnemiesTest : public VerticalDataTest {
protected:
    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (s_root.empty())
            return;
        g1aLoad();
        shotsLoad();
    }

    static void TearDownTestSuite()
    {
        if (!s_root.empty()) {
            g1aFree();
            shotsFree();
        }
        VerticalDataTest::TearDownTestSuite();
    }

    void TearDown() override
    {
        g1aReset();
        enemyShotsClear();
        playersVerticalClear();
        VerticalDataTest::TearDown();
    }

    static VerticalEnemy& newest() { return *enemiesFirst(); }

    // A light enemy that is not a dodger (or is one), spawned with the seed
    // that gives it.
    static VerticalEnemy& light(int _x, int _y, int _behaviour, bool _dodger)
    {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            const bool dodger = std::rand() % 9 - 2 * getDifficulty() == 1;
            if (dodger != _dodger)
                continue;
            std::srand(seed);
            enemyLightSpawn(_x, _y, static_cast<std::int8_t>(_behaviour));
            return newest();
        }
    }

    static void setPlayers(int _count)
    {
        playersVerticalClear();
        for (int i = 0; i < _count; ++i)
            playerVerticalCreate(nullptr, velkp::Vector2<float>(480.0f + 960.0f * static_cast<float>(i), 824.0f));
        verticalUpdatePlayerMode();
    }

    static void update(float _dt = 1.0f / 60.0f)
    {
        frames(1, _dt);
        g1aUpdate();
    }

    // An enemy that stays where it is.
    static VerticalEnemy& still(VerticalEnemy& _enemy)
    {
        _enemy.speed = 0;
        return _enemy;
    }
};

TEST_F(EnemiesTest, KindsAndDodgersAtSpawn)
{
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        SCOPED_TRACE(difficulty);
        optionsRecord().difficulty = difficulty;
        VerticalEnemy& lightOne = light(700, 500, 0, false);
        EXPECT_EQ(lightOne.hp, 2 * (difficulty + 1));
        EXPECT_EQ(lightOne.speed, 300);
        EXPECT_EQ(lightOne.score, 10);
        EXPECT_EQ(lightOne.radius, 14.0);
        EXPECT_FALSE(lightOne.isDodger);
        EXPECT_GE(lightOne.shotTimer, 2.12);
        EXPECT_LE(lightOne.shotTimer, 4.35);
        // A dodger replaces the behaviour (here a circle) by its own.
        std::srand(1);
        int dodgers = 0;
        for (int i = 0; i < 900; ++i) {
            enemyLightSpawn(700, 500, 3);
            if (newest().isDodger) {
                ++dodgers;
                EXPECT_EQ(newest().movement, enemyMoveDodger);
            } else {
                EXPECT_EQ(newest().movement, enemyMoveCircle);
            }
        }
        EXPECT_GT(dodgers, 60);
        EXPECT_LT(dodgers, 140);
        enemyHeavySpawn(700, 500, 7);
        VerticalEnemy& heavy = newest();
        EXPECT_EQ(heavy.hp, 10 * (difficulty + 1));
        EXPECT_EQ(heavy.speed, 220);
        EXPECT_EQ(heavy.score, 40);
        EXPECT_EQ(heavy.radius, 30.0);
        EXPECT_NE(heavy.flags & kEnemyHeavy, 0U);
        // A heavy enemy given the dodger's behaviour never dodges.
        EXPECT_EQ(heavy.movement, enemyMoveDodger);
        EXPECT_FALSE(heavy.isDodger);
        EXPECT_GE(heavy.shotTimer, 3.28);
        EXPECT_LE(heavy.shotTimer, 5.83);
        g1aReset();
    }
    // Units digits 8 and 9 name no initialiser.
    enemyLightSpawn(700, 500, 8);
    enemyHeavySpawn(700, 500, 9);
    EXPECT_EQ(enemiesCount(), 0);
}

TEST_F(EnemiesTest, OrbitsAndSinesStartWhereTheirFirstStepPutsThem)
{
    enemyHeavySpawn(800, 600, 2);
    EXPECT_EQ(newest().x, 1100.0);
    EXPECT_EQ(newest().y, -480.0);
    EXPECT_EQ(placeOf(newest().sprite), Place(1100.0f, -480.0f));
    enemyHeavySpawn(800, 600, 6);
    EXPECT_NEAR(newest().x, 800.0 + 150.0 * std::sin(newest().phase), 1e-9);
    EXPECT_EQ(newest().y, -480.0);
}

TEST_F(EnemiesTest, ADodgerDodgesTheFirstShotAndBouncesAtThePlayfieldEdges)
{
    struct Case {
        int players;
        int x;
        double left;
        double right;
    };
    for (const Case& c : {Case{1, 460, 440.0, 1480.0}, Case{1, 1460, 440.0, 1480.0}, Case{2, 20, 0.0, 1920.0},
                          Case{2, 1900, 0.0, 1920.0}}) {
        SCOPED_TRACE(c.x);
        setPlayers(c.players);
        VerticalEnemy& dodger = light(c.x, 1000, 0, true);
        ASSERT_TRUE(dodger.isDodger);
        const double y = dodger.y;
        // A shot from the side that pushes it toward the near edge.
        const int shotX = c.x < 960 ? c.x + 10 : c.x - 10;
        std::uint32_t score = 0;
        EXPECT_FALSE(enemiesShotHit(static_cast<std::int16_t>(shotX), static_cast<std::int16_t>(y), 50.0, 1, &score));
        EXPECT_TRUE(dodger.dodging);
        EXPECT_EQ(dodger.hp, 2);
        const int toward = c.x < 960 ? -1 : 1;
        EXPECT_EQ(dodger.dodgeDir, toward);
        // 900 px/s: it crosses the edge, turns, and stops down-moving meanwhile.
        update(0.05f);
        EXPECT_NEAR(dodger.x, c.x + toward * 45.0, 1e-3);
        EXPECT_EQ(dodger.dodgeDir, -toward);
        EXPECT_EQ(dodger.y, y);
        update(0.05f);
        EXPECT_NEAR(dodger.x, c.x, 1e-3);
        EXPECT_TRUE(dodger.x > c.left && dodger.x < c.right);
        // A second shot while it dodges hits it with its plain radius:
        // 50 + 14 reaches 63 pixels, not 64.
        EXPECT_FALSE(enemiesShotHit(static_cast<std::int16_t>(dodger.x), static_cast<std::int16_t>(y + 64), 50.0, 1,
                                    &score));
        EXPECT_TRUE(enemiesShotHit(static_cast<std::int16_t>(dodger.x), static_cast<std::int16_t>(y + 63), 50.0, 1,
                                   &score));
        EXPECT_EQ(dodger.hp, 1);
        // The dodge ends after 0.2 s and the dodger goes on down.
        update(0.05f);
        update(0.05f);
        EXPECT_FALSE(dodger.dodging);
        EXPECT_EQ(dodger.dodgeDir, 0);
        update(0.05f);
        EXPECT_NEAR(dodger.y, y + 15.0, 1e-3);
        EXPECT_EQ(score, 0U);
        g1aReset();
    }
}

TEST_F(EnemiesTest, HitsFlashAndShakeAndTheKillScores)
{
    VerticalEnemy& enemy = still(light(700, 1000, 4, false));
    std::uint32_t score = 5;
    const auto at = [](const VerticalEnemy& _enemy) { return placeOf(_enemy.sprite); };
    ASSERT_TRUE(enemiesShotHit(700, -80, 50.0, 1, &score));
    EXPECT_EQ(score, 5U);
    update();
    EXPECT_EQ(at(enemy), Place(704.0f, -80.0f));
    EXPECT_EQ(spriteGetColor(enemy.sprite), velko::Color(255, 0, 0, 255));
    update();
    EXPECT_EQ(at(enemy), Place(700.0f, -80.0f));
    EXPECT_EQ(spriteGetColor(enemy.sprite), velko::Color(255, 255, 255, 255));
    // Easy: hp 2, the second hit kills and scores 10; the enemy explodes.
    ASSERT_TRUE(enemiesShotHit(700, -80, 50.0, 1, &score));
    EXPECT_EQ(score, 15U);
    EXPECT_NE(enemy.flags & kEnemyKilled, 0U);
    update();
    EXPECT_EQ(enemiesCount(), 0);
    ASSERT_EQ(explosionsCount(), 1);
    EXPECT_EQ(placeOf(explosionsFirstSprite()), Place(700.0f, -80.0f));
    // The explosion plays (as drawing steps it) to its end, then goes.
    for (int i = 0; i < 600 && explosionsCount() != 0; ++i) {
        update(0.05f);
        if (explosionsCount() != 0)
            spriteUpdateAnimation(explosionsFirstSprite());
    }
    EXPECT_EQ(explosionsCount(), 0);

    // A heavy enemy flashes to alternate sides.
    enemyHeavySpawn(700, 1000, 0);
    VerticalEnemy& heavy = still(newest());
    for (float expected : {704.0f, 696.0f, 704.0f}) {
        ASSERT_TRUE(enemiesShotHit(700, -80, 50.0, 1, &score));
        update();
        EXPECT_EQ(at(heavy).first, expected);
    }
    // One that leaves below the view gives neither explosion nor score.
    heavy.y = 1331.0;
    update();
    update();
    EXPECT_EQ(enemiesCount(), 0);
    EXPECT_EQ(explosionsCount(), 0);
    EXPECT_EQ(score, 15U);
}

TEST_F(EnemiesTest, ShotBlastAndShipCirclesAgainstEachKind)
{
    struct Case {
        const char* what;
        bool heavy;
        bool dodging;
        // The distance at which the probe stops touching.
        int reach;
    };
    // Shots and blasts count the enemy's radius 1.25 times unless it dodges;
    // ships count it once. Circles touch below the sum of the radii.
    const std::vector<Case> shots = {
        {"light", false, false, 68},
        {"heavy", true, false, 88},
        {"dodging light", false, true, 64},
    };
    for (const Case& c : shots)
        for (bool blast : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (blast ? " blast" : " shot"));
            for (int distance : {c.reach - 1, c.reach}) {
                if (c.heavy)
                    enemyHeavySpawn(700, 1000, 0);
                else
                    light(700, 1000, 0, false);
                VerticalEnemy& enemy = newest();
                enemy.dodging = c.dodging;
                std::uint32_t score = 0;
                const auto y = static_cast<std::int16_t>(-80 + distance);
                if (blast)
                    enemiesBlastHit(700, y, 50.0, 10, &score);
                const bool hit = blast ? enemy.hp < (c.heavy ? 10 : 2) || (enemy.flags & kEnemyKilled) != 0
                                       : enemiesShotHit(700, y, 50.0, 1, &score);
                EXPECT_EQ(hit, distance < c.reach) << distance;
                g1aReset();
            }
        }
    // A ship of radius 40 rams with the plain radius and kills without score.
    for (bool heavy : {false, true}) {
        const int reach = 40 + (heavy ? 30 : 14);
        for (int distance : {reach - 1, reach}) {
            if (heavy)
                enemyHeavySpawn(700, 1000, 0);
            else
                light(700, 1000, 0, false);
            EXPECT_EQ(enemiesShipHit(static_cast<std::int16_t>(700 + distance), -80, 40.0), distance < reach ? 2 : 0);
            g1aUpdate();
            EXPECT_EQ(explosionsCount(), distance < reach ? 1 : 0);
            g1aReset();
        }
    }
}

TEST_F(EnemiesTest, BlastsScoreEveryFrameTheyHit)
{
    optionsRecord().difficulty = 2;
    enemyHeavySpawn(700, 1000, 0);
    std::uint32_t score = 0;
    // Hard: 30 hp; three blasts of 10, each scoring 40.
    for (int i = 0; i < 3; ++i)
        enemiesBlastHit(700, -80, 100.0, 10, &score);
    EXPECT_EQ(score, 120U);
    EXPECT_NE(newest().flags & kEnemyKilled, 0U);
    // A dodger dodges a blast and gives nothing for it.
    VerticalEnemy& dodger = light(300, 1000, 0, true);
    enemiesBlastHit(300, -80, 100.0, 10, &score);
    EXPECT_TRUE(dodger.dodging);
    EXPECT_EQ(score, 120U);
}

TEST_F(EnemiesTest, FireDelaysAndVolleys)
{
    // Heavy: the delay draws once; then a volley of 1 + r mod 16 shots from
    // 100 px below, each turned to one side within 45 degrees.
    std::srand(77);
    const int delayDraw = std::rand();
    std::vector<int> volleyDraws(64);
    for (int& draw : volleyDraws)
        draw = std::rand();
    std::srand(77);
    enemyHeavySpawn(700, 1000, 0);
    VerticalEnemy& heavy = still(newest());
    EXPECT_DOUBLE_EQ(heavy.shotTimer, 2.0 + (128 + delayDraw % 256) / 100.0);
    heavy.shotTimer = 0.0;
    update();
    const int shots = volleyDraws[0] % 16 + 1;
    ASSERT_EQ(enemyShotsCount(), shots);
    // The list holds the newest first.
    EnemyShot* shot = enemyShotsFirst();
    for (int i = shots - 1; i >= 0; --i, shot = shot->next) {
        const float angle = 90.0f + (volleyDraws[1 + 2 * i] % 2 == 1 ? 180.0f : 0.0f) +
                            static_cast<float>(volleyDraws[2 + 2 * i] % 90 - 45);
        const float radians = angle * 3.14159265f / 180.0f;
        EXPECT_NEAR(shot->direction.getX(), -std::sin(radians), 1e-3);
        EXPECT_NEAR(shot->direction.getY(), std::cos(radians), 1e-3);
        EXPECT_LE(std::fabs(shot->direction.getY()), std::sin(45.0f * 3.14159265f / 180.0f) + 1e-3);
        EXPECT_EQ(placeOf(shot->sprite), Place(700.0f, -80.0f + 100.0f + 25.0f));
    }
    // The next delay came from the draw after the volley's.
    const int nextDelayDraw = volleyDraws[1 + 2 * shots];
    EXPECT_DOUBLE_EQ(heavy.shotTimer, 2.0 + (128 + nextDelayDraw % 256) / 100.0);
    enemyShotsClear();

    // A light enemy fires one shot straight down, a dodger two at +-20.
    VerticalEnemy& lightOne = still(light(300, 1000, 0, false));
    lightOne.shotTimer = 1.0 / 60.0;
    update();
    ASSERT_EQ(enemyShotsCount(), 1);
    EXPECT_NEAR(enemyShotsFirst()->direction.getX(), 0.0f, 1e-6);
    EXPECT_NEAR(enemyShotsFirst()->direction.getY(), 1.0f, 1e-6);
    EXPECT_GE(lightOne.shotTimer, 2.12);
    enemyShotsClear();
    VerticalEnemy& dodger = light(300, 1000, 0, true);
    dodger.shotTimer = 0.0;
    lightOne.shotTimer = 10.0;
    heavy.shotTimer = 10.0;
    update();
    ASSERT_EQ(enemyShotsCount(), 2);
    EXPECT_NEAR(enemyShotsFirst()->direction.getX(), std::sin(20.0f * 3.14159265f / 180.0f), 1e-3);
    EXPECT_NEAR(enemyShotsFirst()->next->direction.getX(), -std::sin(20.0f * 3.14159265f / 180.0f), 1e-3);
}

TEST_F(EnemiesTest, ExplosionsUnpackTheirPositionAndKind)
{
    explosionSpawn(packPosition(-12.7, 1079.9), 2);
    ASSERT_EQ(explosionsCount(), 1);
    EXPECT_EQ(placeOf(explosionsFirstSprite()), Place(-12.0f, 1079.0f));
    explosionSpawn(packPosition(5.0, -300.0), 7);
    EXPECT_EQ(explosionsCount(), 1);
    g1aReset();
    EXPECT_EQ(explosionsCount(), 0);
}

} // namespace
