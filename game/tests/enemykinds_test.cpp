/*
 * Spawns the horizontal level's enemy kinds and checks their starting values, linked parts,
 * drawing order, movement, firing and removal. The tests need no image files: the fixture fills
 * the global frameSets with solid masks, fixes the frame time at 1/60 s and seeds the random
 * generator. A typical test places a ship, spawns an enemy, steps enemiesUpdateAll and then reads
 * the enemy, gun and effect lists, which are global. Because they are shared, a test that loops
 * over cases frees the enemies and calls SetUp again between them. In the states checked here, 3
 * means dying and 4 means about to leave the list.
 */
#include "horizontal/bulbchain.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/enemyspawns.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/wasps.h"

#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"
#include "horizontalenemylists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Looks the enemy's set up backwards in frameSets by pointer. Empty slots are skipped, so an enemy
// without a set gives -1 instead of matching the first empty slot.
int slotOf(const HorizontalEnemy* _enemy)
{
    for (int slot = 0; slot < kFrameSetSlots; ++slot)
        if (frameSets[slot] != nullptr && frameSets[slot] == _enemy->set)
            return slot;
    return -1;
}

// Collects guns from the global list that still have alive above 0, because a gun taken down with
// its enemy stays linked until enemyGunsUpdate runs. The pointers are the list's own, so read them
// before the shots are freed.
std::vector<const EnemyGun*> gunsOfType(int _type)
{
    std::vector<const EnemyGun*> guns;
    for (const EnemyGun* gun = horizontal::enemyGunsFirst(); gun != nullptr; gun = gun->next)
        if (gun->type == _type && gun->alive > 0)
            guns.push_back(gun);
    return guns;
}

// Steps the enemies only; guns are not advanced by a call here. At the fixture's 1/60 s,
// updates(30) is half a second of enemy time.
void updates(int _count)
{
    for (int i = 0; i < _count; ++i)
        enemiesUpdateAll();
}

// Frames per slot of the sets the kinds draw from; all made from masks.
struct SlotFrames {
    int slot;
    int frames;
};
// Pairs of slot and frame count. The counts matter to the tests: slot 6 has 3 frames, so a red
// wasp's death must end on frame 2, and slot 52 has 23, so its last frame is 22.
constexpr SlotFrames kSlots[] = {{0, 1},  {1, 3},  {2, 4},  {3, 3},  {5, 3},  {6, 3},  {7, 3},
                                 {8, 3},  {9, 4},  {10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 1},
                                 {15, 1}, {16, 4}, {17, 3}, {18, 3}, {19, 3}, {20, 5}, {21, 5},
                                 {22, 1}, {30, 1}, {44, 20}, {46, 20}, {47, 1}, {48, 40}, {49, 14},
                                 {50, 4}, {51, 3}, {52, 23}, {53, 3}};

class EnemyKindsTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of a test. It seeds the generator again, so a case
    // draws the same random numbers whatever ran before it, and it fills the slots again. It does
    // not remove ships or enemies; the callers do that themselves.
    void SetUp() override
    {
        startHorizontalClock();
        setHorizontalDt(1.0f / 60.0f);
        std::srand(7);
        // With all bits set, each pixel of the 80 by 80 frames is solid, so hits depend on
        // position and not on the shape of some artwork.
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(80, 80)), 0xFF);
        for (const SlotFrames& slot : kSlots) {
            const std::size_t n = static_cast<std::size_t>(slot.frames);
            frameSets[slot.slot] = frameSetFromMasks(0, std::vector<std::int32_t>(n, 80),
                                                     std::vector<std::int32_t>(n, 80),
                                                     std::vector<std::vector<std::uint8_t>>(n, mask));
        }
    }
    void TearDown() override
    {
        // Guns hold the addresses of enemy fields (sourceX, sourceY), so the shots go while the
        // enemies they point into still exist.
        shotsHorizontalFree();
        enemiesHorizontalFree();
        playersHorizontalClear();
        velko::SFMLManager::destroyInstance();
    }
    // Adds a ship without clearing those already there, so a test that wants a different one first
    // calls playersHorizontalClear. The energy of 6 is the base from which the acid drop test
    // counts losses.
    static HorizontalPlayer* ship(float _x, float _y)
    {
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->playerNumber = 1;
        player->x = _x;
        player->y = _y;
        player->energy = 6;
        return player;
    }
};

// One row of expected values. set is a slot found through slotOf, while deathSet is compared
// directly with the number stored in the enemy. nodes counts the body together with its parts.
struct SpawnCase {
    const char* name;
    HorizontalEnemy* (*spawn)(float, float, float, int);
    int level;
    float health;
    float maxHealth;
    int set;
    int deathSet;
    int score;
    std::uint8_t inGroup;
    std::uint32_t state;
    void (*onDeath)();
    std::size_t nodes;
};

