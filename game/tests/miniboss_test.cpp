/*
 * Takes the horizontal mini-boss through spawn, arrival, walk, plate loss and death by calling
 * enemiesUpdateAll() one step at a time and reading its four linked nodes back. The fixture builds
 * frame sets from masks in memory, fixes the step at 1/60 s and adds one player. Tests of the
 * later phases begin with arrived(), which returns a body already in state 5. Damage is dealt by
 * writing pendingDamage, which a later update turns into lost health. Enemies, players, frame sets
 * and the stream's count are global, so SetUp must run before a spawn and TearDown has to empty
 * them again.
 */
#include "horizontal/dialoghorizontal.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/enemyspawns.h"
#include "horizontal/framesets.h"
#include "horizontal/levelstream.h"
#include "horizontal/miniboss.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"

#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"
#include "horizontalenemylists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tells a kind of enemy by the address of its frame set, so it works only while frameSets still
// holds the set the node was spawned with. Nodes in state 4 are left out, and no match gives an
// empty vector.
std::vector<HorizontalEnemy*> nodesOfSet(int _slot)
{
    std::vector<HorizontalEnemy*> nodes;
    for (HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        if (node->set == frameSets[_slot] && node->state != 4)
            nodes.push_back(node);
    return nodes;
}

// Pairs an index into frameSets with the number of frames the fixture builds for it.
struct SlotFrames {
    int slot;
    int frames;
};
// The mini-boss's sets and the bombardier's it calls in.
constexpr SlotFrames kSlots[] = {{9, 4}, {10, 3}, {11, 3}, {12, 3}, {44, 20}, {46, 20}, {47, 1}, {48, 40}, {49, 14}};

class MiniBossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
        setHorizontalDt(1.0f / 60.0f);
        // A fixed seed makes draws from std::rand repeat from run to run, so the frame counts
        // below do not vary.
        std::srand(3);
        // One 200 by 200 mask with all its bits set serves for all frames; slot 44, for instance,
        // gets 20 copies of it.
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(200, 200)), 0xFF);
        for (const SlotFrames& slot : kSlots) {
            const std::size_t n = static_cast<std::size_t>(slot.frames);
            frameSets[slot.slot] = frameSetFromMasks(180, std::vector<std::int32_t>(n, 200),
                                                     std::vector<std::int32_t>(n, 200),
                                                     std::vector<std::vector<std::uint8_t>>(n, mask));
        }
        // The spawn test expects trigger 5 to become 1, which a value left from an earlier test
        // would satisfy by itself.
        for (std::int16_t& trigger : horizontalDialogTriggers)
            trigger = 0;
        setStreamMiniBossCount(0);
        player = playerHorizontalCreate(nullptr);
        player->playerNumber = 1;
        player->x = 300.0f;
        player->y = 300.0f;
        player->energy = 6;
    }
    void TearDown() override
    {
        shotsHorizontalFree();
        enemiesHorizontalFree();
        playersHorizontalClear();
        setStreamMiniBossCount(0);
        velko::SFMLManager::destroyInstance();
    }
    // Spawned as the stream does, then walked in until it has arrived.
    HorizontalEnemy* arrived()
    {
        EXPECT_TRUE(horizontalSpawnByType(15, 2400.0f, 300.0f, 1));
        setStreamMiniBossCount(1);
        // The plate stands ahead of the body in the list, so the body is at index 1. This holds
        // only when the list was empty before the spawn.
        HorizontalEnemy* body = enemyOrder()[1];
        // The limit of 1000 updates turns a body that never arrives into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 1000 && body->state == 0; ++i)
            enemiesUpdateAll();
        EXPECT_EQ(body->state, 5u);
        return body;
    }
    HorizontalPlayer* player = nullptr;
};

// The links form a chain out from the body: linkA to the plate, linkB to the legs, and the legs'
// linkB to the tail, with back links on each. Other tests reach the tail as body->linkB->linkB.
// The list order and the drawing order differ, so both are checked.
TEST_F(MiniBossTest, SpawnBuildsFourLinkedPiecesInTheirOrders)
{
    HorizontalEnemy* body = horizontal::spawnMiniBoss(2400.0f, 812.5f, 180.0f, 2);
    HorizontalEnemy* plate = body->linkA;
    HorizontalEnemy* legs = body->linkB;
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(legs, nullptr);
    HorizontalEnemy* tail = legs->linkB;
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(plate->linkB, body);
    EXPECT_EQ(legs->linkA, body);
    EXPECT_EQ(tail->linkA, legs);
    EXPECT_EQ(enemyOrder(), (std::vector<HorizontalEnemy*>{plate, body, legs, tail}));
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{tail, body, plate, legs}));
    EXPECT_EQ(body->health, 1400.0f);
    EXPECT_EQ(body->maxHealth, 1400.0f);
    EXPECT_EQ(body->set, frameSets[44]);
    EXPECT_EQ(plate->set, frameSets[47]);
    EXPECT_EQ(legs->set, frameSets[46]);
    EXPECT_EQ(tail->set, frameSets[48]);
    EXPECT_EQ(body->collides, 1);
    EXPECT_EQ(plate->collides, 1);
    EXPECT_EQ(legs->collides, 0);
    EXPECT_EQ(tail->collides, 0);
    EXPECT_EQ(horizontalDialogTriggers[5], 1);
}

