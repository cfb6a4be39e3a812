/*
 * Drives the enemy list of the horizontal levels with a small test enemy kind and checks what
 * happens to a node from spawn to removal. New nodes go to the head of one global list, and
 * enemiesUpdateAll calls the nodes' update functions, which return the node to visit next. A
 * killed node goes from state 0 to 3, dying, and then to 4, removal, where the draw pass drops its
 * draw entry before the node is freed. Node reuse, culling, wave groups and the draw lists are
 * tested on the same global state, which the fixture sets up and clears around each test.
 */
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"

#include "frontend/rumble.h"
#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"
#include "horizontaltestenemy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kTestSet = 45;
int g_deathCalls = 0;
std::vector<std::tuple<int, int, int>> g_drops;

bool listed(const HorizontalEnemy* _enemy)
{
    // Only addresses are compared, so the question can also be asked about a node that has been
    // removed.
    for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        if (node == _enemy)
            return true;
    return false;
}

std::vector<HorizontalEnemy*> drawOrder(DrawEntry* _head)
{
    std::vector<HorizontalEnemy*> order;
    for (DrawEntry* entry = _head; entry != nullptr; entry = entry->next) {
        if (entry->next != nullptr) {
            // The back link is checked along with the order, because an insert or a removal can
            // leave next right and previous wrong.
            EXPECT_EQ(entry->next->previous, entry);
        }
        order.push_back(entry->enemy);
    }
    return order;
}

// The test kind: aux[0] counts its updates, aux[1] set makes its touch
// self-destroying; it moves by its velocity, dies at once and goes.
HorizontalEnemy* testKindUpdate(HorizontalEnemy* _enemy)
{
    _enemy->aux[0] += 1.0f;
    // A node that is leaving may be gone when the call returns, so the node to visit next comes
    // from this variable and not from _enemy.
    HorizontalEnemy* next = nullptr;
    if (testEnemyLeaving(_enemy, next))
        return next;
    _enemy->x += _enemy->vx * getHorizontalDt();
    // Culling comes before touch and damage, so a node that leaves the view neither hurts a ship
    // nor scores in that update.
    if (enemyCullOffscreen(_enemy))
        return _enemy->next;
    // The touch has to come before the damage: a self-destroying touch only adds to pendingDamage,
    // and enemyApplyDamage then kills the node in the same update.
    enemyTouchPlayers(_enemy, _enemy->aux[1] != 0.0f);
    enemyApplyDamage(_enemy);
    return _enemy->next;
}

HorizontalEnemy* spawnTestKind(float _x, float _y, int _score = 10, bool _inGroup = true)
{
    HorizontalEnemy* enemy = testEnemySpawn(frameSets[kTestSet], _x, _y, _score, testKindUpdate, [] { ++g_deathCalls; });
    enemy->inGroup = _inGroup ? 1 : 0;
    return enemy;
}

// Spawns one test-kind node in its first update.
HorizontalEnemy* spawnerUpdate(HorizontalEnemy* _enemy)
{
    if (_enemy->linkA == nullptr)
        _enemy->linkA = spawnTestKind(500.0f, 500.0f);
    return _enemy->next;
}

class HorizontalEnemiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(40, 40)), 0xFF);
        frameSets[kTestSet] = frameSetFromMasks(0, {40}, {40}, {mask});
        frameSets[6] = frameSetFromMasks(0, {40, 40}, {40, 40}, {mask, mask});
        g_deathCalls = 0;
        g_drops.clear();
        enemyGroupSetPowerUpDrop([](int _x, int _y, int _type) { g_drops.emplace_back(_x, _y, _type); });
    }
    void TearDown() override
    {
        enemiesHorizontalFree();
        playersHorizontalClear();
        enemyGroupSetPowerUpDrop(nullptr);
        velko::SFMLManager::destroyInstance();
    }
    static HorizontalPlayer* ship(int _number, float _x, float _y)
    {
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->playerNumber = _number;
        player->x = _x;
        player->y = _y;
        player->energy = 6;
        return player;
    }
};