TEST_F(EnemyKindsTest, SpawnValuesOfEachKindAtTwoLevels)
{
    // The health values follow base * (1 + 0.2 * level): a red wasp has 10 at level 0 and 10 * 1.6
    // = 16 at level 3, a bombardier 50 * 1.4 = 70 at level 2. maxHealth stays 0 for the acid drop,
    // the orbiter and the hopper.
    const SpawnCase cases[] = {
        {"red wasp", spawnRedWasp, 0, 10, 10, 5, 6, 10, 1, 0, deathSoundRedWasp, 1},
        {"red wasp", spawnRedWasp, 3, 16, 16, 5, 6, 10, 1, 0, deathSoundRedWasp, 1},
        {"light wasp", spawnLightWasp, 0, 5, 5, 7, 8, 10, 1, 0, deathSoundLightWasp, 1},
        {"light wasp", spawnLightWasp, 3, 8, 8, 7, 8, 10, 1, 0, deathSoundLightWasp, 1},
        {"bombardier", spawnBombardier, 0, 50, 50, 9, 12, 50, 1, 0, deathSoundBombardier, 3},
        {"bombardier", spawnBombardier, 2, 70, 70, 9, 12, 50, 1, 0, deathSoundBombardier, 3},
        {"turret", spawnGroundTurret, 0, 20, 20, 2, 3, 50, 1, 0, deathSoundGround, 2},
        {"turret", spawnGroundTurret, 2, 28, 28, 2, 3, 50, 1, 0, deathSoundGround, 2},
        {"acid drop", spawnAcidDrop, 0, 10, 0, 30, 0, 0, 0, 1, nullptr, 1},
        {"acid drop", spawnAcidDrop, 2, 14, 0, 30, 0, 0, 0, 1, nullptr, 1},
        {"bulb chain", spawnBulbChain, 0, 20, 20, 13, 0, 10, 1, 1, nullptr, 15},
        {"bulb chain", spawnBulbChain, 2, 28, 28, 13, 0, 10, 1, 1, nullptr, 15},
        {"sniper", spawnSniper, 0, 40, 40, 50, 53, 50, 1, 0, deathSoundSniper, 3},
        {"sniper", spawnSniper, 2, 56, 56, 50, 53, 50, 1, 0, deathSoundSniper, 3},
        {"orbiter", spawnOrbiter, 0, 20, 0, 0, 0, 0, 1, 1, nullptr, 1},
        {"orbiter", spawnOrbiter, 2, 28, 0, 0, 0, 0, 1, 1, nullptr, 1},
        {"hopper", spawnHopper, 0, 30, 0, 9, 0, 50, 1, 0, nullptr, 1},
        {"hopper", spawnHopper, 2, 42, 0, 9, 0, 50, 1, 0, nullptr, 1},
    };
    ship(200.0f, 500.0f);
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
        const HorizontalEnemy* enemy = c.spawn(1000.0f, 400.0f, 180.0f, c.level);
        EXPECT_EQ(enemy->health, c.health);
        EXPECT_EQ(enemy->maxHealth, c.maxHealth);
        EXPECT_EQ(slotOf(enemy), c.set);
        EXPECT_EQ(enemy->deathSet, c.deathSet);
        EXPECT_EQ(enemy->scoreValue, c.score);
        EXPECT_EQ(enemy->inGroup, c.inGroup);
        EXPECT_EQ(enemy->state, c.state);
        EXPECT_EQ(enemy->onDeath, c.onDeath);
        EXPECT_EQ(enemy->heading, 180.0f);
        EXPECT_EQ(enemy->scaleX, 1.0f);
        EXPECT_EQ(enemyOrder().size(), c.nodes);
        EXPECT_EQ(drawOrder().size(), c.nodes) << "one draw entry per node";
        EXPECT_EQ(enemy->collides, c.set == 30 ? 0 : 1) << "only the acid drop cannot be shot";
        // The node counts above are taken over the whole list, so a case must start with it empty.
        enemiesHorizontalFree();
        SetUp();
    }
}

// Two orders are checked apart. The enemy list holds the newest node first, so the body, pushed
// first, comes last. The drawing order is independent of it: the bombardier's body is drawn
// between its gun and its torso. A part points back through the opposite link, so the body's linkA
// has the body as its linkB.
TEST_F(EnemyKindsTest, PartsAreListedAndDrawnInTheirOrderWithTheirLinks)
{
    HorizontalEnemy* bombardier = spawnBombardier(1000.0f, 400.0f, 180.0f, 1);
    HorizontalEnemy* gun = bombardier->linkA;
    HorizontalEnemy* torso = bombardier->linkB;
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(slotOf(gun), 10);
    EXPECT_EQ(slotOf(torso), 11);
    EXPECT_EQ(gun->linkB, bombardier);
    EXPECT_EQ(torso->linkA, bombardier);
    EXPECT_EQ(gun->collides + torso->collides, 0) << "only the body takes shots";
    EXPECT_EQ(enemyOrder(), (std::vector<HorizontalEnemy*>{torso, gun, bombardier}));
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{gun, bombardier, torso}));
    enemiesHorizontalFree();
    SetUp();

    HorizontalEnemy* turret = spawnGroundTurret(1000.0f, 910.0f, 180.0f, 1);
    HorizontalEnemy* cannon = turret->linkA;
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(slotOf(cannon), 1);
    EXPECT_EQ(cannon->linkB, turret);
    EXPECT_EQ(cannon->collides, 0) << "the cannon is never a target";
    // The cannon sits 8 px to the left of the turret's x: 1000 - 8 = 992.
    EXPECT_FLOAT_EQ(cannon->x, 992.0f);
    EXPECT_EQ(enemyOrder(), (std::vector<HorizontalEnemy*>{cannon, turret}));
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{cannon, turret}));
    enemiesHorizontalFree();
    SetUp();

    HorizontalEnemy* sniper = spawnSniper(1000.0f, 400.0f, 180.0f, 1);
    HorizontalEnemy* tail = sniper->linkA;
    HorizontalEnemy* wing = sniper->linkB;
    EXPECT_EQ(slotOf(tail), 52);
    EXPECT_EQ(slotOf(wing), 51);
    EXPECT_EQ(enemyOrder(), (std::vector<HorizontalEnemy*>{wing, tail, sniper}));
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{wing, tail, sniper}));
    // aux[0] and aux[1] are the post the sniper flies to, picked at spawn: x from 500 up to but
    // not including 1720, y from 100 up to but not including 880.
    EXPECT_GE(sniper->aux[0], 500.0f);
    EXPECT_LT(sniper->aux[0], 1720.0f);
    EXPECT_GE(sniper->aux[1], 100.0f);
    EXPECT_LT(sniper->aux[1], 880.0f);
}

