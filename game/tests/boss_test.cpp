/*
 * Drives the boss, its homing projectiles and a hit proxy through the real update and draw passes,
 * frame by frame at 1/60 s. The fixture fills every frame set slot with solid dummy frames, fixes
 * the random seed and keeps one ship still and alive, so the tests can expect exact patterns,
 * counts and positions. Much of the state is global (lists, dialogue triggers, boss count and
 * defeat flag), so it is set before each test and cleared after it. The tests follow the boss from
 * its spawn through its attack patterns to its removal, reading nodes by their place in the lists.
 */
#include "horizontal/boss.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"

#include "velko/core/sfmlmanager.h"

#include "horizontalclock.h"
#include "horizontalenemylists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace horizontal;

// Effects carry over between updates, so the tests compare this count with an earlier one instead
// of expecting a fixed number.
int effectCount()
{
    int count = 0;
    for (const Effect* effect = fxFirst(); effect != nullptr; effect = effect->next)
        ++count;
    return count;
}

// The eight nodes in draw order from the front: gun B, gun A, mouth, body,
// big fin, small fin, sacs, tail.
std::vector<HorizontalEnemy*> bossDrawnOrder(HorizontalEnemy* _body)
{
    std::vector<HorizontalEnemy*> chain;
    // The chain starts at the rearmost piece, the tail, although it is reached through the body's
    // drawEntry, and bossNext leads toward the front. Hence the reversal below.
    for (DrawEntry* entry = _body->drawEntry; entry != nullptr; entry = entry->bossNext)
        chain.push_back(entry->enemy);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The nodes of a list that belong to the boss, in the list's order.
std::vector<HorizontalEnemy*> bossEntriesIn(DrawEntry* _head, const std::vector<HorizontalEnemy*>& _boss)
{
    std::vector<HorizontalEnemy*> found;
    // Walking the list rather than _boss keeps the list's own order, so comparing the result with
    // the boss's pieces checks their order as well as their presence.
    for (HorizontalEnemy* enemy : drawOrder(_head))
        if (std::find(_boss.begin(), _boss.end(), enemy) != _boss.end())
            found.push_back(enemy);
    return found;
}

// The base for every test here: a clean level with one ship at (1500, 600) and a boss count of 1.
// The boss or projectile under test is spawned by the test itself.
class BossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
        setHorizontalDt(1.0f / 60.0f);
        // The code under test draws from std::rand, so a fixed seed makes each run repeat the same
        // choices.
        std::srand(5);
        // All bits are set, so every pixel of the 100 by 100 frames is solid and touches depend on
        // position alone. Each slot gets six such frames, so any set number an enemy asks for
        // exists.
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(100, 100)), 0xFF);
        for (int slot = 0; slot < kFrameSetSlots; ++slot)
            frameSets[slot] = frameSetFromMasks(0, std::vector<std::int32_t>(6, 100), std::vector<std::int32_t>(6, 100),
                                                std::vector<std::vector<std::uint8_t>>(6, mask));
        for (std::int16_t& trigger : horizontalDialogTriggers)
            trigger = 0;
        setStreamBossCount(1);
        setBossDefeated(0);
        player = playerHorizontalCreate(nullptr);
        player->playerNumber = 1;
        player->x = 1500.0f;
        player->y = 600.0f;
        player->energy = 6;
    }
    void TearDown() override
    {
        shotsHorizontalFree();
        enemiesHorizontalFree();
        playersHorizontalClear();
        setStreamBossCount(0);
        setBossDefeated(0);
        velko::SFMLManager::destroyInstance();
    }
    // A frame: update, then the draw passes that drop the entries of nodes
    // in removal. The ship stays put and alive: it blinks through every touch.
    void update()
    {
        // Refilled before every update, so the blinking never runs out during tests that last
        // thousands of frames.
        player->blinkTimer = 100.0f;
        player->energy = 6;
        enemiesUpdateAll();
        horizontal::enemiesDrawBack();
        horizontal::enemiesDraw();
    }
    HorizontalPlayer* player = nullptr;
};