TEST_F(HorizontalEnemiesTest, ANodeSpawnedDuringTheUpdateWaitsForTheNextFrame)
{
    HorizontalEnemy* spawner = enemyCreate();
    spawner->update = spawnerUpdate;
    enemiesUpdateAll();
    HorizontalEnemy* child = spawner->linkA;
    ASSERT_NE(child, nullptr);
    // The child is pushed at the head, behind a walk that has already reached the spawner, so the
    // same pass cannot meet it.
    EXPECT_EQ(enemyListFirst(), child);
    EXPECT_EQ(child->aux[0], 0.0f);
    enemiesUpdateAll();
    EXPECT_EQ(child->aux[0], 1.0f);
}

TEST_F(HorizontalEnemiesTest, RemovalsInAnyOrderKeepTheRestOfTheListInOrder)
{
    // Five nodes, pushed 0 to 4 (the list reads 4 3 2 1 0); each case removes
    // some by their push index and expects the rest, newest first.
    struct Case {
        std::vector<int> removed;
        std::vector<int> left;
    };
    // The cases take out the head, the tail, the middle, neighbours and the whole list in several
    // orders, since the links to mend differ between them.
    const Case cases[] = {
        {{4}, {3, 2, 1, 0}},          {{0}, {4, 3, 2, 1}},          {{2}, {4, 3, 1, 0}},
        {{3, 1}, {4, 2, 0}},          {{1, 3, 0, 4}, {2}},          {{4, 3, 2, 1, 0}, {}},
        {{0, 1, 2, 3, 4}, {}},        {{2, 4, 0, 3, 1}, {}},        {{3, 2}, {4, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<HorizontalEnemy*> nodes;
        for (int i = 0; i < 5; ++i)
            nodes.push_back(enemyCreate());
        for (int i : c.removed)
            enemyRemove(nodes[static_cast<std::size_t>(i)]);
        std::vector<HorizontalEnemy*> expected;
        for (int i : c.left)
            expected.push_back(nodes[static_cast<std::size_t>(i)]);
        std::vector<HorizontalEnemy*> order;
        for (HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
            order.push_back(node);
        EXPECT_EQ(order, expected) << ::testing::PrintToString(c.removed);
        // A node pushed afterwards leads the rest, and the rest still go one by one.
        HorizontalEnemy* newest = enemyCreate();
        EXPECT_EQ(enemyListFirst(), newest);
        for (HorizontalEnemy* node : expected)
            enemyRemove(node);
        EXPECT_EQ(enemyListFirst(), newest);
        EXPECT_EQ(newest->next, nullptr);
        enemyRemove(newest);
        EXPECT_EQ(enemyListFirst(), nullptr);
    }
}

TEST_F(HorizontalEnemiesTest, FreedNodesAreMadeAgainLowestAddressFirst)
{
    // Removed in a scattered order, a bomb's worth of nodes comes back in
    // address order, so that the list made from them walks memory in order.
    // Slots never handed out yet may come in between, wherever the
    // allocator put their block, but never a node still in use.
    std::vector<HorizontalEnemy*> nodes;
    for (int i = 0; i < 300; ++i)
        nodes.push_back(enemyCreate());
    std::set<HorizontalEnemy*> freed;
    for (int i = 0; i < 300; ++i) {
        // 7 and 300 share no factor, so i * 7 % 300 visits each index once, out of order: i = 45
        // gives 315 % 300 = 15. Using only multiples of 3 for i frees 100 nodes, those at 0, 21,
        // 42 and so on.
        HorizontalEnemy* node = nodes[static_cast<std::size_t>(i * 7 % 300)];
        if (i % 3 != 0)
            continue;
        freed.insert(node);
        enemyRemove(node);
    }
    const std::set<HorizontalEnemy*> inUse = [&] {
        std::set<HorizontalEnemy*> live(nodes.begin(), nodes.end());
        for (HorizontalEnemy* node : freed)
            live.erase(node);
        return live;
    }();
    std::set<HorizontalEnemy*> waiting = freed;
    HorizontalEnemy* previous = nullptr;
    for (int made = 0; !waiting.empty() && made < 300; ++made) {
        HorizontalEnemy* node = enemyCreate();
        // std::less gives a total order even for pointers into different blocks, which a plain <
        // does not promise.
        EXPECT_TRUE(previous == nullptr || std::less<HorizontalEnemy*>()(previous, node));
        EXPECT_FALSE(inUse.contains(node));
        EXPECT_EQ(node->health, 0.0f);
        // Every freed node below it came back already.
        EXPECT_TRUE(waiting.empty() || !std::less<HorizontalEnemy*>()(*waiting.begin(), node));
        waiting.erase(node);
        previous = node;
    }
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(enemyCreate()) % alignof(HorizontalEnemy), 0u);
}

TEST_F(HorizontalEnemiesTest, NodesMadeInBulkSpreadTheirFirstLinesOverTheCacheSets)
{
    // Nodes are four cache lines long: had every node the same place in its
    // block, the walk's lines would all fall in a quarter of the cache sets
    // and miss long before the cache is full.
    std::array<int, 4> lines{};
    // The address divided by 64 is the cache line number, and its remainder by 4 picks the
    // counter: nodes at 0 and 256 fall in counter 0, one at 320 in counter 1. An even spread of
    // 2500 nodes gives 625 each, so 400 leaves room for some unevenness.
    for (int i = 0; i < 2500; ++i)
        ++lines[reinterpret_cast<std::uintptr_t>(enemyCreate()) / 64 % 4];
    for (int count : lines)
        EXPECT_GE(count, 400) << ::testing::PrintToString(lines);
}

TEST_F(HorizontalEnemiesTest, ANodeMadeAfterRemovalsStartsZeroFilled)
{
    // Used nodes go; the nodes made next read as new ones.
    for (int round = 0; round < 3; ++round) {
        HorizontalEnemy* used = enemyCreate();
        enemyAuxAlloc(used, 4)[0] = 3.0f;
        used->health = 7.0f;
        used->state = 3;
        used->timer = -2.0f;
        used->collides = 1;
        used->lastHitBy = 2;
        used->scoreValue = 50;
        used->update = testKindUpdate;
        enemyLink(used, enemyCreate());
        // The linked node is reached through used, so it has to be removed first.
        enemyRemove(used->linkB);
        enemyRemove(used);
    }
    const HorizontalEnemy zero{};
    HorizontalEnemy* created = enemyCreate();
    // enemyNodeMake fills in place, heading and health, and enemyPush then puts the node in the
    // list. The fields compared in the loop have to be zero just as after enemyCreate.
    HorizontalEnemy* made = enemyNodeMake(kTestSet, 10.0f, 20.0f, 90.0f, 5.0f);
    enemyPush(made);
    for (const HorizontalEnemy* node : {created, made}) {
        EXPECT_EQ(node->state, zero.state);
        EXPECT_EQ(node->timer, zero.timer);
        EXPECT_EQ(node->collides, zero.collides);
        EXPECT_EQ(node->lastHitBy, zero.lastHitBy);
        EXPECT_EQ(node->scoreValue, zero.scoreValue);
        EXPECT_EQ(node->aux, nullptr);
        EXPECT_EQ(node->auxCount, 0);
        EXPECT_EQ(node->update, nullptr);
        EXPECT_EQ(node->linkA, nullptr);
        EXPECT_EQ(node->linkB, nullptr);
        EXPECT_EQ(node->group, nullptr);
    }
    EXPECT_EQ(created->health, 0.0f);
    EXPECT_EQ(made->health, 5.0f);
    EXPECT_EQ(made->x, 10.0f);
    EXPECT_EQ(made->heading, 90.0f);
    EXPECT_EQ(enemyListFirst(), made);
    EXPECT_EQ(made->next, created);
    EXPECT_EQ(created->next, nullptr);
}

TEST_F(HorizontalEnemiesTest, ARemovedNodeLosesItsDrawEntryFirstAndGoesTwoUpdatesLater)
{
    HorizontalEnemy* enemy = spawnTestKind(700.0f, 400.0f);
    enemy->pendingDamage = 50.0f;
    enemiesUpdateAll(); // killed: dying
    EXPECT_EQ(enemy->state, 3u);
    EXPECT_EQ(enemy->collides, 0);
    enemiesUpdateAll(); // removal state
    EXPECT_EQ(enemy->state, 4u);
    EXPECT_EQ(drawOrder(enemyDrawList()).size(), 1u);
    // The draw entry points at the node, so it has to go first: this draw pass drops it, the next
    // update still keeps the node, and the one after that removes it.
    horizontal::enemiesDraw();
    EXPECT_TRUE(drawOrder(enemyDrawList()).empty()) << "the draw pass drops the entry it sees in state 4";
    enemiesUpdateAll();
    EXPECT_TRUE(listed(enemy));
    horizontal::enemiesDraw();
    enemiesUpdateAll();
    EXPECT_FALSE(listed(enemy));
}

TEST_F(HorizontalEnemiesTest, DeathScoresTheKillingPlayerOnceAndShowsItsDeath)
{
    HorizontalPlayer* two = ship(2, 100.0f, 620.0f);
    HorizontalPlayer* one = ship(1, 100.0f, 420.0f);
    HorizontalEnemy* exploding = spawnTestKind(900.0f, 300.0f, 40);
    // lastHitBy holds a player number, not a position in the player list, and 0 means that no
    // player hit the node.
    exploding->lastHitBy = 2;
    enemyKill(exploding);
    EXPECT_EQ(two->score, 40);
    EXPECT_EQ(one->score, 0);
    // The payment clears scoreValue, so the second kill adds 0 points, although the death callback
    // runs again.
    EXPECT_EQ(exploding->scoreValue, 0);
    enemyKill(exploding);
    EXPECT_EQ(two->score, 40) << "scored once";
    EXPECT_EQ(g_deathCalls, 2);
    ASSERT_NE(fxFirst(), nullptr) << "no death set: an explosion";
    EXPECT_EQ(fxFirst()->x, 900.0);
    const Effect* explosion = fxFirst();

    HorizontalEnemy* animated = spawnTestKind(900.0f, 600.0f, 40);
    animated->deathSet = 6;
    // Frame 3 does not exist in slot 6, which has two frames, so the kill has to start the death
    // set at frame 0.
    animated->frame = 3;
    enemyKill(animated);
    EXPECT_EQ(animated->set, frameSets[6]);
    EXPECT_EQ(animated->frame, 0);
    EXPECT_FLOAT_EQ(animated->animTimer, 0.05f);
    EXPECT_EQ(fxFirst(), explosion) << "a death set plays instead of an explosion";
    EXPECT_EQ(one->score + two->score, 40) << "nobody hit it";
}

TEST_F(HorizontalEnemiesTest, NodesFarOffAndMovingAwayAreCulledWithoutScore)
{
    HorizontalPlayer* one = ship(1, 100.0f, 420.0f);
    struct Case {
        float x, y, heading;
        bool culled;
    };
    // The view's centre is 960, 540: x = 3000 is 2040 px away and beyond the 1920 limit, while
    // 2800 is only 1840 away. Distance alone is not enough, as the heading must also point away,
    // with 0 to the right and 270 up.
    const Case cases[] = {
        {3000.0f, 540.0f, 0.0f, true},    // right of the view, going right
        {3000.0f, 540.0f, 180.0f, false}, // coming back
        {2800.0f, 540.0f, 0.0f, false},   // within 1920 px of the centre
        {960.0f, -1500.0f, 270.0f, true}, // above, going up
    };
    for (const Case& c : cases) {
        HorizontalEnemy enemy{};
        enemy.x = c.x;
        enemy.y = c.y;
        enemy.heading = c.heading;
        enemy.collides = 1;
        EXPECT_EQ(enemyCullOffscreen(&enemy), c.culled) << c.x << ',' << c.y;
        EXPECT_EQ(enemy.state == 4, c.culled);
        EXPECT_EQ(enemy.collides == 0, c.culled);
    }
    HorizontalEnemy* enemy = spawnTestKind(3000.0f, 540.0f, 50);
    enemy->lastHitBy = 1;
    // The node was spawned before the wave began, so the wave stays empty and makes no group,
    // although the node's inGroup is set.
    enemyWaveBegin();
    enemyWaveEnd(2);
    enemyWaveBegin();
    enemyWaveEnd(2);
    EXPECT_EQ(enemyGroupsFirst(), nullptr) << "nothing spawned since the wave began";
    enemiesUpdateAll();
    EXPECT_EQ(enemy->state, 4u);
    EXPECT_EQ(one->score, 0);
}

TEST_F(HorizontalEnemiesTest, ContactsCostOneEnergyAndSelfDestroyEvenOnABlinkingShip)
{
    HorizontalPlayer* one = ship(1, 600.0f, 400.0f);
    HorizontalEnemy* first = spawnTestKind(605.0f, 400.0f);
    HorizontalEnemy* second = spawnTestKind(595.0f, 405.0f);
    // The walk starts at the newest node, so second touches the ship before first does. Neither
    // node is self-destroying, so both stay in state 0.
    enemiesUpdateAll();
    EXPECT_EQ(one->energy, 5) << "the first touch starts the blink that protects from the second";
    EXPECT_GT(one->blinkTimer, 0.0f);
    EXPECT_EQ(first->state, 0u);
    EXPECT_EQ(second->state, 0u);

    HorizontalEnemy* kamikaze = spawnTestKind(600.0f, 395.0f, 10, false);
    kamikaze->aux[1] = 1.0f;
    enemiesUpdateAll();
    EXPECT_EQ(kamikaze->state, 3u) << "destroyed by its own touch";
    EXPECT_EQ(one->energy, 5) << "the blinking ship loses nothing";
    // A death by its own touch pays no score, although the node is worth 10.
    EXPECT_EQ(one->score, 0);

    // No contact while the node does not collide, or with a ship already down.
    HorizontalEnemy ghost{};
    ghost.set = frameSets[kTestSet];
    ghost.x = 600.0f;
    ghost.y = 400.0f;
    // The blink is cleared so that only the missing collides flag, and after it the empty energy,
    // can explain the lack of contact.
    one->blinkTimer = 0.0f;
    enemyTouchPlayers(&ghost, true);
    EXPECT_EQ(ghost.pendingDamage, 0.0f);
    ghost.collides = 1;
    one->energy = 0;
    enemyTouchPlayers(&ghost, true);
    EXPECT_EQ(ghost.pendingDamage, 0.0f);
    one->energy = 6;
    EXPECT_TRUE(enemyTouchFirstPlayer(&ghost, true));
    EXPECT_EQ(ghost.pendingDamage, 100000.0f);
    EXPECT_EQ(one->energy, 5);
}

TEST_F(HorizontalEnemiesTest, WaveGroupsPayOnlyWhenEveryMemberWasKilled)
{
    enum Fate { Killed, Culled };
    struct Case {
        const char* name;
        std::vector<Fate> fates;
        bool pays;
    };
    const Case cases[] = {
        {"all killed", {Killed, Killed, Killed}, true},
        {"one culled", {Killed, Culled, Killed}, false},
        {"all culled", {Culled, Culled, Culled}, false},
    };
    for (const Case& c : cases) {
        HorizontalPlayer* two = ship(2, 100.0f, 620.0f);
        HorizontalPlayer* one = ship(1, 100.0f, 420.0f);
        enemyWaveBegin();
        std::vector<HorizontalEnemy*> members;
        for (std::size_t i = 0; i < c.fates.size(); ++i)
            members.push_back(spawnTestKind(800.0f + 100.0f * static_cast<float>(i), 300.5f, 25));
        // This node is outside the group, so neither its presence nor its 100 points may change
        // the count of 3 or the bonus.
        spawnTestKind(1500.0f, 800.0f, 100, false);
        enemyWaveEnd(3);
        ASSERT_NE(enemyGroupsFirst(), nullptr) << c.name;
        EXPECT_EQ(enemyGroupsFirst()->count, 3) << c.name;
        // The half is cut to whole points for each member: 25 / 2 gives 12, and 3 * 12 = 36, not
        // the 37 that 75 / 2 would give.
        EXPECT_EQ(enemyGroupsFirst()->bonus, 36) << c.name << ": three halves of 25";
        EXPECT_EQ(enemyGroupsFirst()->members[0], members.back()) << "newest first";
        // Killed one frame apart, the last-killed member has the greatest timer.
        for (std::size_t i = 0; i < members.size(); ++i) {
            // A member is written to only before its own kill or cull, as the ones handled in
            // earlier rounds may already be gone.
            if (c.fates[i] == Killed) {
                members[i]->pendingDamage = 100.0f;
                members[i]->lastHitBy = 1;
            } else {
                members[i]->x = 4000.0f;
            }
            enemiesUpdateAll();
        }
        for (int i = 0; i < 4; ++i)
            enemiesUpdateAll();
        EXPECT_EQ(enemyGroupsFirst(), nullptr) << c.name;
        int killedScore = 0;
        for (Fate fate : c.fates)
            killedScore += fate == Killed ? 25 : 0;
        // With all killed, player one has 75 + 36 = 111 and player two 36. With one culled, they
        // have 50 and 0.
        EXPECT_EQ(one->score, killedScore + (c.pays ? 36 : 0)) << c.name;
        EXPECT_EQ(two->score, c.pays ? 36 : 0) << c.name << ": the bonus goes to every player";
        if (c.pays) {
            ASSERT_EQ(g_drops.size(), 1u) << c.name;
            // The members stand at x = 800, 900 and 1000 and die in that order, so the drop is at
            // 1000, with y cut from 300.5 to 300. The last 3 is the type given to enemyWaveEnd.
            EXPECT_EQ(g_drops[0], std::make_tuple(1000, 300, 3)) << "at the last-killed member, whole pixels";
        } else {
            EXPECT_TRUE(g_drops.empty()) << c.name;
        }
        enemiesHorizontalFree();
        playersHorizontalClear();
        frameSets[kTestSet] = frameSetFromMasks(0, {40}, {40}, {std::vector<std::uint8_t>(201, 0xFF)});
        g_drops.clear();
    }
}

TEST_F(HorizontalEnemiesTest, DrawListsInsertMoveAndRemove)
{
    HorizontalEnemy a{}, b{}, c{}, d{}, e{};
    DrawEntry*& front = enemyDrawList();
    DrawEntry*& back = enemyBackDrawList();
    drawListInsertAt(&a, 3);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&a})) << "an empty list takes it at its head";
    drawListInsertAt(&b, 3);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&b, &a})) << "a one-entry list too";
    drawListInsertAt(&c, 0);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&c, &b, &a}));
    // Index 1 means after entry 1, so d goes behind b in c, b, a. Index 0 is the head itself, and
    // a list of one entry also takes the new one at its head, even with index 3.
    drawListInsertAt(&d, 1);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&c, &b, &d, &a}));
    drawListInsertAt(&e, 9);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&c, &b, &d, &a, &e})) << "stops at the last entry";

    HorizontalEnemy f{};
    listPush(&f, back);
    listPush(&a, back);
    // Node a now has an entry in both lists. Only the one in back moves, so front ends up with two
    // entries for the same node.
    drawListMoveAfter(&a, &c, back, front);
    EXPECT_EQ(drawOrder(back), (std::vector<HorizontalEnemy*>{&f}));
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&c, &a, &b, &d, &a, &e}));
    drawListMoveAfter(&c, &e, front, front);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&a, &b, &d, &a, &e, &c}));
    // drawListRemove returns the entry after the removed one: removing b gives d, and removing the
    // head a gives the new head, which is d again.
    EXPECT_EQ(drawListRemove(front->next, front)->enemy, &d);
    EXPECT_EQ(drawListRemove(front, front)->enemy, &d);
    EXPECT_EQ(drawOrder(front), (std::vector<HorizontalEnemy*>{&d, &a, &e, &c}));
    // The entries point at locals of this test, so both lists are emptied before those go out of
    // scope and TearDown runs.
    while (front != nullptr)
        drawListRemove(front, front);
    drawListRemove(back, back);
}