// A chain is one head and 14 nodes numbered from the tail: even numbers are bulbs, odd ones the
// links between them. linkB leads towards the head and linkA towards the tail, and both ends must
// be closed correctly because cutting and removal work along these links.
TEST_F(EnemyKindsTest, BulbChainLinksFromTailToHeadAndDrawsInTheChainOrder)
{
    ship(200.0f, 500.0f);
    HorizontalEnemy* head = spawnBulbChain(1000.0f, 400.0f, 180.0f, 1);
    // From the list's head: the head, then chain nodes 13 down to 0.
    std::vector<HorizontalEnemy*> order = enemyOrder();
    ASSERT_EQ(order.size(), 15u);
    EXPECT_EQ(order[0], head);
    std::vector<HorizontalEnemy*> node(14);
    // Turns the list order into chain numbers: order[14] is node 0, the tail, and order[1] is node
    // 13, next to the head.
    for (int m = 0; m < 14; ++m)
        node[static_cast<std::size_t>(m)] = order[static_cast<std::size_t>(14 - m)];
    for (int m = 0; m < 14; ++m) {
        SCOPED_TRACE(m);
        const HorizontalEnemy* n = node[static_cast<std::size_t>(m)];
        EXPECT_EQ(n->linkB, m == 13 ? head : node[static_cast<std::size_t>(m + 1)]);
        EXPECT_EQ(n->linkA, m == 0 ? nullptr : node[static_cast<std::size_t>(m - 1)]);
        const bool link = m % 2 == 1;
        EXPECT_EQ(slotOf(n), link ? 14 : 13);
        EXPECT_EQ(n->update, link ? bulbLinkUpdate : bulbSegmentUpdate);
        EXPECT_EQ(n->scoreValue, link ? 0 : 10);
        EXPECT_EQ(n->inGroup, link ? 0 : 1);
        // Only bulbs are flipped, and every second one at that: nodes 0, 4, 8 and 12 are, nodes 2,
        // 6 and 10 are not.
        EXPECT_EQ(n->flipX, !link && (m / 2) % 2 == 0 ? 1 : 0);
        EXPECT_EQ(n->timer, 10.0f);
        EXPECT_EQ(n->health, 24.0f);
        EXPECT_EQ(n->target, head->target);
    }
    EXPECT_EQ(head->linkA, node[13]);
    auto l = [&](int _m) { return node[static_cast<std::size_t>(_m)]; };
    // A link is drawn before both of the nodes it joins: link 9, for example, comes ahead of bulbs
    // 10 and 8. The head stands after links 13 and 11.
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{l(13), l(11), head, l(9), l(12), l(7), l(10), l(5), l(8), l(3),
                                                          l(6), l(1), l(4), l(0), l(2)}));

    enemiesHorizontalFree();
    SetUp();
    ship(200.0f, 500.0f);
    enemyWaveBegin();
    spawnBulbChain(1000.0f, 400.0f, 180.0f, 1);
    enemyWaveEnd(2);
    ASSERT_NE(enemyGroupsFirst(), nullptr);
    // Links have inGroup 0 and do not count towards the group, so 15 nodes give 1 head + 7 bulbs =
    // 8.
    EXPECT_EQ(enemyGroupsFirst()->count, 8) << "the head and seven bulbs";
}

TEST_F(EnemyKindsTest, WaspsAreMirroredWhileHeadingRight)
{
    struct Case {
        float heading;
        std::uint8_t flipY;
    };
    // The expected values depend on the size of the heading without its sign: mirrored below 90
    // and from 270 up. So 90 and 269 are not mirrored, 270 and 360 are, and -90 gives 0 although
    // 270 gives 1.
    const Case cases[] = {{180.0f, 0}, {0.0f, 1},   {89.0f, 1},   {-89.0f, 1},  {90.0f, 0},  {-90.0f, 0},
                          {269.0f, 0}, {270.0f, 1}, {359.0f, 1},  {-270.0f, 1}, {-269.0f, 0}, {360.0f, 1}};
    for (const Case& c : cases) {
        HorizontalEnemy* wasp = spawnRedWasp(960.0f, 540.0f, c.heading, 0);
        wasp->update(wasp);
        EXPECT_EQ(wasp->flipY, c.flipY) << "heading " << c.heading;
    }
}

