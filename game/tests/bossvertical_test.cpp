/*
 * Plays the vertical boss fight frame by frame and checks the order of its phases, its movement,
 * pustules, adds and laser. The tests share the one record behind bossRecord(): bossTrigger or
 * bossStart sets a fight up, updates carry it on, and loops call bossFree before the next round.
 * To reach a distant phase quickly, the tests write steps, timers or hit points straight into the
 * record and let the next update react. Pustules and adds are linked lists that the boss code
 * changes, so a pointer to an entry must not be used after the update or hit that removes it.
 */
#include "frontend/gamemode.h"
#include "frontend/optionsfile.h"
#include "vertical/bossvertical.h"
#include "vertical/playercombat.h"
#include "vertical/playervertical.h"

#include "verticalfighttest.h"
#include "velko_c/windowmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The phases in which shots near the boss are absorbed.
bool shieldedPhase(BossStep _step)
{
    // A step is a function the boss calls, not an enumerator, so it cannot label a switch case;
    // the table is searched by comparison instead.
    struct Phase {
        BossStep step;
        bool shielded;
    };
    const Phase phases[] = {
        {bossDive, true},  {bossDescend, false}, {bossSway1, false}, {bossSway2, false},    {bossSway3, false},
        {bossRise, false}, {bossLaser, true},    {bossReturn, true}, {bossDeathMove, true},
    };
    for (const Phase& phase : phases)
        if (phase.step == _step)
            return phase.shielded;
    // This records a failure but lets the test go on, so a new phase needs a row here even when it
    // has no shield.
    ADD_FAILURE() << "a phase out of the table";
    return false;
}

// Helpers that advance the fight and walk its two lists. They are static because the boss state
// lives outside the fixture.
class BossTest : public VerticalFightTest {
protected:
    static void update() { frame([] { bossUpdate(); }); }

    // Gives false when the limit runs out first, so a fight that gets stuck fails an assertion
    // instead of hanging the test.
    static bool runUntil(BossStep _step, int _limit = 3000)
    {
        return framesUntil([] { bossUpdate(); }, [_step] { return bossRecord().step == _step; }, _limit);
    }

    // Walks the list itself rather than trusting boss.pustuleCount, so that the two can be checked
    // against each other.
    static int pustules()
    {
        int count = 0;
        for (Pustule* pustule = bossPustulesFirst(); pustule != nullptr; pustule = pustule->next)
            ++count;
        return count;
    }

    static int adds()
    {
        int count = 0;
        for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
            ++count;
        return count;
    }

    // Only empties the hit points; the entries stay listed until the next boss update removes
    // them. No shot is involved, so no points for single pustules enter the score.
    static void killPustules()
    {
        for (Pustule* pustule = bossPustulesFirst(); pustule != nullptr; pustule = pustule->next)
            pustule->hp = 0;
    }

    // Finds a seed whose first number has the wanted parity. The search itself uses up that
    // number, so the caller must seed again with the result just before the draw it wants to
    // control.
    static unsigned seedGiving(int _parity)
    {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % 2 == _parity)
                return seed;
        }
    }
};

