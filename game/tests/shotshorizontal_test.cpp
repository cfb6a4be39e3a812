#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"

#include "frontend/rumble.h"
#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Shots without pictures (no animation is loaded), on a 1/60 s clock.
class ShotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
    }
    void TearDown() override
    {
        shotsHorizontalFree();
        shakesClear();
        playersHorizontalClear();
        frameSets[45] = freeFrameSet(frameSets[45]);
        velko::SFMLManager::destroyInstance();
    }
    static std::vector<ShotNode*> shots(ShotNode* _first)
    {
        std::vector<ShotNode*> all;
        for (ShotNode* shot = _first; shot != nullptr; shot = shot->next)
            all.push_back(shot);
        return all;
    }
    static HorizontalPlayer* shipAt(float _x, float _y)
    {
        HorizontalPlayer* ship = playerHorizontalCreate(nullptr);
        ship->x = _x;
        ship->y = _y;
        ship->energy = 6;
        ship->firePeriod = 0.05f;
        return ship;
    }
};

TEST_F(ShotsTest, SingleShotLeavesAfterItsGunAndRunsThirtyTwoPixelsAFrame)
{
    float gunX = 500.0f, gunY = 300.0f;
    playerFire(gunX, gunY, 0.0f, 0);
    EXPECT_TRUE(shots(horizontal::playerShotsFirst()).empty());
    shotsHorizontalUpdate();
    std::vector<ShotNode*> made = shots(horizontal::playerShotsFirst());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->x, 532.0f);
    EXPECT_FLOAT_EQ(made[0]->damage, 4.0f);
    shotsHorizontalUpdate();
    EXPECT_FLOAT_EQ(made[0]->x, 564.0f);
    EXPECT_FLOAT_EQ(made[0]->y, 300.0f);
    EXPECT_EQ(horizontal::playerGunsFirst(), nullptr) << "the gun is gone after its second update";
    // Past the right edge it is removed at the start of an update.
    made[0]->x = 1925.0f;
    shotsHorizontalUpdate();
    EXPECT_EQ(horizontal::playerShotsFirst(), nullptr);
}

TEST_F(ShotsTest, TripleShotSpreadsOnePixelAFrameAtTwoDamage)
{
    float gunX = 500.0f, gunY = 300.0f;
    playerFire(gunX, gunY, 0.0f, 5);
    shotsHorizontalUpdate();
    shotsHorizontalUpdate();
    std::vector<ShotNode*> made = shots(horizontal::playerShotsFirst());
    ASSERT_EQ(made.size(), 3u);
    std::vector<float> ys;
    for (ShotNode* shot : made) {
        EXPECT_FLOAT_EQ(shot->damage, 2.0f);
        ys.push_back(std::round(shot->y * 100.0f) / 100.0f);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{298.0f, 300.0f, 302.0f}));
}

TEST_F(ShotsTest, OneShotDamagesEveryEnemyItIsOnAndMarksItsPlayer)
{
    // A 20 x 20 opaque frame; two hittable enemies overlap, a third does not collide.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(20, 20)), 0xFF);
    frameSets[45] = frameSetFromMasks(0, {20}, {20}, {mask});
    std::vector<HorizontalEnemy*> enemies;
    for (int i = 0; i < 3; ++i) {
        HorizontalEnemy* enemy = new HorizontalEnemy{};
        enemy->set = frameSets[45];
        enemy->collides = i < 2 ? 1 : 0;
        enemy->x = 560.0f + static_cast<float>(i);
        enemy->y = 300.0f;
        enemyPush(enemy);
        enemies.push_back(enemy);
    }
    float gunX = 500.0f, gunY = 300.0f;
    playerFire(gunX, gunY, 0.0f, 4);
    // Spawned and moved to 532, then tested there and moved to 564, then tested there.
    for (int i = 0; i < 3; ++i)
        shotsHorizontalUpdate();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(enemies[static_cast<std::size_t>(i)]->pendingDamage, i < 2 ? 4.0f : 0.0f) << i;
        EXPECT_EQ(enemies[static_cast<std::size_t>(i)]->lastHitBy, i < 2 ? 2 : 0) << i;
        EXPECT_EQ(enemies[static_cast<std::size_t>(i)]->shakeX, i < 2 ? 8.0f : 0.0f) << i;
    }
    EXPECT_EQ(horizontal::playerShotsFirst(), nullptr) << "a shot that hit is removed";
    enemiesHorizontalFree();
}

TEST_F(ShotsTest, EnemyGunPatterns)
{
    struct Case {
        int type;
        float angle;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {0, 45.0f, {45.0f}},
        {1, 90.0f, {90.0f}},
        {2, 0.0f, {0.0f}},
        {3, 180.0f, {180.0f, 170.0f, 190.0f}},
        {4, 0.0f, {120.0f, 110.0f, 130.0f}},
        {5, 0.0f, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}},
        {6, 0.0f, {30.0f, 120.0f, 210.0f, 300.0f}},
        {7, 180.0f, {360.0f}},
    };
    for (const Case& c : cases) {
        float x = 900.0f, y = 500.0f;
        enemyFire(x, y, c.angle, c.type);
        enemyGunsUpdate();
        std::vector<float> angles;
        for (ShotNode* shot = horizontal::enemyShotsFirst(); shot != nullptr; shot = shot->next)
            angles.push_back(shot->angle);
        std::reverse(angles.begin(), angles.end());
        EXPECT_EQ(angles, c.angles) << "type " << c.type;
        enemyGunsUpdate();
        enemyGunsUpdate();
        EXPECT_EQ(horizontal::enemyGunsFirst(), nullptr) << "type " << c.type << " fires once";
        shotsHorizontalFree();
    }
}

TEST_F(ShotsTest, EnemyShotsHitWithinFiftyPixelsThenTheShipBlinks)
{
    HorizontalPlayer* near = shipAt(500.0f, 300.0f);
    HorizontalPlayer* far = shipAt(500.0f, 600.0f);
    enemyFireAt(549.0f, 300.0f, 180.0f, 0);
    enemyFireAt(550.0f, 600.0f, 180.0f, 0);
    shotsHorizontalUpdate();
    EXPECT_EQ(near->energy, 5);
    EXPECT_FLOAT_EQ(near->blinkTimer, 1.0f);
    EXPECT_EQ(far->energy, 6) << "exactly 50 pixels away is a miss";
    // Blinking: a second shot passes through.
    enemyFireAt(500.0f, 300.0f, 0.0f, 0);
    shotsHorizontalUpdate();
    shotsHorizontalUpdate();
    EXPECT_EQ(near->energy, 5);
}

TEST_F(ShotsTest, LaserBeamStrikesAtOnceInFrontOfItsGun)
{
    struct Case {
        float x;
        float y;
        bool hit;
    };
    // The gun at (1000, 500) firing at 180 degrees: its beam reaches left.
    const Case cases[] = {{700, 531, true}, {700, 533, false}, {700, 469, true}, {1300, 500, false}, {999, 500, true}};
    for (const Case& c : cases) {
        HorizontalPlayer* ship = shipAt(c.x, c.y);
        float x = 1000.0f, y = 500.0f;
        enemyFire(x, y, 180.0f, 7);
        EXPECT_EQ(ship->energy, c.hit ? 5 : 6) << c.x << "," << c.y;
        EXPECT_EQ(ship->blinkTimer > 0.0f, c.hit) << c.x << "," << c.y;
        shotsHorizontalFree();
        shakesClear();
        playersHorizontalClear();
    }
}

} // namespace