// Lines are exact and can be checked wasp by wasp; clusters are random, so only the ranges of
// their draws are checked.
TEST_F(EnemyKindsTest, WaspLinesAndClustersPlaceTheirWasps)
{
    spawnWaspLine(4, 120.0f, 200.0f, 1500.0f, 300.0f, 180.0f, 180.0f, 1);
    std::vector<HorizontalEnemy*> line = enemyOrder();
    ASSERT_EQ(line.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The list is newest first, so wasp i of 4 is found at 3 - i.
        const HorizontalEnemy* wasp = line[static_cast<std::size_t>(3 - i)];
        EXPECT_FLOAT_EQ(wasp->x, 1500.0f + 120.0f * static_cast<float>(i)) << "behind the first along the heading";
        EXPECT_NEAR(wasp->y, 300.0f, 0.001f);
        EXPECT_EQ(wasp->aux[4], 200.0f);
        EXPECT_EQ(wasp->aux[3], 180.0f);
        // A wasp's swing lags by what it gains while covering the gap: 120 px at 560 px/s is 0.214
        // s, which at 180 degrees per second is about 38.6 degrees for the second wasp and twice
        // that for the third.
        EXPECT_FLOAT_EQ(wasp->aux[2], -static_cast<float>(i) * 120.0f * 180.0f / 560.0f);
        EXPECT_LT(wasp->animTimer, 0.05f);
        EXPECT_EQ(slotOf(wasp), 7);
    }
    enemiesHorizontalFree();
    SetUp();

    // The spread of 100 goes both ways, so x lies in 900 to 1100. aux[4] and aux[3] start at 1.5
    // times the given value and lose a draw below the amplitude of 40: 60 down to just above 20,
    // and 270 down to just above 230.
    spawnWaspCluster(20, 100.0f, 40.0f, 1000.0f, 500.0f, 180.0f, 180.0f, 0);
    ASSERT_EQ(enemyOrder().size(), 20u);
    for (const HorizontalEnemy* wasp : enemyOrder()) {
        EXPECT_GE(wasp->x, 900.0f);
        EXPECT_LT(wasp->x, 1100.0f);
        EXPECT_GE(wasp->y, 400.0f);
        EXPECT_LT(wasp->y, 600.0f);
        EXPECT_GT(wasp->aux[4], 20.0f);
        EXPECT_LE(wasp->aux[4], 60.0f);
        EXPECT_GT(wasp->aux[3], 230.0f);
        EXPECT_LE(wasp->aux[3], 270.0f);
    }
    // A spread or amplitude below one draws nothing (no remainder by zero).
    spawnWaspCluster(2, 0.0f, 0.0f, 700.0f, 200.0f, 180.0f, 90.0f, 0);
    EXPECT_EQ(enemyListFirst()->x, 700.0f);
    // With no draw the plain 1.5 times remains: 90 * 1.5 = 135.
    EXPECT_EQ(enemyListFirst()->aux[3], 135.0f);
    EXPECT_EQ(spawnBombardierCluster(3, 400.0f, 200.0f, 1200.0f, 500.0f, 180.0f, 0), 3);
    // The 20 and 2 wasps from before are still listed, and 3 bombardiers bring 3 nodes each.
    EXPECT_EQ(enemyOrder().size(), 22u + 9u);
}

TEST_F(EnemyKindsTest, WaspsSwingWhileFlyingAndPlayTheirDeathToTheEnd)
{
    HorizontalEnemy* wasp = spawnRedWasp(1500.0f, 500.0f, 180.0f, 0);
    // Fixes the starting phase of the swing, so the sideways distance after half a second can be
    // predicted.
    wasp->aux[2] = 0.0f;
    updates(30);
    EXPECT_NEAR(wasp->x, 1500.0f - 280.0f, 2.0f) << "half a second at its speed";
    EXPECT_GT(std::fabs(wasp->y - 500.0f), 150.0f) << "a quarter swing to the side";
    // Damage is only stored here; the next update takes it from the health and starts the death.
    wasp->pendingDamage = 100.0f;
    enemiesUpdateAll();
    EXPECT_EQ(wasp->state, 3u);
    EXPECT_EQ(slotOf(wasp), 6);
    int frames = 0;
    while (wasp->state == 3 && frames < 100) {
        enemiesUpdateAll();
        ++frames;
    }
    EXPECT_EQ(wasp->state, 4u);
    EXPECT_EQ(wasp->frame, 2) << "the death's last frame";
    updates(2);
    EXPECT_FALSE(listed(wasp));
}