// The offset depends on the frame modulo 4: frame 6 gives 2.0, just as frame 2 does.
TEST_F(MiniBossTest, BobOfTheWalkCycle)
{
    const float expected[] = {0.0f, 0.5f, 2.0f, 1.5f, 0.0f, 0.5f, 2.0f, 1.5f};
    for (int frame = 0; frame < 8; ++frame)
        EXPECT_EQ(horizontal::miniBossBob(frame), expected[frame]) << frame;
}

TEST_F(MiniBossTest, NoDamageWhileArrivingThenThePlateCountsTwice)
{
    ASSERT_TRUE(horizontalSpawnByType(15, 2400.0f, 300.0f, 0));
    HorizontalEnemy* body = enemyOrder()[1];
    HorizontalEnemy* plate = body->linkA;
    // The spawn was asked for at y 300, yet the body stands at 812.5: the height passed in is not
    // kept.
    EXPECT_EQ(body->y, 812.5f);
    for (int i = 0; i < 5; ++i) {
        // The damage is written again before each update, so all five updates have a hit to
        // discard.
        body->pendingDamage = 50.0f;
        plate->pendingDamage = 50.0f;
        enemiesUpdateAll();
    }
    EXPECT_EQ(body->health, 1000.0f);
    EXPECT_EQ(body->state, 0u);
    EXPECT_LT(body->x, 2400.0f) << "it rides the ground in";
    EXPECT_EQ(body->frame, 5);
    EXPECT_EQ(body->linkB->frame, 10);

    for (int i = 0; i < 1000 && body->state == 0; ++i)
        enemiesUpdateAll();
    ASSERT_EQ(body->state, 5u);
    // The plate reaches state 1 one update after the body's arrival, and the doubled damage is
    // tested only from then on.
    enemiesUpdateAll();
    ASSERT_EQ(plate->state, 1u);
    // One shot where the plate covers the body hits both: the body takes it twice.
    body->pendingDamage = 30.0f;
    plate->pendingDamage = 30.0f;
    enemiesUpdateAll();
    // 1000 - 2 * 30 = 940.
    EXPECT_EQ(body->health, 940.0f);
    EXPECT_EQ(plate->y, body->y - horizontal::miniBossBob(body->frame));
}

TEST_F(MiniBossTest, PlateFallsAtHalfHealthThenBombardiersEveryTenSeconds)
{
    HorizontalEnemy* body = arrived();
    HorizontalEnemy* plate = body->linkA;
    enemiesUpdateAll();
    // Leaves the body 10 above half its health; the 20 dealt next puts it 10 below. Only the body
    // is hit here, so nothing is doubled.
    body->pendingDamage = body->maxHealth / 2.0f - 10.0f;
    enemiesUpdateAll();
    EXPECT_EQ(plate->state, 1u) << "still above half";
    body->pendingDamage = 20.0f;
    enemiesUpdateAll();
    ASSERT_LT(body->health, body->maxHealth / 2.0f);
    // Health drops below half in one update and the plate falls in the following one, hence the
    // second call.
    enemiesUpdateAll();
    EXPECT_EQ(plate->state, 3u);
    // Both directions of the link are cut, so neither node points at the other once the plate is
    // freed.
    EXPECT_EQ(body->linkA, nullptr);
    EXPECT_EQ(plate->linkB, nullptr);
    EXPECT_GT(plate->vx, 0.0f);
    EXPECT_LT(plate->vy, 0.0f) << "thrown up and forward";
    std::vector<HorizontalEnemy*> bombardiers = nodesOfSet(9);
    ASSERT_EQ(bombardiers.size(), 1u) << "the first one in the plate's frame";
    EXPECT_EQ(bombardiers[0]->x, 2304.0f);
    EXPECT_EQ(bombardiers[0]->y, 150.0f);

    // The falling plate goes below the view and is freed.
    for (int i = 0; i < 600 && listed(plate); ++i)
        enemiesUpdateAll();
    EXPECT_FALSE(listed(plate));
    // Then one every 10 s: the timer jumps back up, a new bombardier waits.
    std::vector<int> spawnFrames;
    float timer = body->aux[1];
    // 1250 frames are about 20.8 s, room for two spawns 600 frames apart. A third would fit only
    // if the first came within the opening 50 frames.
    for (int frame = 0; frame < 1250; ++frame) {
        enemiesUpdateAll();
        if (body->aux[1] > timer) {
            spawnFrames.push_back(frame);
            bool fresh = false;
            for (const HorizontalEnemy* bombardier : nodesOfSet(9))
                fresh = fresh || (bombardier->x == 2304.0f && bombardier->y == 150.0f);
            EXPECT_TRUE(fresh) << frame;
        }
        timer = body->aux[1];
    }
    ASSERT_EQ(spawnFrames.size(), 2u);
    EXPECT_NEAR(spawnFrames[1] - spawnFrames[0], 600, 1);
}

