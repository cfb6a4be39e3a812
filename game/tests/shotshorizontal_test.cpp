#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"

#include "frontend/rumble.h"
#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"
#include "verticaltestdata.h"
#include "velko/graphic/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
        HorizontalEnemy* enemy = enemyCreate();
        enemy->set = frameSets[45];
        enemy->collides = i < 2 ? 1 : 0;
        enemy->x = 560.0f + static_cast<float>(i);
        enemy->y = 300.0f;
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

TEST_F(ShotsTest, OneShotFindsTheEnemyItIsOnAmongManyOutOfReach)
{
    // Enemies are tested in blocks: the one within reach must be found
    // wherever it lies, a block's ends and a last block that is not full too.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(20, 20)), 0xFF);
    for (int count : {1, 8, 9, 17}) {
        for (int onTheShot = 0; onTheShot < count; ++onTheShot) {
            frameSets[45] = frameSetFromMasks(0, {20}, {20}, {mask});
            std::vector<HorizontalEnemy*> enemies;
            for (int i = 0; i < count; ++i) {
                HorizontalEnemy* enemy = enemyCreate();
                enemy->set = frameSets[45];
                enemy->collides = 1;
                enemy->x = i == onTheShot ? 560.0f : 1500.0f;
                enemy->y = i == onTheShot ? 300.0f : 300.0f + 25.0f * static_cast<float>(i);
                enemies.push_back(enemy);
            }
            float gunX = 500.0f, gunY = 300.0f;
            playerFire(gunX, gunY, 0.0f, 4);
            for (int i = 0; i < 3; ++i)
                shotsHorizontalUpdate();
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(enemies[static_cast<std::size_t>(i)]->pendingDamage, i == onTheShot ? 4.0f : 0.0f)
                    << "enemy " << i << " of " << count << ", the shot on " << onTheShot;
            EXPECT_EQ(horizontal::playerShotsFirst(), nullptr) << count << " " << onTheShot;
            enemiesHorizontalFree();
            shakesClear();
        }
    }
}

// Frames of 1/32 s: five shots 0.1 s apart (every fifth frame), 2 s of
// pause (64 frames), then the delay left from the last shot runs out first.
TEST_F(ShotsTest, BurstGunFiresFiveEveryTwoSecondsForEver)
{
    velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 32.0f);
    PlayerGun gun{};
    gun.kind = 0;
    gun.x = gun.startX = 500.0f;
    gun.y = gun.startY = 300.0f;
    gun.pause = 2.0f;
    gun.localVx = 4.0f;
    gun.extraVx = 30.0f;
    gun.damage = 4.0f;
    gun.count = 5;
    gun.alive = 1;
    std::vector<int> fired;
    std::size_t before = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        velko::SFMLManager::getInstance()->tick();
        playerGunBurst(&gun);
        const std::size_t now = shots(horizontal::playerShotsFirst()).size();
        if (now > before)
            fired.push_back(frame);
        before = now;
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 6, 11, 16, 21, 90, 95, 100, 105, 110}));
    EXPECT_EQ(gun.alive, 1);
    EXPECT_EQ(gun.count, 0);
    for (const ShotNode* shot : shots(horizontal::playerShotsFirst())) {
        EXPECT_FLOAT_EQ(shot->x, 500.0f);
        EXPECT_FLOAT_EQ(shot->damage, 4.0f);
    }
}