TEST_F(BossTest, ThreeWavesWithTheirDialoguesPointsAndShieldsThenTheVideoOnlyInTheStory)
{
    // Each game mode is paired with the value the video flag must have once the boss is dead.
    struct Case {
        std::uint8_t mode;
        std::uint8_t video;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        setGameMode(c.mode);
        setPlayers(1);
        dialogVerticalFree();
        dialogVerticalLoad();
        bossTrigger();
        ASSERT_TRUE(bossIsActive());
        ASSERT_EQ(pustules(), 12);
        Boss& boss = bossRecord();
        EXPECT_EQ(boss.step, bossDive);
        EXPECT_EQ(boss.y, -540.0);
        // Starting with the current step keeps back() valid and makes the dive the first entry of
        // the history.
        std::vector<BossStep> phases = {boss.step};
        int sway3 = 0;
        const unsigned laserSeed = seedGiving(0);
        bool done = false;
        for (int i = 0; i < 20000 && !done; ++i) {
            // The coin of the first third-wave sway falls on the laser:
            // only the coin asks the generator in that frame.
            if (boss.step == bossSway3 && sway3 == 1 && boss.timer <= kDt) {
                // An add that fires in this frame could take the number meant for the coin, so the
                // shots are put off far beyond it.
                for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
                    add->shotTimer = 100.0;
                std::srand(laserSeed);
            }
            // The laser waits for its charge animation, which bossUpdate alone does not advance,
            // so the test steps it by hand.
            if (bossChargeSprite() != nullptr)
                spriteUpdateAnimation(bossChargeSprite());
            update();
            // With a video, the raised flag marks the end. Without one, the end is a defeated boss
            // whose pustule count has gone to -1.
            done = c.video == 1 ? bossVideoPlayingFlag() == 1 : boss.pustuleCount == -1 && bossIsDefeated();
            // What follows runs once per change of phase, in the frame where the new step first
            // shows.
            if (boss.step == phases.back())
                continue;
            phases.push_back(boss.step);
            EXPECT_EQ(boss.shielded, shieldedPhase(boss.step));
            if (boss.step == bossDescend && phases.size() == 2) {
                EXPECT_EQ(dialogVertical(3).active, 1);
            }
            // Killing the first wave here is what sends the boss into bossReturn, the next phase
            // expected.
            if (boss.step == bossSway1) {
                EXPECT_EQ(adds(), 32);
                killPustules();
            }
            // Shortens the sway so that it soon times out into the rise; its pustules are still
            // alive at that point.
            if (boss.step == bossSway2)
                boss.timer = 1.0;
            if (boss.step == bossRise) {
                EXPECT_EQ(dialogVertical(4).active, 1);
                // The wave falls during the rise: back to the top at once.
                killPustules();
            }
            if (boss.step == bossSway3 && ++sway3 == 1)
                boss.timer = 1.0;
            // The second visit comes after the laser. Losing the last wave here leads to the death
            // move.
            if (boss.step == bossSway3 && sway3 == 2)
                killPustules();
            if (boss.step == bossLaser) {
                EXPECT_EQ(dialogVertical(5).active, 1);
            }
            // These are the later descents, entries 5, 9 and 12 of the history. The first two
            // bring a new wave, while the third follows the laser with the wave untouched, so 12
            // is right for each.
            if (boss.step == bossDescend && phases.size() > 3) {
                EXPECT_EQ(pustules(), 12);
            }
        }
        ASSERT_TRUE(done);
        const std::vector<BossStep> expected = {bossDive,   bossDescend, bossSway1,  bossReturn,   bossDescend,
                                                bossSway2,  bossRise,    bossReturn, bossDescend,  bossSway3,
                                                bossLaser,  bossDescend, bossSway3,  bossDeathMove};
        EXPECT_EQ(phases, expected);
        // 100 a wave, 150 more for the last one, 100 at the death position.
        EXPECT_EQ(verticalPlayersFirst()->score, 550U);
        EXPECT_NEAR(boss.x, 960.0, 3.0);
        EXPECT_NEAR(boss.y, 500.0, 3.0);
        EXPECT_EQ(bossVideoPlayingFlag(), c.video);
        // The death position holds: no more points, no second video start.
        update();
        EXPECT_EQ(verticalPlayersFirst()->score, 550U);
        // Cleared by hand because the next mode expects to find 0 at its end.
        bossVideoPlayingFlag() = 0;
        bossFree();
        EXPECT_FALSE(bossIsActive());
        EXPECT_EQ(pustules(), 0);
        EXPECT_EQ(adds(), 0);
    }
}

// A slower frame rate means a longer stride per frame, which could step over the target again and
// again. Each move must still notice its arrival.
TEST_F(BossTest, EveryMoveTowardAPointEndsAtTwentyThirtyAndSixtyFramesASecond)
{
    struct Case {
        BossStep step;
        double fromX;
        double fromY;
    };
    // The x values 1547 and 373 are 960 + 587 and 960 - 587, the two ends of the two-player sway,
    // so those moves start as far to the side as a sway can leave the boss.
    const std::vector<Case> cases = {
        {bossDescend, 960.0, 1080.0}, {bossDescend, 1500.0, -250.0}, {bossReturn, 1547.0, 300.0},
        {bossReturn, 960.0, 1080.0},  {bossDeathMove, 1547.0, 300.0}, {bossDeathMove, 373.0, 300.0},
    };
    for (float fps : {20.0f, 30.0f, 60.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << fps << " fps from " << c.fromX << "," << c.fromY);
            bossStart();
            Boss& boss = bossRecord();
            boss.step = c.step;
            // The step is set by hand, so its successors must be too. Neither is a move under
            // test, so an arrival shows as a change of step.
            boss.nextStep = bossSway1;
            boss.afterStep = bossSway2;
            boss.x = c.fromX;
            boss.y = c.fromY;
            const BossStep step = c.step;
            // Calls the step directly, leaving out the rest of bossUpdate. The limit of 30 * fps
            // frames is 30 seconds at each rate, for example 600 frames of 1/20 second. The death
            // move may end in defeat instead of a new step, hence the second condition.
            const bool ended = framesUntil([&boss] { boss.step(boss); },
                                           [&boss, step] { return boss.step != step || bossIsDefeated(); },
                                           static_cast<int>(30.0f * fps), 1.0f / fps);
            EXPECT_TRUE(ended);
            bossFree();
        }
}