TEST_F(MiniBossTest, StandsStillWithoutALivingPlayer)
{
    HorizontalEnemy* body = arrived();
    player->energy = 0;
    const float x = body->x;
    // Enough damage to kill is left pending, and 30 updates without a living player neither apply
    // it nor move the body.
    body->pendingDamage = 5000.0f;
    for (int i = 0; i < 30; ++i)
        enemiesUpdateAll();
    EXPECT_EQ(body->x, x);
    EXPECT_EQ(body->state, 5u);
    EXPECT_EQ(body->health, body->maxHealth);
}

TEST_F(MiniBossTest, WalksFiresAndTurnsBackAtTheRightEdge)
{
    HorizontalEnemy* body = arrived();
    HorizontalEnemy* tail = body->linkB->linkB;
    bool bomb = false;
    float lastX = body->x;
    for (int i = 0; i < 600 && body->state == 5; ++i) {
        enemiesUpdateAll();
        EXPECT_GE(body->x, lastX);
        lastX = body->x;
        EXPECT_GE(tail->aux[0], 90.0f);
        EXPECT_LE(tail->aux[0], 324.0f);
        // The guns are searched after each update, since a bomb may be gone again by the time the
        // walk ends.
        for (const EnemyGun* gun = horizontal::enemyGunsFirst(); gun != nullptr; gun = gun->next)
            bomb = bomb || gun->type == 2;
    }
    EXPECT_TRUE(bomb) << "a bomb from the tail";
    EXPECT_EQ(body->state, 1u);
    EXPECT_GE(body->x, 1800.0f);
    // State 1 is the walk back, which lasts until the body is at 480 or less and state 5 resumes.
    for (int i = 0; i < 1000 && body->state == 1; ++i)
        enemiesUpdateAll();
    EXPECT_EQ(body->state, 5u);
    EXPECT_LE(body->x, 480.0f);
}

TEST_F(MiniBossTest, DeathReleasesTheStreamNextUpdateAndThePiecesGo)
{
    HorizontalEnemy* body = arrived();
    HorizontalEnemy* plate = body->linkA;
    HorizontalEnemy* legs = body->linkB;
    HorizontalEnemy* tail = legs->linkB;
    enemiesUpdateAll();
    body->pendingDamage = 5000.0f;
    // Matches the fixture's playerNumber, which is how the 100 points reach this player.
    body->lastHitBy = 1;
    enemiesUpdateAll();
    EXPECT_EQ(body->state, 3u);
    EXPECT_EQ(body->set, frameSets[49]);
    EXPECT_EQ(player->score, 100);
    EXPECT_EQ(getStreamMiniBossCount(), 1);
    enemiesUpdateAll();
    EXPECT_EQ(getStreamMiniBossCount(), 0) << "released on the first update after the kill";
    EXPECT_EQ(body->state, 3u) << "while the death plays";
    EXPECT_EQ(body->linkA, nullptr);
    EXPECT_EQ(body->linkB, nullptr);
    enemiesUpdateAll();
    enemiesUpdateAll();
    for (const HorizontalEnemy* piece : {legs, tail})
        EXPECT_FALSE(listed(piece));
    EXPECT_TRUE(listed(body));
    // listed() must come first: a plate that has been freed may not be read, and the short circuit
    // prevents it.
    EXPECT_TRUE(!listed(plate) || plate->linkB == nullptr);
    // The carcass rides the ground out of view, the count released once.
    for (int i = 0; i < 2000 && (listed(body) || listed(plate)); ++i)
        enemiesUpdateAll();
    EXPECT_FALSE(listed(body));
    EXPECT_FALSE(listed(plate));
    EXPECT_EQ(getStreamMiniBossCount(), 0);
}

} // namespace