// With y growing downwards, 90 degrees points down, so angles falling from 180 turn the shots from
// straight left towards the ground. After the first bullet the fan goes in steps of 20 from 165 to
// 105, turns at 95, climbs to 155 and turns again at 154.
TEST_F(EnemyKindsTest, BombardierFansItsShotsDownThenBackUp)
{
    HorizontalEnemy* body = spawnBombardier(1400.0f, 500.0f, 180.0f, 0);
    enemiesUpdateAll();
    ASSERT_EQ(body->state, 1u) << "on the screen it attacks";
    std::vector<const EnemyGun*> first = gunsOfType(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->angle, 180.0f) << "the first bullet goes along the heading";
    EXPECT_EQ(body->linkA->frame, 2) << "recoil";
    shotsHorizontalFree();
    std::vector<float> fan;
    for (int frame = 0; frame < 600 && fan.size() < 10; ++frame) {
        enemiesUpdateAll();
        for (const EnemyGun* gun : gunsOfType(1))
            if (gun->sourceY == &body->y)
                fan.push_back(gun->angle);
        // Clearing the shots after each frame makes a bullet count once, in the frame it was
        // fired.
        shotsHorizontalFree();
    }
    EXPECT_EQ(fan, (std::vector<float>{165, 145, 125, 105, 95, 115, 135, 155, 154, 134}));
    EXPECT_FLOAT_EQ(body->linkB->x, body->x - 77.5f);
    EXPECT_FLOAT_EQ(body->linkA->y, body->y + 38.0f);
}