TEST_F(HorizontalEnemiesTest, BlinkOverlayMirrorsItsNodeWhileItShakes)
{
    HorizontalEnemy* body = spawnTestKind(700.0f, 300.0f);
    HorizontalEnemy* overlay = enemyCreate();
    overlay->linkA = body;
    overlay->update = enemyBlinkOverlayUpdate;
    setHorizontalDt(0.03f);
    enemyBlinkOverlayUpdate(overlay);
    EXPECT_EQ(overlay->x, -1000.0f) << "parked while its node is still";
    // Only the overlay is updated in the loop, so the body's shakeX and place stay fixed and the
    // blink is timed by the overlay's own updates.
    body->shakeX = 8.0f;
    body->heading = 30.0f;
    std::vector<bool> shown;
    for (int i = 0; i < 7; ++i) {
        enemyBlinkOverlayUpdate(overlay);
        shown.push_back(overlay->x == 700.0f && overlay->heading == 30.0f);
    }
    // 0.97, 0.94, 0.91, 0.88, 0.85, 0.82, 0.79 s left: shown when the tenths are odd.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false, true}));
    // The overlay reads its node through linkA, so it has to leave along with that node.
    body->state = 4;
    enemyBlinkOverlayUpdate(overlay);
    EXPECT_EQ(overlay->state, 4u);
}

} // namespace