TEST(ShotMotion, SpiralTurnsTwentyDegreesThenMovesStraight)
{
    struct Case {
        float angle, localVx, localVy, extraVx, extraVy;
        float turned, dx, dy;
    };
    const Case cases[] = {
        {70.0f, 10.0f, 0.0f, 0.0f, 0.0f, 90.0f, 0.0f, 10.0f},
        {-20.0f, 4.0f, 0.0f, 30.0f, 0.0f, 0.0f, 34.0f, 0.0f},
        {160.0f, 0.0f, 2.0f, 1.0f, 1.0f, 180.0f, 1.0f, -1.0f},
        {250.0f, 0.0f, 3.0f, 0.0f, 0.0f, 270.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ShotNode shot{};
        shot.x = 100.0f;
        shot.y = 200.0f;
        shot.angle = c.angle;
        shot.localVx = c.localVx;
        shot.localVy = c.localVy;
        shot.extraVx = c.extraVx;
        shot.extraVy = c.extraVy;
        shotStepSpiral(&shot);
        EXPECT_FLOAT_EQ(shot.angle, c.turned) << c.angle;
        EXPECT_NEAR(shot.x - 100.0f, c.dx, 1e-4f) << c.angle;
        EXPECT_NEAR(shot.y - 200.0f, c.dy, 1e-4f) << c.angle;
    }
}

TEST(ShotMotion, VectorLengthDotAndAngle)
{
    const float pi = 3.14159265f;
    struct Case {
        float ax, ay, bx, by;
        float lengthA, dot, angle;
    };
    const Case cases[] = {
        {3.0f, 4.0f, 4.0f, 3.0f, 5.0f, 24.0f, 0.2837941f},
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, pi / 2.0f},
        {1.0f, 0.0f, -2.0f, 0.0f, 1.0f, -2.0f, pi},
        {1.0f, 1.0f, 1.0f, 0.0f, 1.4142136f, 1.0f, pi / 4.0f},
        {-5.0f, 12.0f, -5.0f, 12.0f, 13.0f, 169.0f, 0.0f},
        {3.0f, 3.0f, 3.0f, 3.0f, 4.2426407f, 18.0f, 0.0f}, // the cosine may round past 1
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},       // no direction: no angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " " << c.bx << "," << c.by);
        EXPECT_NEAR(shotVectorLength(c.ax, c.ay), c.lengthA, 1e-5f);
        EXPECT_FLOAT_EQ(shotVectorDot(c.ax, c.ay, c.bx, c.by), c.dot);
        const float angle = shotVectorAngle(c.ax, c.ay, c.bx, c.by);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.angle, 1e-3f);
    }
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

std::vector<const ShotNode*> enemyShotsOfKind(int _kind)
{
    std::vector<const ShotNode*> found;
    for (const ShotNode* shot = horizontal::enemyShotsFirst(); shot != nullptr; shot = shot->next)
        if (shot->kind == _kind)
            found.push_back(shot);
    return found;
}

const ShotNode* enemyShotAtY(int _kind, float _y)
{
    for (const ShotNode* shot : enemyShotsOfKind(_kind))
        if (shot->y == _y)
            return shot;
    return nullptr;
}

// Two enemy bombs fired together along y 400 and y 700: the frame each one
// stopped and the frame it was gone (-1: never within _frames), and the
// ring shots seen along each line. _animate plays the pictures.
struct BombRun {
    int lastMoving[2] = {-1, -1};
    int stopped[2] = {-1, -1};
    int ended[2] = {-1, -1};
    int ringShots[2] = {0, 0};
};
BombRun runTwoBombs(int _frames, bool _animate)
{
    const float lines[2] = {400.0f, 700.0f};
    std::srand(7);
    enemyFireAt(300.0f, lines[0], 0.0f, 2);
    enemyFireAt(300.0f, lines[1], 0.0f, 2);
    BombRun run;
    for (int frame = 1; frame <= _frames; ++frame) {
        velko::SFMLManager::getInstance()->tick();
        shotsHorizontalUpdate();
        if (_animate)
            for (ShotNode* shot = horizontal::enemyShotsFirst(); shot != nullptr; shot = shot->next)
                if (shot->sprite != nullptr)
                    shot->sprite->updateAnimation();
        for (int b = 0; b < 2; ++b) {
            const ShotNode* bomb = enemyShotAtY(2, lines[b]);
            if (bomb != nullptr && (bomb->localVx > 0.0f || bomb->extraVx > 0.0f))
                run.lastMoving[b] = frame;
            else if (bomb != nullptr && run.stopped[b] < 0)
                run.stopped[b] = frame;
            if (bomb == nullptr && run.ended[b] < 0 && frame > 1)
                run.ended[b] = frame;
            int ring = 0;
            for (const ShotNode* shot : enemyShotsOfKind(5))
                ring += std::fabs(shot->y - lines[b]) < 40.0f ? 1 : 0;
            run.ringShots[b] = std::max(run.ringShots[b], ring);
        }
    }
    return run;
}