// The sway is centred on x = 960 and reaches 147 pixels to a side for one player, 587 for two,
// while the height stays fixed.
TEST_F(BossTest, SwayWidthFollowsThePlayerMode)
{
    for (const auto& [players, width] : {std::pair{1, 147.0}, std::pair{2, 587.0}}) {
        SCOPED_TRACE(players);
        setPlayers(players);
        bossStart();
        Boss& boss = bossRecord();
        boss.step = bossSway1;
        boss.y = 300.0;
        double widest = 0.0;
        for (int i = 0; i < 400; ++i) {
            update();
            // Keeps the largest distance on either side; the frames sample the movement, so the
            // peak is compared with a tolerance of half a pixel.
            widest = std::max(widest, std::abs(boss.x - 960.0));
            EXPECT_EQ(boss.y, 300.0);
        }
        EXPECT_NEAR(widest, width, 0.5);
        bossFree();
    }
}

TEST_F(BossTest, PustulesTakeThirtyHitsPerDifficultyLevelTheCoreAndTheShieldAbsorb)
{
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        // Set before bossStart, because the pustules already exist with their hit points when it
        // returns.
        optionsRecord().difficulty = static_cast<std::uint8_t>(difficulty);
        bossStart();
        Boss& boss = bossRecord();
        Pustule* pustule = bossPustulesFirst();
        std::uint32_t score = 0;
        // Diving, shielded: absorbed within 300 pixels, pustule untouched.
        update();
        ASSERT_TRUE(boss.shielded);
        EXPECT_TRUE(bossShotHit(static_cast<std::int16_t>(pustule->x), static_cast<std::int16_t>(pustule->y), 5.0, 1,
                                &score));
        // 320 pixels below the centre lies outside the 300-pixel shield even with 5 added for the
        // shot, so the shot flies on.
        EXPECT_FALSE(bossShotHit(static_cast<std::int16_t>(boss.x), static_cast<std::int16_t>(boss.y + 320), 5.0, 1,
                                 &score));
        EXPECT_EQ(pustule->hp, 30 * (difficulty + 1));
        ASSERT_TRUE(runUntil(bossDescend));
        update();
        ASSERT_FALSE(boss.shielded);
        // The core between the two groups stops shots without damage.
        const auto x = static_cast<std::int16_t>(boss.x);
        const auto y = static_cast<std::int16_t>(boss.y);
        EXPECT_TRUE(bossShotHit(x, y, 5.0, 1, &score));
        EXPECT_FALSE(bossShotHit(static_cast<std::int16_t>(x - 200), y, 5.0, 1, &score));
        EXPECT_EQ(score, 0U);
        int hits = 0;
        // The bound of 1000 ends the loop if hits stop doing damage. At the highest difficulty 30
        // * 3 = 90 hits are due.
        while (pustule->hp > 0 && hits < 1000) {
            EXPECT_TRUE(bossShotHit(static_cast<std::int16_t>(pustule->x), static_cast<std::int16_t>(pustule->y), 5.0,
                                    1, &score));
            ++hits;
            // The score accumulates over the calls, so it stays 0 until the killing hit adds 20.
            EXPECT_EQ(score, pustule->hp == 0 ? 20U : 0U);
        }
        EXPECT_EQ(hits, 30 * (difficulty + 1));
        const int explosions = explosionsCount();
        // The dead pustule leaves the list in this update, so its pointer must not be used
        // afterwards; the next check fetches a new one.
        update();
        EXPECT_EQ(pustules(), 11);
        EXPECT_EQ(boss.pustuleCount, 11);
        EXPECT_EQ(explosionsCount(), explosions + 1);
        // A hit flashes the pustule red and shakes it 4 pixels.
        Pustule* next = bossPustulesFirst();
        EXPECT_TRUE(bossShotHit(static_cast<std::int16_t>(next->x), static_cast<std::int16_t>(next->y), 5.0, 1,
                                &score));
        update();
        // Only the sprite is moved by the shake: the pustule's own x, which the expected value is
        // built from, stays put. One frame later the colour is back to white.
        EXPECT_EQ(spriteGetPositionV(next->sprite).getX(), static_cast<float>(next->x + 4.0));
        EXPECT_EQ(spriteGetColor(next->sprite), velko::Color(255, 0, 0, 255));
        update();
        EXPECT_EQ(spriteGetColor(next->sprite), velko::Color(255, 255, 255, 255));
        bossFree();
        g1aReset();
    }
}