// A culled body reaches state 4 and lets its parts go in the same update. A killed one first
// enters state 3 and releases them in the update after that, hence the extra step for killed
// cases.
TEST_F(EnemyKindsTest, ABodyLeavingByDeathOrCullTakesItsParts)
{
    struct Case {
        const char* name;
        HorizontalEnemy* (*spawn)(float, float, float, int);
        float x;
        bool killed;
    };
    const Case cases[] = {
        {"bombardier killed before the screen", spawnBombardier, 2500.0f, true},
        {"bombardier culled", spawnBombardier, -1200.0f, false},
        {"turret killed", spawnGroundTurret, 1000.0f, true},
        {"turret culled", spawnGroundTurret, -1200.0f, false},
        {"sniper killed", spawnSniper, 1000.0f, true},
        {"sniper culled", spawnSniper, -1200.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship(960.0f, 100.0f);
        HorizontalEnemy* body = c.spawn(c.x, 910.0f, 180.0f, 0);
        if (c.killed)
            body->pendingDamage = 1000.0f;
        // The parts are gathered before the first update, since the body's links are already null
        // by the time the parts are checked.
        std::vector<HorizontalEnemy*> parts;
        for (HorizontalEnemy* node : enemyOrder())
            if (node != body)
                parts.push_back(node);
        const float startX = body->x;
        enemiesUpdateAll();
        EXPECT_EQ(body->state, c.killed ? 3u : 4u);
        if (c.killed)
            enemiesUpdateAll();
        EXPECT_EQ(body->linkA, nullptr);
        EXPECT_EQ(body->linkB, nullptr);
        for (const HorizontalEnemy* part : parts) {
            EXPECT_EQ(part->state, 4u);
            EXPECT_EQ(part->linkA, nullptr);
            EXPECT_EQ(part->linkB, nullptr);
        }
        updates(2);
        for (const HorizontalEnemy* part : parts)
            EXPECT_FALSE(listed(part)) << "the part goes two updates after it was sent";
        if (c.killed && c.spawn == spawnGroundTurret) {
            EXPECT_TRUE(listed(body));
            EXPECT_LT(body->x, startX - 5.0f) << "it walks on while dying";
        }
        enemiesHorizontalFree();
        playersHorizontalClear();
        SetUp();
    }
}

TEST_F(EnemyKindsTest, TurretCannonAimsAndFiresBombsAndGunsAndGlowsGoWithTheirEnemy)
{
    ship(400.0f, 900.0f);
    HorizontalEnemy* turret = spawnGroundTurret(1200.0f, 910.0f, 180.0f, 0);
    HorizontalEnemy* cannon = turret->linkA;
    int frames = 0;
    while (gunsOfType(2).empty() && frames < 120) {
        enemiesUpdateAll();
        ++frames;
    }
    ASSERT_EQ(gunsOfType(2).size(), 1u) << "an aimed cannon fires a bomb";
    const EnemyGun* bomb = gunsOfType(2)[0];
    EXPECT_EQ(bomb->sourceX, &cannon->x);
    // The shot sets a pause of 2 s, of which at most the current frame may already have been used.
    EXPECT_GE(cannon->fireTimer, 2.0f - 1.0f / 60.0f);
    // Freed before the shots' update, the cannon takes its gun down.
    enemyRemove(cannon);
    // The cannon was removed by hand, so the turret must drop its link before anything follows it
    // to a freed node.
    turret->linkA = nullptr;
    EXPECT_TRUE(gunsOfType(2).empty());
    enemyGunsUpdate();
    EXPECT_EQ(horizontal::enemyGunsFirst(), nullptr);

    // A laser fired from a sniper's emitter values and its glow go with it too.
    HorizontalEnemy* sniper = spawnSniper(1000.0f, 500.0f, 180.0f, 0);
    // This gun's source lies in aux[2] and aux[3] and not in x and y, so the check covers guns
    // tied to other fields of the same enemy.
    enemyFire(sniper->aux[2], sniper->aux[3], 180.0f, 7);
    fxEnemyGlow(sniper, 1.5f);
    // An effect that belongs to no enemy, added as a control: it must be the only one left once
    // the sniper is gone.
    const Effect* explosion = fxExplosion(100.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    enemyReleaseParts(sniper);
    enemyRemove(sniper);
    EXPECT_TRUE(gunsOfType(7).empty());
    EXPECT_EQ(fxFirst(), explosion) << "only the glow went";
    EXPECT_EQ(explosion->next, nullptr);
}

// A drop that touches a ship bursts (state 3) even when the ship is blinking, but then costs no
// energy. One that misses goes to state 4 only below y 2160. The score stays at 0 in each case.
TEST_F(EnemyKindsTest, AcidDropsBurstOnAShipOrFallThrough)
{
    struct Case {
        const char* name;
        float shipX;
        float blink;
        std::uint32_t state;
        int energyLost;
    };
    const Case cases[] = {
        {"touching", 500.0f, 0.0f, 3, 1},
        {"touching a blinking ship", 500.0f, 1.0f, 3, 0},
        {"missing", 1500.0f, 0.0f, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalPlayer* player = ship(c.shipX, 700.0f);
        player->blinkTimer = c.blink;
        player->score = 0;
        HorizontalEnemy* drop = spawnAcidDrop(500.0f, 600.0f, 90.0f, 0);
        // Without sideways speed the drop falls straight down x 500, so the ship's x alone decides
        // whether it is hit.
        drop->vx = 0.0f;
        int frames = 0;
        while (drop->state == 1 && frames < 600) {
            enemiesUpdateAll();
            ++frames;
        }
        EXPECT_EQ(drop->state, c.state);
        EXPECT_EQ(player->energy, 6 - c.energyLost);
        EXPECT_EQ(player->score, 0);
        if (c.state == 4) {
            EXPECT_GT(drop->y, 2160.0f);
        } else {
            EXPECT_NE(fxFirst(), nullptr) << "it bursts in an explosion";
        }
        enemiesHorizontalFree();
        playersHorizontalClear();
        SetUp();
    }
}

TEST_F(EnemyKindsTest, ABulbChainWhoseHeadLeavesIsRemovedWhole)
{
    ship(960.0f, 540.0f);
    spawnBulbChain(-1200.0f, 540.0f, 180.0f, 0);
    enemiesUpdateAll();
    for (const HorizontalEnemy* node : enemyOrder())
        EXPECT_EQ(node->state, 4u);
    updates(2);
    EXPECT_EQ(enemyListFirst(), nullptr);
}

// Killing bulb 10 leaves two chains: the head, link 13 and bulb 12 in front, nodes 8 to 0 behind,
// 3 + 9 = 12 nodes. The dead bulb's two links go with it, and bulb 8 takes over the head's update.
TEST_F(EnemyKindsTest, CuttingTheChainSplitsItAndLinksOnlyDieWithANeighbour)
{
    ship(300.0f, 540.0f);
    HorizontalEnemy* head = spawnBulbChain(1400.0f, 540.0f, 180.0f, 0);
    updates(5);
    std::vector<HorizontalEnemy*> order = enemyOrder();
    // From the head: head, link 13, bulb 12, link 11, bulb 10, link 9, bulb 8.
    HorizontalEnemy* link13 = order[1];
    HorizontalEnemy* link11 = order[3];
    HorizontalEnemy* bulb10 = order[4];
    HorizontalEnemy* link9 = order[5];
    HorizontalEnemy* bulb8 = order[6];
    link13->pendingDamage = 1000.0f;
    enemiesUpdateAll();
    EXPECT_EQ(link13->state, 1u) << "shots that hit a link are absorbed";
    EXPECT_EQ(link13->health, 20.0f);

    bulb10->pendingDamage = 1000.0f;
    enemiesUpdateAll();
    EXPECT_EQ(bulb10->state, 3u);
    EXPECT_EQ(link9->state, 3u) << "the link behind dies with it";
    EXPECT_EQ(bulb8->update, bulbHeadUpdate) << "the bulb behind leads the rest";
    EXPECT_EQ(gunsOfType(6).size(), 1u) << "a bulb dies with its cross shot";
    // Link 11 stands before bulb 10 in the list and link 9 after it. Link 9 therefore dies in the
    // same update as the bulb, while link 11 notices only in the next one.
    enemiesUpdateAll();
    EXPECT_EQ(link11->state, 3u) << "the link ahead dies with it";
    EXPECT_EQ(head->state, 1u);
    EXPECT_EQ(head->update, bulbHeadUpdate);
    updates(4);
    EXPECT_FALSE(listed(bulb10));
    EXPECT_FALSE(listed(link9));
    EXPECT_FALSE(listed(link11));
    EXPECT_EQ(order[2]->linkA, nullptr) << "the front chain ends at bulb 12";
    EXPECT_EQ(bulb8->linkA, order[7]);
    EXPECT_EQ(enemyOrder().size(), 12u);
}

TEST_F(EnemyKindsTest, AHeadCirclingTooLongBlowsUpAndTheChainFollowsBulbByBulb)
{
    HorizontalPlayer* player = ship(960.0f, 540.0f);
    // Touched, a blinking ship loses nothing and stays the target.
    player->blinkTimer = 1000.0f;
    HorizontalEnemy* head = spawnBulbChain(1000.0f, 540.0f, 180.0f, 0);
    head->target = player;
    // Less than one frame of 1/60 s, so the time runs out in the first update. The head starts 40
    // px from the ship, well inside its circle.
    head->timer = 0.01f;
    enemiesUpdateAll();
    EXPECT_EQ(head->state, 3u);
    EXPECT_EQ(gunsOfType(6).size(), 1u);
    // The expired time is handed down the whole chain, which is why a bulb that becomes head later
    // blows up without a new countdown.
    for (const HorizontalEnemy* node = head->linkA; node != nullptr; node = node->linkA)
        EXPECT_LE(node->timer, 0.0f);
    // Each bulb that takes the lead inside the circle goes at once.
    int frames = 0;
    while (enemyListFirst() != nullptr && frames < 300) {
        enemiesUpdateAll();
        ++frames;
    }
    EXPECT_EQ(enemyListFirst(), nullptr);
}

// Three seconds of approach are followed by two seconds of measuring. The distance may vary
// between 0.4 and 1.6 times the radius: 38.4 to 153.6 px for the orbiter, 96 to 384 px for the
// bulb chain.
TEST_F(EnemyKindsTest, HeadsAndOrbitersCircleTheirShip)
{
    HorizontalPlayer* player = ship(960.0f, 540.0f);
    struct Case {
        const char* name;
        HorizontalEnemy* (*spawn)(float, float, float, int);
        float radius;
    };
    for (const Case& c : {Case{"orbiter", spawnOrbiter, 96.0f}, Case{"bulb chain", spawnBulbChain, 240.0f}}) {
        SCOPED_TRACE(c.name);
        HorizontalEnemy* enemy = c.spawn(1500.0f, 540.0f, 180.0f, 0);
        // Far longer than the 5 s of the run, so the enemy cannot blow up while it is being
        // measured.
        enemy->timer = 1000.0f;
        updates(180);
        float nearest = 1e9f, farthest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            enemiesUpdateAll();
            const float d = std::hypot(enemy->x - player->x, enemy->y - player->y);
            nearest = std::fmin(nearest, d);
            farthest = std::fmax(farthest, d);
        }
        EXPECT_GT(nearest, c.radius * 0.4f);
        EXPECT_LT(farthest, c.radius * 1.6f);
        EXPECT_EQ(enemy->state, 1u);
        enemiesHorizontalFree();
        SetUp();
    }
}

TEST_F(EnemyKindsTest, SniperStopsOnItsPostAndFiresAVolleyAfterTheGlow)
{
    ship(300.0f, 900.0f);
    HorizontalEnemy* sniper = spawnSniper(1000.0f, 500.0f, 180.0f, 0);
    // The post is moved to within 4 px of the spawn point, so a single update reaches it and must
    // land on it exactly, without overshooting.
    sniper->aux[0] = 1003.0f;
    sniper->aux[1] = 502.0f;
    enemiesUpdateAll();
    EXPECT_EQ(sniper->x, 1003.0f);
    EXPECT_EQ(sniper->y, 502.0f);
    EXPECT_EQ(sniper->state, 1u);

    int frames = 0;
    while (sniper->state != 7 && frames < 600) {
        enemiesUpdateAll();
        ++frames;
    }
    ASSERT_EQ(sniper->state, 7u);
    ASSERT_NE(fxFirst(), nullptr);
    EXPECT_EQ(fxFirst()->enemy, sniper) << "the charge glows at the emitter";
    std::vector<int> laserFrames;
    // Frames are counted from the start of the glow. As the shots are cleared each time, a
    // recorded frame is one in which a laser was fired: 1.5 s is 90 frames, so the first is due
    // around frame 91.
    for (int frame = 1; sniper->state == 7 && frame < 400; ++frame) {
        enemiesUpdateAll();
        if (!gunsOfType(7).empty())
            laserFrames.push_back(frame);
        shotsHorizontalFree();
    }
    ASSERT_FALSE(laserFrames.empty());
    EXPECT_NEAR(laserFrames.front(), 91, 1) << "1.5 s after the glow starts";
    EXPECT_EQ(laserFrames.size(), 8u);
    EXPECT_EQ(sniper->state, 1u);
    EXPECT_EQ(sniper->timer, 2.0f);
}

// The laser leaves along the sniper's bend or goes straight for the ship. For the ship directly
// above, the true direction would be 270 degrees, but the shot leaves at 202, only 22 degrees off
// the heading of 180.
TEST_F(EnemyKindsTest, SniperLaserLeavesAlongTheBendOrAtTheShip)
{
    struct Case {
        const char* name;
        float shipX;
        float shipY;
        bool straight;
        float angle;
    };
    const Case cases[] = {
        {"straight ahead, bend 0", 400.0f, 500.0f, true, 180.0f},
        {"far above, fully bent", 1000.0f, 100.0f, true, 202.0f},
        {"a little above, at the ship", 400.0f, 420.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalPlayer* player = ship(c.shipX, c.shipY);
        HorizontalEnemy* sniper = spawnSniper(1000.0f, 500.0f, 180.0f, 0);
        sniper->target = player;
        // Puts the sniper straight into its volley with the glow over and no pause left, so one
        // update fires exactly one laser.
        sniper->state = 7;
        sniper->timer = 1.5f;
        sniper->fireTimer = 0.0f;
        enemiesUpdateAll();
        std::vector<const EnemyGun*> lasers = gunsOfType(7);
        ASSERT_EQ(lasers.size(), 1u);
        EXPECT_EQ(lasers[0]->sourceX, &sniper->aux[2]) << "from the emitter";
        if (c.straight) {
            EXPECT_NEAR(lasers[0]->angle, c.angle, 0.01f);
        } else {
            const float toShip = std::atan2(c.shipY - sniper->aux[3], c.shipX - sniper->aux[2]) * 180.0f / 3.1415927f;
            // remainder folds the difference into -180 to 180, because atan2 may give -172 where
            // the gun holds 188, which is the same direction.
            EXPECT_NEAR(std::remainder(lasers[0]->angle - toShip, 360.0f), 0.0f, 0.1f);
        }
        enemiesHorizontalFree();
        shotsHorizontalFree();
        playersHorizontalClear();
        SetUp();
    }
    EXPECT_EQ(sniperEmitterOffset(0).u, -55.0f);
    EXPECT_EQ(sniperEmitterOffset(22).v, -48.0f);
}

// The hopper has two jumps: onto a ship to its left, or, with the ship to its right, a fixed
// distance forward. The first ship blinks for the whole test.
TEST_F(EnemyKindsTest, HopperJumpsOntoAShipOnItsLeftOrFarForward)
{
    ship(1500.0f, 800.0f)->blinkTimer = 1000.0f;
    HorizontalEnemy* hopper = spawnHopper(1800.0f, 1000.0f, 180.0f, 0);
    enemiesUpdateAll();
    EXPECT_EQ(hopper->state, 1u);
    float closest = 1e9f;
    for (int frame = 0; hopper->state == 1 && frame < 600; ++frame) {
        enemiesUpdateAll();
        closest = std::fmin(closest, std::hypot(hopper->x - 1500.0f, hopper->y - 800.0f));
    }
    EXPECT_LT(closest, 25.0f) << "its jump comes down on the ship";
    enemiesHorizontalFree();
    playersHorizontalClear();
    SetUp();

    ship(1900.0f, 500.0f);
    hopper = spawnHopper(1800.0f, 1000.0f, 180.0f, 0);
    enemiesUpdateAll();
    // Taken after the update that starts the jump, so the distance covers the jump alone: 64 * 40
    // = 2560 px to the left, to about x -760.
    const float startX = hopper->x;
    int frames = 0;
    while (hopper->state == 1 && frames < 600) {
        enemiesUpdateAll();
        ++frames;
    }
    EXPECT_EQ(hopper->state, 0u);
    EXPECT_EQ(hopper->y, 1000.0f) << "it lands on the ground line";
    EXPECT_NEAR(hopper->x, startX - 64.0f * 40.0f, 30.0f) << "64 times its walking speed forward";
}

TEST_F(EnemyKindsTest, LevelScreenTypesSpawnTheirKinds)
{
    // nodes is the size of the whole list after one call, and set the slot of the node pushed
    // first. Types that spawn nothing must return false and leave the list empty. Type 13 is
    // tested apart below, because its number of wasps is random.
    struct Case {
        int type;
        bool spawned;
        std::size_t nodes;
        int set;
    };
    const Case cases[] = {
        {0, false, 0, -1},  {8, false, 0, -1},  {9, true, 1, 5},    {10, true, 15, 13}, {11, true, 3, 9},
        {12, true, 8, 21},   {14, true, 2, 2},   {15, true, 4, 48},  {16, true, 3, 50},  {17, false, 0, -1},
        {-1, false, 0, -1}, {18, false, 0, -1},
    };
    ship(200.0f, 500.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(horizontalSpawnByType(c.type, 2500.0f, 300.0f, 1), c.spawned);
        std::vector<HorizontalEnemy*> nodes = enemyOrder();
        EXPECT_EQ(nodes.size(), c.nodes);
        if (!nodes.empty()) {
            // The first node pushed: the body, the chain's tail bulb or the
            // mini-boss's tail (on the ground line).
            const HorizontalEnemy* main = nodes.back();
            EXPECT_EQ(slotOf(main), c.set);
            // The boss keeps heading 0 and comes at the x given (the stream
            // shifts it).
            EXPECT_EQ(nodes.front()->heading, c.type == 12 ? 0.0f : 180.0f);
            if (c.type == 12) {
                EXPECT_EQ(nodes.front()->x, 2500.0f);
            }
            // Types 14 and 15 ignore the y they are given and use their own heights.
            EXPECT_EQ(main->y, c.type == 14 ? 910.0f : c.type == 15 ? 812.5f : 300.0f);
        }
        enemiesHorizontalFree();
        SetUp();
    }
    // A line of light wasps: 1 + base + (0..8) of them, 120 apart.
    setHorizontalLevelBase(1);
    EXPECT_TRUE(horizontalSpawnByType(13, 2500.0f, 300.0f, 1));
    std::vector<HorizontalEnemy*> line = enemyOrder();
    EXPECT_GE(line.size(), 2u);
    EXPECT_LE(line.size(), 10u);
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(slotOf(line[i]), 7);
        EXPECT_FLOAT_EQ(line[line.size() - 1 - i]->x, 2500.0f + 120.0f * static_cast<float>(i));
    }
    // Put back by hand so that tests run later in the same process do not start with a base of 1.
    setHorizontalLevelBase(0);
}

} // namespace