TEST_F(BossTest, SpawnOrdersLinksAndChainsItsEightPieces)
{
    HorizontalEnemy* body = spawnBoss(-500.0f, 500.0f, 180.0f, 2);
    // Other tests pick pieces by their index in this order, for example the big fin as
    // enemyOrder()[2], so a change here breaks them too.
    const std::vector<HorizontalEnemy*> nodes = enemyOrder();
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[0], body);
    // body, mouth, big fin, small fin, tail, gun B, gun A, sacs.
    HorizontalEnemy* (*const expected[])(HorizontalEnemy*) = {bossUpdate,        bossMouthUpdate,   bossBigFinUpdate,
                                                               bossSmallFinUpdate, bossTailUpdate,    bossTopGunBUpdate,
                                                               bossTopGunAUpdate,  bossSacsUpdate};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->update, expected[i]) << i;
    HorizontalEnemy* mouth = nodes[1];
    HorizontalEnemy* bigFin = nodes[2];
    HorizontalEnemy* smallFin = nodes[3];
    HorizontalEnemy* tail = nodes[4];
    HorizontalEnemy* gunB = nodes[5];
    HorizontalEnemy* gunA = nodes[6];
    HorizontalEnemy* sacs = nodes[7];
    // The draw order differs from the node order: the guns and mouth come before the body, and the
    // fins, sacs and tail after it.
    EXPECT_EQ(drawOrder(), (std::vector<HorizontalEnemy*>{gunB, gunA, mouth, body, bigFin, smallFin, sacs, tail}));
    EXPECT_EQ(bossDrawnOrder(body), drawOrder());
    EXPECT_EQ(body->linkA, sacs);
    EXPECT_EQ(sacs->linkB, body);
    EXPECT_EQ(body->linkB, gunB);
    EXPECT_EQ(gunB->linkB, gunA);
    EXPECT_EQ(gunA->linkA, gunB);
    for (HorizontalEnemy* piece : {mouth, bigFin, smallFin, tail, gunB})
        EXPECT_EQ(piece->linkA, body);
    // Level 2 gives 2800 here, while the fin test at level 0 starts from 2000.
    EXPECT_EQ(body->health, 2800.0f);
    EXPECT_EQ(body->heading, 0.0f);
    EXPECT_EQ(body->state, 1u);
    EXPECT_EQ(body->target, player);
    EXPECT_EQ(bigFin->collides, 1);
    EXPECT_EQ(smallFin->collides, 1);
    EXPECT_EQ(horizontalDialogTriggers[0], 1);

    // The pieces take their places from the body on their first update.
    update();
    EXPECT_EQ(body->flipX, 1);
    // The boss heads right, so the tail trails 794 pixels to the left and the mouth leads by 332
    // to the right.
    EXPECT_FLOAT_EQ(tail->x, body->x - 794.0f);
    EXPECT_FLOAT_EQ(tail->y, body->y + 18.0f);
    EXPECT_FLOAT_EQ(mouth->x, body->x + 332.0f);
    EXPECT_FLOAT_EQ(gunA->y, body->y - 218.0f);
}