TEST_F(BossTest, AddsFillToThirtyTwoComeBackAndDieByShotShipAndLaser)
{
    bossStart();
    Boss& boss = bossRecord();
    ASSERT_TRUE(runUntil(bossSway1));
    EXPECT_EQ(adds(), 32);
    EXPECT_EQ(addsCount(), 32.0);
    // Two seconds up out of the body, then onto the ring of 400.
    ASSERT_TRUE(framesUntil([] { bossUpdate(); },
                            [] {
                                for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
                                    if (add->entering)
                                        return false;
                                return true;
                            },
                            600));
    // Leaving the entering state is not yet arrival on the ring, so the adds get 120 more frames
    // to settle.
    for (int i = 0; i < 120; ++i)
        update();
    for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
        EXPECT_NEAR(std::hypot(add->x - boss.x, add->y - boss.y), 400.0, 30.0);

    // A shot kills one (5 points), removed at the next adds step.
    BossAdd* target = bossAddsFirst();
    std::uint32_t score = 0;
    // A value far from 32 shows that the timer read below was restarted by the kill.
    addsSetSpawnTimer(100.0);
    EXPECT_TRUE(bossShotHit(static_cast<std::int16_t>(target->x), static_cast<std::int16_t>(target->y), 5.0, 1,
                            &score));
    EXPECT_EQ(score, 5U);
    EXPECT_TRUE(target->dead);
    const int explosions = explosionsCount();
    update();
    EXPECT_EQ(adds(), 31);
    EXPECT_EQ(explosionsCount(), explosions + 1);
    // It comes back after as many seconds as there were adds, counted twice a frame.
    EXPECT_NEAR(addsSpawnTimer(), 32.0 - kDt, 1e-6);
    const float gone = windowGetElapsedTime();
    ASSERT_TRUE(framesUntil([] { bossUpdate(); }, [] { return adds() == 32; }, 2000));
    // With two counts a frame, 32 on the timer passes in 32 / 2 = 16 seconds; two frames of
    // tolerance cover the rounding to whole frames.
    EXPECT_NEAR(windowGetElapsedTime() - gone, 16.0f, 2 * kDt);

    // A ship touching adds removes them at once.
    ASSERT_TRUE(framesUntil([] { bossUpdate(); },
                            [] {
                                for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
                                    if (add->entering)
                                        return false;
                                return true;
                            },
                            600));
    for (int i = 0; i < 120; ++i)
        update();
    BossAdd* rammed = bossAddsFirst();
    // Unlike a shot, which only marks the add dead, this shortens the list without an update, so
    // rammed is not to be used after the call.
    EXPECT_EQ(enemiesShipHit(static_cast<std::int16_t>(rammed->x), static_cast<std::int16_t>(rammed->y), 10.0), 1);
    EXPECT_EQ(adds(), 31);
    // The centre of the boss is far inside the ring of 400, so no add is touched there.
    EXPECT_FALSE(addsShipHit(static_cast<std::int16_t>(boss.x), static_cast<std::int16_t>(boss.y), 10.0));
    EXPECT_EQ(enemiesShipHit(static_cast<std::int16_t>(boss.x), static_cast<std::int16_t>(boss.y + 305), 10.0), 3);
}