// Without pictures a stopped bomb bursts at once, and a laser ends on its
// 0.6 s timer.
TEST_F(ShotsTest, BombsAndLaserWithoutPicturesEndOnTheirOwn)
{
    const BombRun run = runTwoBombs(200, false);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        ASSERT_GT(run.lastMoving[b], 0);
        EXPECT_EQ(run.ended[b], run.lastMoving[b] + 1) << "gone at the end of the update it stopped in";
        EXPECT_EQ(run.ringShots[b], 12);
    }
    shotsHorizontalFree();

    float x = 1000.0f, y = 500.0f;
    enemyFire(x, y, 180.0f, 7);
    int updates = 0;
    while (!enemyShotsOfKind(7).empty() || updates == 0) {
        velko::SFMLManager::getInstance()->tick();
        shotsHorizontalUpdate();
        if (++updates > 100)
            break;
    }
    // Spawned and switched in the first update, then 36 steps of 1/60 s.
    EXPECT_GE(updates, 37);
    EXPECT_LE(updates, 38);
}

// The horizontal shots with their generated pictures.
class ShotPicturesTest : public VerticalDataTest {
protected:
    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (s_root.empty())
            return;
        // The shots' files are named under "../Data/".
        std::filesystem::create_directory_symlink(s_root / "data", s_root / "Data");
    }
    // Each test loads the pictures that the one before freed.
    void SetUp() override
    {
        VerticalDataTest::SetUp();
        if (IsSkipped())
            return;
        shotsHorizontalLoad();
        startHorizontalClock();
    }
    void TearDown() override
    {
        shotsHorizontalFree();
        VerticalDataTest::TearDown();
    }
};

// Each bomb stops, plays its burst and ends on its own, whichever stopped first.
TEST_F(ShotPicturesTest, TwoBombsInFlightEachBurstAndEnd)
{
    const BombRun run = runTwoBombs(400, true);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        ASSERT_EQ(run.stopped[b], run.lastMoving[b] + 1);
        EXPECT_GT(run.ended[b], run.stopped[b] + 1) << "the burst plays for some frames";
        EXPECT_EQ(run.ringShots[b], 12);
    }
    EXPECT_EQ(run.ended[0] - run.stopped[0], run.ended[1] - run.stopped[1]) << "one burst's length each";
    EXPECT_NE(run.stopped[0], run.stopped[1]) << "the run has the bombs stop in different frames";
}

} // namespace

// Clearing removes every gun and shot and keeps the pictures, so the next
// shot has its own; freeing unloads them.
TEST_F(ShotPicturesTest, ClearingKeepsThePicturesThatFreeingUnloads)
{
    float gunX = 500.0f, gunY = 300.0f;
    auto fire = [&] {
        playerFire(gunX, gunY, 0.0f, 0);
        enemyFireAt(1500.0f, 500.0f, 180.0f, 0);
        velko::SFMLManager::getInstance()->tick();
        shotsHorizontalUpdate();
        return horizontal::playerShotsFirst();
    };
    ShotNode* shot = fire();
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->sprite, nullptr);
    EXPECT_EQ(shot->sprite->getAnimationName(), "Tir_j1");
    ASSERT_NE(horizontal::enemyGunsFirst(), nullptr);

    shotsHorizontalClear();
    EXPECT_EQ(horizontal::playerGunsFirst(), nullptr);
    EXPECT_EQ(horizontal::playerShotsFirst(), nullptr);
    EXPECT_EQ(horizontal::enemyGunsFirst(), nullptr);
    EXPECT_EQ(horizontal::enemyShotsFirst(), nullptr);
    shot = fire();
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->sprite, nullptr);
    EXPECT_EQ(shot->sprite->getAnimationName(), "Tir_j1");

    shotsHorizontalFree();
    EXPECT_EQ(horizontal::playerShotsFirst(), nullptr);
    shot = fire();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->sprite, nullptr);
}