// aux[0] of the body holds the number of the current pattern. The test records each change and
// compares the whole sequence, checking draw lists, collisions, volleys and the projectile release
// along the way.
TEST_F(BossTest, PatternCycleAgainstAStillShip)
{
    HorizontalEnemy* body = spawnBoss(-500.0f, 500.0f, 180.0f, 0);
    const std::vector<HorizontalEnemy*> boss = bossDrawnOrder(body);
    const std::vector<int> expected = {0, 1, 2, 0, 1, 2, 0, 1, 4, 3, 8, 7, 9, 4, 3, 8, 6, 5, 4, 3, 8, 7};
    std::vector<int> seen = {static_cast<int>(body->aux[0])};
    std::vector<int> volleyFrames;
    bool released = false;
    float fireTimer = body->fireTimer;
    const float health = body->health;
    // The limit is 400 seconds of game time. A boss stuck in a pattern ends the loop, and the
    // sequence comparison then fails instead of the test hanging.
    for (int frame = 0; frame < 60 * 400 && seen.size() < expected.size(); ++frame) {
        const int before = static_cast<int>(body->aux[0]);
        update();
        const int now = static_cast<int>(body->aux[0]);
        if (now != before) {
            seen.push_back(now);
            SCOPED_TRACE(now);
            // The boss crosses the background in the back list, comes out
            // of it in the front list, its pieces in their order.
            const std::vector<HorizontalEnemy*> back = bossEntriesIn(enemyBackDrawList(), boss);
            const std::vector<HorizontalEnemy*> front = bossEntriesIn(enemyDrawList(), boss);
            // Pattern 3 is the background crossing: all eight pieces must be in the back list in
            // unchanged order and none in the front list, and the reverse in the other patterns.
            EXPECT_EQ(now == 3 ? back : front, boss);
            EXPECT_TRUE((now == 3 ? front : back).empty());
            EXPECT_EQ(body->scaleX, now == 3 ? 0.3f : 1.0f);
        }
        // The frame of the change itself is left out; only frames that both start and end in
        // pattern 3 are checked.
        if (now == 3 && before == 3) {
            // Nothing collides while it crosses the background.
            for (const HorizontalEnemy* piece : boss)
                EXPECT_EQ(piece->collides, 0);
        }
        // The fire timer counts down, so a rise during pattern 8 marks a volley.
        if (now == 8 && body->fireTimer > fireTimer) {
            volleyFrames.push_back(frame);
            // 54 fresh acid drops, 18 from each of the three mouths.
            std::vector<HorizontalEnemy*> nodes = enemyOrder();
            int fromMouth[3] = {};
            for (const HorizontalEnemy* node : nodes)
                for (int k = 0; k < 3; ++k) {
                    const float dx[] = {154.0f, 192.0f, 243.0f};
                    const float dy[] = {29.0f, 38.0f, 41.0f};
                    // The exact comparison is intended: only drops spawned in this update still
                    // sit on a mouth's offset, and those from earlier volleys have moved on.
                    if (node->x == body->x - dx[k] && node->y == body->y + dy[k])
                        ++fromMouth[k];
                }
            for (int count : fromMouth)
                EXPECT_EQ(count, 18);
        }
        fireTimer = body->fireTimer;
        // Trigger 4 marks the release of the projectiles. The flag limits this check to the first
        // frame that shows it, while the new entries are still next to the body.
        if (!released && horizontalDialogTriggers[4] == 1) {
            released = true;
            // Three projectiles right behind the body, then fifteen of the
            // fresh entries; none of them a piece of the boss.
            std::vector<HorizontalEnemy*> order = drawOrder();
            const auto at = std::find(order.begin(), order.end(), body);
            // The loop below reads up to 18 entries past the body, so the test stops here if the
            // list is too short.
            ASSERT_LT(at + 18, order.end());
            for (int i = 1; i <= 18; ++i) {
                EXPECT_EQ(std::find(boss.begin(), boss.end(), *(at + i)), boss.end()) << i;
                if (i <= 3) {
                    EXPECT_EQ((*(at + i))->update, bossProjectileUpdate) << i;
                }
            }
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(body->health, health) << "its own attacks do not hurt it";
    // Two rains: seven volley sets each, 1.6 s apart (96 frames).
    ASSERT_GE(volleyFrames.size(), 7u);
    // Seven volleys have six gaps between them. The loop stops there because the next gap would
    // reach into a later rain. One frame of tolerance allows for rounding in the timer.
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_NEAR(volleyFrames[i] - volleyFrames[i - 1], 96, 1) << i;
    EXPECT_TRUE(released);
    for (int trigger = 0; trigger < 5; ++trigger)
        EXPECT_EQ(horizontalDialogTriggers[trigger], 1) << trigger;
    // The last triggers stay unasked while the boss lives; the fin test sees 6 and 7 set after the
    // kill.
    for (int trigger = 5; trigger < 8; ++trigger)
        EXPECT_EQ(horizontalDialogTriggers[trigger], 0) << trigger;
}

TEST_F(BossTest, AFinHitShakesAndFlashesTheWholeBossAndScoresTheKillToItsShooter)
{
    HorizontalEnemy* body = spawnBoss(-500.0f, 500.0f, 180.0f, 0);
    update();
    HorizontalEnemy* bigFin = enemyOrder()[2];
    // The hit is written straight into the fin, as a shot would leave it. The body must then lose
    // exactly 10, from 2000 to 1990, and every piece must show the same shake and flash.
    bigFin->pendingDamage = 10.0f;
    bigFin->shakeX = 6.0f;
    bigFin->shakeY = -4.0f;
    bigFin->flashTimer = 0.25f;
    // This matches the playerNumber given in SetUp, which is how the score of 250 finds its ship.
    bigFin->lastHitBy = 1;
    update();
    update();
    EXPECT_EQ(body->health, 1990.0f);
    for (const HorizontalEnemy* node : bossDrawnOrder(body)) {
        EXPECT_EQ(node->shakeX, 6.0f);
        EXPECT_EQ(node->shakeY, -4.0f);
        EXPECT_EQ(node->flashTimer, 0.25f);
    }
    // A trigger already shown is not asked for again.
    horizontalDialogTriggers[1] = 2;
    update();
    EXPECT_EQ(horizontalDialogTriggers[1], 2);

    const int effects = effectCount();
    // More than the 1990 health left, so this one hit kills.
    bigFin->pendingDamage = 5000.0f;
    update();
    update();
    EXPECT_EQ(body->state, 3u);
    EXPECT_EQ(player->score, 250);
    EXPECT_EQ(effectCount(), effects + 1) << "the kill's explosion";
    update();
    EXPECT_EQ(effectCount(), effects + 2) << "exactly one more around the boss";
    EXPECT_EQ(horizontalDialogTriggers[6], 1);
    EXPECT_EQ(horizontalDialogTriggers[7], 1);
    // The boss still counts as present while it is dying. The count and the defeat flag change
    // only when the nodes leave the list, two updates further on.
    EXPECT_EQ(getStreamBossCount(), 1);
    update();
    EXPECT_EQ(enemyOrder().size(), 8u);
    EXPECT_EQ(isBossDefeated(), 0);
    update();
    EXPECT_TRUE(enemyOrder().empty()) << "gone three updates after the kill, pieces too";
    EXPECT_EQ(getStreamBossCount(), 0);
    EXPECT_EQ(isBossDefeated(), 1);
    EXPECT_EQ(enemyDrawList(), nullptr);
}

TEST_F(BossTest, EachDialogueTriggerIsAskedForOnceFromSpawnToDeath)
{
    // Each trigger asked for is shown at once (set to 2), as the dialogue
    // window does after its 200 frames; none may be asked for again.
    int asked[kDialogTriggerCount] = {};
    // Setting the trigger to 2 stands for the dialogue having been shown. Left at 1, it would be
    // counted again on every frame; a second request shows up as a 2 in asked.
    const auto acknowledge = [&asked] {
        for (int i = 0; i < kDialogTriggerCount; ++i)
            if (horizontalDialogTriggers[i] == 1) {
                ++asked[i];
                horizontalDialogTriggers[i] = 2;
            }
    };
    HorizontalEnemy* body = spawnBoss(-500.0f, 500.0f, 180.0f, 0);
    HorizontalEnemy* bigFin = enemyOrder()[2];
    acknowledge();
    // Three charges, both branches, the rain twice: 0 1 2 0 1 2 0 1 4 3 8 7 9 4 3 8 6 5 4 3 8.
    int changes = 0;
    // The first pattern is already running at the spawn, so 21 changes pass through 22 patterns.
    for (int frame = 0; frame < 60 * 400 && changes < 21; ++frame) {
        const float before = body->aux[0];
        update();
        acknowledge();
        changes += body->aux[0] != before ? 1 : 0;
    }
    ASSERT_EQ(changes, 21);
    // The pointer was taken at the spawn, many frames earlier; this confirms that it still belongs
    // to the big fin before damage is written to it.
    ASSERT_EQ(bigFin->update, bossBigFinUpdate);
    bigFin->pendingDamage = 5000.0f;
    // The kill takes two updates and the removal three more, so six leave one to spare. The loop
    // ends as soon as the boss is defeated.
    for (int i = 0; i < 6 && isBossDefeated() == 0; ++i) {
        update();
        acknowledge();
    }
    ASSERT_EQ(isBossDefeated(), 1);
    // Trigger 5 is the mini-boss's.
    const int expected[kDialogTriggerCount] = {1, 1, 1, 1, 1, 0, 1, 1};
    for (int i = 0; i < kDialogTriggerCount; ++i)
        EXPECT_EQ(asked[i], expected[i]) << i;
}

TEST_F(BossTest, ProjectilesHomeOnTheShipAndBurstOnIt)
{
    // Level 5 gives 2 health; the proxy test below relies on 1 at level 0.
    HorizontalEnemy* projectile = spawnBossProjectile(1000.0f, 200.0f, 45.0f, 5);
    EXPECT_EQ(projectile->health, 2.0f);
    EXPECT_EQ(projectile->state, 1u);
    float distance = 1e9f;
    bool closer = true;
    for (int i = 0; i < 600 && projectile->state == 1; ++i) {
        update();
        const float dx = player->x - projectile->x;
        const float dy = player->y - projectile->y;
        // The first 61 frames are not judged, which leaves the projectile time to turn. After that
        // its squared distance may grow by at most 1 per frame.
        if (i > 60)
            closer = closer && dx * dx + dy * dy <= distance + 1.0f;
        distance = dx * dx + dy * dy;
    }
    EXPECT_TRUE(closer);
    EXPECT_EQ(projectile->state, 3u) << "it burst on the ship";
    EXPECT_EQ(projectile->set, frameSets[72]);
    // Once removed, the node must not be read, so from here on the pointer only goes to listed().
    for (int i = 0; i < 600 && listed(projectile); ++i)
        update();
    EXPECT_FALSE(listed(projectile));
}

TEST_F(BossTest, AHitProxyPassesItsHitsAndFollowsItsOwner)
{
    HorizontalEnemy* owner = spawnBossProjectile(1000.0f, 200.0f, 45.0f, 0);
    HorizontalEnemy* proxy = enemyCreate();
    // The two values are the proxy's offset from its owner: 30 to the right and 20 up.
    proxy->aux = new float[2]{30.0f, -20.0f};
    proxy->auxCount = 2;
    proxy->linkA = owner;
    proxy->update = enemyHitProxyUpdate;
    // Half of the owner's single health point, so the owner survives the hit and its remaining
    // health can be checked.
    proxy->pendingDamage = 0.5f;
    proxy->shakeX = 8.0f;
    // Saved before the update because the owner moves after the proxy in the same frame: the proxy
    // ends up at the owner's old position plus its offset.
    const float ownerX = owner->x;
    const float ownerY = owner->y;
    // The proxy, pushed later, runs before its owner in the same frame.
    update();
    EXPECT_EQ(owner->health, 0.5f);
    // The owner takes over the full shake of 8, while the proxy's own value has already dropped.
    EXPECT_EQ(owner->shakeX, 8.0f);
    EXPECT_LT(proxy->shakeX, 8.0f);
    EXPECT_EQ(proxy->x, ownerX + 30.0f);
    EXPECT_EQ(proxy->y, ownerY - 20.0f);
    EXPECT_EQ(proxy->collides, owner->collides);
}

} // namespace