TEST_F(BossTest, LaserChargesFiresPushesTheBossUpKillsAddsAndHurtsShipsBelow)
{
    bossStart();
    Boss& boss = bossRecord();
    ASSERT_TRUE(runUntil(bossSway1));
    for (int i = 0; i < 200; ++i)
        update();
    // The coin of the third wave's sway, until it falls on the laser.
    boss.afterStep = nullptr;
    // A timer shorter than a frame makes each update toss the coin. An even number picks the
    // laser, so 40 misses in a row have odds of about 1 in 2^40 and no seed is needed.
    for (int flip = 0; flip < 40 && boss.step != bossLaser; ++flip) {
        boss.step = bossSway3;
        boss.timer = 0.001;
        update();
    }
    ASSERT_EQ(boss.step, bossLaser);
    EXPECT_TRUE(boss.shielded);
    EXPECT_TRUE(bossLaserOn());
    std::int16_t zoneX = 0;
    std::int16_t zoneY = 0;
    // Charging: no zone yet.
    update();
    EXPECT_EQ(bossLaserState(), 1);
    ASSERT_NE(bossChargeSprite(), nullptr);
    EXPECT_EQ(placeOf(bossChargeSprite()), std::make_pair(static_cast<float>(boss.x), static_cast<float>(boss.y + 350)));
    EXPECT_FALSE(bossLaserZone(&zoneX, &zoneY));
    ASSERT_TRUE(framesUntil(
        [] {
            spriteUpdateAnimation(bossChargeSprite());
            bossUpdate();
        },
        [] { return bossLaserState() == 3; }, 600));
    // Firing: the boss is pushed up about three pixels, less and less.
    std::vector<double> pushes;
    for (int i = 0; i < 60; ++i) {
        // Up is toward smaller y, so the old height minus the new one gives a positive push.
        const double y = boss.y;
        update();
        pushes.push_back(y - boss.y);
    }
    EXPECT_NEAR(pushes.front(), 3.0, 0.05);
    // The push fades as 3 * (1 - 0.2 * t). The last sample is frame 61 of the fire, counting the
    // one that ended the wait above: 3 * (1 - 0.2 * 61 / 60) = 2.39. At t = 5 seconds it would
    // reach 0.
    EXPECT_NEAR(pushes.back(), 3.0 * (1.0 - 0.2 * 61.0 / 60.0), 0.02);
    ASSERT_TRUE(bossLaserZone(&zoneX, &zoneY));
    EXPECT_EQ(zoneX, static_cast<std::int16_t>(boss.x));
    EXPECT_EQ(zoneY, static_cast<std::int16_t>(boss.y - 300));
    EXPECT_EQ(placeOf(bossLaserSprite()), std::make_pair(static_cast<float>(boss.x), static_cast<float>(boss.y + 650)));
    // No add stays alive in the zone below the boss.
    update();
    // The zone moves with the boss, so it is read again after the update. It spans 220 pixels to
    // each side, and adds already marked dead may still be listed.
    ASSERT_TRUE(bossLaserZone(&zoneX, &zoneY));
    for (BossAdd* add = bossAddsFirst(); add != nullptr; add = add->next)
        EXPECT_FALSE(add->y > zoneY && std::abs(add->x - zoneX) < 220.0 && !add->dead)
            << add->x << "," << add->y;
    EXPECT_LT(adds(), 32);
    // A ship in the zone loses 6, one beside it nothing.
    setPlayers(2);
    VerticalPlayer* inside = verticalPlayerAt(0);
    VerticalPlayer* beside = verticalPlayerAt(1);
    // 100 pixels off the centre is inside the half width of 220, and 230 is just outside.
    inside->position = velkp::Vector2<float>(static_cast<float>(zoneX + 100), 900.0f);
    beside->position = velkp::Vector2<float>(static_cast<float>(zoneX + 230), 900.0f);
    // Invulnerability left over would hide the damage. Energy 8 lets the ship survive the loss of
    // 6 with 2 left.
    inside->invulnerable = 0.0f;
    beside->invulnerable = 0.0f;
    inside->energy = 8;
    const std::int32_t energy = inside->energy;
    const std::int32_t besideEnergy = beside->energy;
    // Only the players are updated in this frame, so the laser zone stays where it was read.
    frame([inside, beside] {
        playerCombatUpdate(inside);
        playerCombatUpdate(beside);
    });
    EXPECT_EQ(inside->energy, energy - 6);
    EXPECT_EQ(beside->energy, besideEnergy);
    // Five seconds of fire, then the descent again without the laser.
    ASSERT_TRUE(runUntil(bossDescend, 600));
    EXPECT_FALSE(bossLaserOn());
    EXPECT_EQ(bossLaserSprite(), nullptr);
    EXPECT_EQ(bossChargeSprite(), nullptr);
    EXPECT_EQ(boss.timer, 10.0);
    EXPECT_FALSE(bossLaserZone(&zoneX, &zoneY));
}

} // namespace
