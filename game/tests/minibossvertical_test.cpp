/*
 * Plays the vertical mini-boss frame by frame through intro, descent, idling, attacks, hits and
 * outro, reading its state through free functions. State 1 covers both intro and outro, told apart
 * by the shadow's step: 1 to 5 on the way in, 6 to 10 on the way out. State 2 is the fight and 0
 * means there is none. The attack is drawn with std::rand() % 3, which the tests steer by
 * reseeding, while the B and N keys force the fan and the sweep. The mini-boss, shots, players and
 * timeline are shared, so tests that loop over cases must clear them before the next case.
 */
#include "frontend/gamemode.h"
#include "vertical/minibossvertical.h"
#include "vertical/playervertical.h"

#include "verticalfighttest.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko_c/resources.h"
#include "velko_c/windowmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
// Each canon's direction in the sweep, by index, in degrees.
constexpr double kSweepAngles[9] = {0.0, 90.0, -90.0, 22.5, 67.5, -67.5, 45.0, -45.0, -22.5};

// The helpers are static because the mini-boss is a single global record; nothing about the fight
// is kept in the fixture itself.
class MiniBossTest : public VerticalFightTest {
protected:
    static void update() { frame([] { miniBossUpdate(); }); }

    // Runs the intro and the descent: the mini-boss idles at (960, 200).
    static void startFight()
    {
        miniBossTrigger();
        // State 2 already holds during the descent, so the idle behaviour is awaited too. A failed
        // assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(framesUntil([] { miniBossUpdate(); },
                                [] { return miniBossGetState() == 2 && miniBossRecord().behaviour == miniBossIdle; },
                                2000));
    }

    // A shot's angle in degrees, 0 straight down, positive toward the left
    // (the rotation table's resolution is a degree).
    static double angleOf(const Shot& _shot) { return -std::atan2(_shot.dirX, _shot.dirY) * 180.0 / kPi; }

    // The canon a shot came from, by its direction (each canon has its own
    // sweep angle).
    static int canonByDirection(const Shot& _shot)
    {
        // The nine sweep angles lie at least 22.5 degrees apart, so a tolerance of 1 degree
        // matches one canon at most: 45.3 gives canon 6. A shot aimed elsewhere gives -1, which
        // then shows up in firedCanons() as a mismatch.
        for (int i = 0; i < kMiniBossCanons; ++i)
            if (std::abs(angleOf(_shot) - kSweepAngles[i]) < 1.0)
                return i;
        return -1;
    }

    // A key pressed in one frame and released in the next, both updating.
    static void tap(sf::Keyboard::Key _key)
    {
        // A tap costs two updates, so timers read after it have moved by 2 * kDt and the sweep by
        // two places.
        frame([] { miniBossUpdate(); }, {key(_key)});
        sf::Event released = key(_key);
        released.type = sf::Event::KeyReleased;
        frame([] { miniBossUpdate(); }, {released});
    }

    static std::set<int> firedCanons()
    {
        // A set drops the firing order and repeated canons, so the rows of the sweep test can be
        // compared directly.
        std::set<int> canons;
        for (const Shot& shot : enemyShots())
            canons.insert(canonByDirection(shot));
        return canons;
    }

    // Idles until the generator, seeded for _choice, picks an attack.
    static void chooseAttack(int _choice)
    {
        const unsigned seed = seedGiving(_choice);
        ASSERT_TRUE(framesUntil(
            [seed] {
                // Reseeding before each update makes the choice independent of the frame in which
                // the idle time runs out. It works as long as the attack is the first number drawn
                // in that update.
                std::srand(seed);
                miniBossUpdate();
            },
            [] { return miniBossAttacking(); }, 1000));
        // The attack's first frame has already run, so any shots it fired are dropped before the
        // test counts its own.
        enemyShotsClear();
    }

    // Searches for a seed instead of naming one, because std::rand's sequence differs between C
    // libraries. _choice must be 0, 1 or 2; with another value the loop would never end.
    static unsigned seedGiving(int _choice)
    {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % 3 == _choice)
                return seed;
        }
    }
};

TEST_F(MiniBossTest, IntroShadowFallsBrakesClimbsRisesAndShrinksThenTheBodyDescends)
{
    miniBossTrigger();
    ASSERT_EQ(miniBossGetState(), 1);
    velko::Sprite* shadow = miniBossShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(placeOf(shadow), std::make_pair(960.0f, -1400.0f));
    EXPECT_EQ(spriteGetScaleV(shadow).getX(), 4.0f);
    for (int i = 0; i < kMiniBossCanons; ++i)
        EXPECT_NE(miniBossCanon(i), nullptr) << i;
    // Body, head and canons exist but are neither hit nor drawn before the fight.
    const velkp::Vector2<float> head = spriteGetPositionV(miniBossRecord().head);
    // The aim is 45 below the head's sprite, where its hit circle lies during the fight (403 + 45
    // = 448), so the miss comes from the intro and not from a bad aim.
    EXPECT_FALSE(enemiesShotHit(static_cast<std::int16_t>(head.getX()), static_cast<std::int16_t>(head.getY() + 45),
                                5.0, 1, nullptr));
    EXPECT_EQ(miniBossRecord().hp, 300);
    // A second trigger during the intro must not build a new shadow; the unchanged pointer shows
    // that the first one goes on.
    miniBossTrigger();
    EXPECT_EQ(miniBossShadow(), shadow);

    // Each step's end: where the shadow is and how large.
    std::vector<int> steps;
    std::vector<float> endY;
    float lowest = 0.0f;
    bool centred = true;
    int previous = miniBossShadowStep();
    while (miniBossGetState() == 1 && steps.size() < 6) {
        // The height is read before the update because the last step removes the shadow, after
        // which there is no sprite left to ask.
        const float y = spriteGetPositionV(miniBossShadow()).getY();
        update();
        if (miniBossShadow() == nullptr) {
            steps.push_back(previous);
            endY.push_back(y);
            break;
        }
        const velkp::Vector2<float> at = spriteGetPositionV(miniBossShadow());
        centred = centred && at.getX() == 960.0f;
        lowest = std::max(lowest, at.getY());
        // A step is recorded when it ends, so endY[i] belongs to step i + 1: endY[2] is where step
        // 3, the climb back, stopped.
        if (miniBossShadowStep() != previous) {
            steps.push_back(previous);
            endY.push_back(at.getY());
            previous = miniBossShadowStep();
        }
    }
    EXPECT_TRUE(centred);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(endY.size(), 5U);
    EXPECT_EQ(endY[0], 1080.0f);
    // Braking carries it about 400 pixels further before it climbs back.
    EXPECT_NEAR(lowest, 1480.0f, 10.0f);
    EXPECT_NEAR(endY[2], 1080.0f, 20.0f);
    // The exact comparisons require the shadow to be put on its target; the near ones leave room
    // for the distance covered in one frame.
    EXPECT_EQ(endY[3], -300.0f);
    EXPECT_EQ(miniBossGetState(), 2);
    EXPECT_EQ(miniBossRecord().behaviour, miniBossDescend);

    // 100 px/s down to 200, then idle for 4 s.
    int descent = 0;
    while (miniBossRecord().behaviour == miniBossDescend && descent < 1000) {
        update();
        ++descent;
    }
    // The body comes down from -300 to 200, which is 500 pixels at 100 px/s: 5 s, or 300 frames.
    EXPECT_NEAR(descent, 300, 2);
    EXPECT_EQ(miniBossRecord().y, 200.0);
    EXPECT_FALSE(miniBossAttacking());
    // Exactly 4.0, because the frame that ends the descent sets the timer without taking any time
    // from it.
    EXPECT_EQ(miniBossIdleTimer(), 4.0);
    EXPECT_EQ(placeOf(miniBossRecord().body), std::make_pair(960.0f, 200.0f));
    // The parts follow the body at fixed offsets: the head at (-5, +203) and canon 8 at (-4,
    // +154).
    EXPECT_EQ(placeOf(miniBossRecord().head), std::make_pair(955.0f, 403.0f));
    EXPECT_EQ(placeOf(miniBossCanon(8)->sprite), std::make_pair(956.0f, 354.0f));
}

TEST_F(MiniBossTest, IdleTimeOutChoosesTheAttackFromTheGenerator)
{
    struct Case {
        int choice;
        MiniBossBehaviour behaviour;
    };
    const std::vector<Case> cases = {{0, miniBossFanAttack}, {1, miniBossBurstAttack}, {2, miniBossSweepAttack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        startFight();
        const unsigned seed = seedGiving(c.choice);
        int idle = 0;
        while (!miniBossAttacking() && idle < 600) {
            std::srand(seed);
            update();
            ++idle;
        }
        // 4 s are 240 frames, and one more is allowed for the frame that makes the choice.
        EXPECT_NEAR(idle, 241, 2);
        EXPECT_EQ(miniBossRecord().behaviour, c.behaviour);
        // The chosen attack already ran its first frame.
        if (c.choice == 0) {
            // The fan starts at 90 degrees and closes by 20 degrees per second, so one frame has
            // already been taken off.
            EXPECT_NEAR(miniBossFanAngle(), 90.0 - 20.0 * kDt, 1e-4);
        }
        if (c.choice == 1) {
            EXPECT_NEAR(miniBossAttackTimer(), 2.5 - kDt, 1e-4);
        }
        if (c.choice == 2) {
            EXPECT_NEAR(miniBossAttackTimer(), 5.0 - kDt, 1e-4);
            // The sweep starts at place 4 and moves down first, so its first frame leaves 3.
            EXPECT_EQ(miniBossSweepPos(), 3);
        }
        // A trigger during a fight starts nothing, so the fight has to be ended before
        // startFight() can serve the next case.
        miniBossEnd(true);
        enemyShotsClear();
    }
}

TEST_F(MiniBossTest, FanTurnsTwoPairsDownInFourSecondsThenTheBurstFiresItsLastTwo)
{
    startFight();
    // The keys do not set the attacking flag. Choosing an attack first sets it, and the burst's
    // loop further down relies on it to see the end.
    chooseAttack(1);
    frame([] { miniBossUpdate(); }, {key(sf::Keyboard::B)});
    ASSERT_EQ(miniBossRecord().behaviour, miniBossFanAttack);
    const float angle = static_cast<float>(miniBossFanAngle());
    // Canons 1 and 4 at +angle, 2 and 5 at -angle, from their origins.
    const MiniBoss& boss = miniBossRecord();
    std::vector<Shot> shots = enemyShots();
    ASSERT_EQ(shots.size(), 4U);
    for (const Shot& shot : shots) {
        const bool upper = shot.y < boss.y + 60.0;
        const int canon = shot.x < boss.x ? (upper ? 1 : 4) : (upper ? 2 : 5);
        const MiniBossCanon* c = miniBossCanon(canon);
        const float sign = canon == 1 || canon == 4 ? 1.0f : -1.0f;
        SCOPED_TRACE(canon);
        EXPECT_NEAR(shot.x, boss.x + c->offsetX, 0.01);
        EXPECT_NEAR(shot.y, boss.y + c->offsetY, 0.01);
        EXPECT_NEAR(angleOf(shot), sign * angle, 1.0);
        // Sprite rotations lie between 0 and 360, so the mirrored canons read as 360 minus the
        // angle: about -89.7 becomes 270.3.
        EXPECT_NEAR(spriteGetRotation(c->sprite), std::fmod(sign * angle + 360.0f, 360.0f), 0.01);
    }
    // Counting starts at 1 because the frame with the key already ran the fan. 240 frames at 20
    // degrees per second turn it by 80 degrees, from 90 to 10.
    int fan = 1;
    while (miniBossRecord().behaviour == miniBossFanAttack && fan < 1000) {
        enemyShotsClear();
        update();
        ++fan;
    }
    EXPECT_NEAR(fan, 240, 2);
    // 8.5 s of silence, then two seconds of three streams.
    int silent = 0;
    // Shots are cleared before each update, so a count above zero means that this very frame
    // fired. 8.5 s are 510 frames.
    do {
        enemyShotsClear();
        update();
        ++silent;
    } while (enemyShotsCount() == 0 && silent < 1000);
    EXPECT_NEAR(silent, 510, 2);
    std::vector<float> directions;
    for (const Shot& shot : enemyShots())
        directions.push_back(static_cast<float>(std::round(angleOf(shot))));
    // Sorted so that the comparison does not depend on the order in which the three streams fire.
    std::sort(directions.begin(), directions.end());
    EXPECT_EQ(directions, (std::vector<float>{-1.0f, 0.0f, 1.0f}));
    int burst = 1;
    while (miniBossAttacking() && burst < 1000) {
        enemyShotsClear();
        update();
        ++burst;
    }
    EXPECT_NEAR(burst, 120, 2);
    EXPECT_EQ(miniBossRecord().behaviour, miniBossIdle);
    // The pause after an attack is longer than the 4 s that follow the descent.
    EXPECT_NEAR(miniBossIdleTimer(), 10.5, 1e-9);
}

TEST_F(MiniBossTest, SweepRunsBackAndForthOnePlaceEveryTwoFrames)
{
    startFight();
    chooseAttack(1);
    struct Row {
        int frame;
        std::set<int> canons;
    };
    // Places sweepPos / 2 - 1 .. + 1 of the order 1, 4, 6, 3, 0, 8, 7, 5, 2;
    // sweepPos runs 4, 3, 2, 1, 0, 1, ... 16, 15, ...
    const std::vector<Row> rows = {
        {1, {4, 6, 3}}, {2, {1, 4, 6}}, {3, {1, 4, 6}}, {4, {1, 4}},     {5, {1, 4}},
        {6, {1, 4}},    {13, {3, 0, 8}}, {21, {5, 2}},  {22, {7, 5, 2}}, {37, {1, 4}},
    };
    // The division drops the remainder: sweepPos 3 gives place 1, hence places 0 to 2 and canons
    // 1, 4, 6. Places outside 0 to 8 fire nothing, so sweepPos 1 gives only canons 1 and 4. Frame
    // 13 has sweepPos 8, hence places 3 to 5 and canons 3, 0, 8.
    std::size_t row = 0;
    for (int f = 1; f <= rows.back().frame; ++f) {
        enemyShotsClear();
        frame([] { miniBossUpdate(); }, f == 1 ? std::vector<sf::Event>{key(sf::Keyboard::N)} : std::vector<sf::Event>{});
        // The rows must be in ascending frame order, since the index only moves forward. The loop
        // ends at the last row's frame, so the index is not used past the end.
        if (rows[row].frame != f)
            continue;
        SCOPED_TRACE(f);
        EXPECT_EQ(firedCanons(), rows[row].canons);
        ++row;
    }
    for (int i = 0; i < kMiniBossCanons; ++i)
        EXPECT_NEAR(spriteGetRotation(miniBossCanon(i)->sprite), std::fmod(kSweepAngles[i] + 360.0, 360.0),
                    0.01)
            << i;
    // The frames already run count towards the sweep's 5 s, which make 300 frames in total.
    int sweep = rows.back().frame;
    while (miniBossAttacking() && sweep < 1000) {
        update();
        ++sweep;
    }
    EXPECT_NEAR(sweep, 300, 2);
}

TEST_F(MiniBossTest, KeysForceTheFanAndTheSweepDuringAnyAttack)
{
    startFight();
    tap(sf::Keyboard::N);
    ASSERT_EQ(miniBossRecord().behaviour, miniBossSweepAttack);
    // Idle keeps counting: the keys do not touch the attacking flag.
    EXPECT_FALSE(miniBossAttacking());
    EXPECT_NEAR(miniBossIdleTimer(), 4.0 - 2 * kDt, 1e-4);
    tap(sf::Keyboard::B);
    EXPECT_EQ(miniBossRecord().behaviour, miniBossFanAttack);
    // The angle is back near 90: forcing the fan starts it afresh, and the two updates of the tap
    // have turned it twice.
    EXPECT_NEAR(miniBossFanAngle(), 90.0 - 2 * 20.0 * kDt, 1e-4);
    tap(sf::Keyboard::N);
    EXPECT_EQ(miniBossRecord().behaviour, miniBossSweepAttack);
    // A forced sweep starts over as well: from 4 it went to 3 and then to 2, still moving down.
    EXPECT_EQ(miniBossSweepPos(), 2);
    EXPECT_EQ(miniBossSweepDir(), -1);
    // During an attack chosen by the generator too.
    chooseAttack(1);
    ASSERT_EQ(miniBossRecord().behaviour, miniBossBurstAttack);
    tap(sf::Keyboard::B);
    EXPECT_EQ(miniBossRecord().behaviour, miniBossFanAttack);
    EXPECT_TRUE(miniBossAttacking());
}

TEST_F(MiniBossTest, HeadBodyAndShipBox)
{
    startFight();
    MiniBoss& boss = miniBossRecord();
    boss.x = 960.0;
    boss.y = 200.0;
    // No update runs in this test, so the head does not follow the body and has to be placed by
    // hand.
    spriteSetPosition(boss.head, 955.0f, 403.0f);
    struct ShotCase {
        const char* name;
        int x;
        int y;
        bool stopped;
        int hpLoss;
    };
    // Head circle r 19 at (955, 448); body circle r 47 at (960, 360).
    const std::vector<ShotCase> shots = {
        {"head", 955, 448, true, 3},     {"head's edge", 955 + 22, 448, true, 3}, {"body", 960, 360, true, 0},
        {"body's edge", 960 - 50, 360, true, 0}, {"beside", 960 + 60, 360, false, 0}, {"above", 960, 200, false, 0},
    };
    // The shot's radius of 5 is added to the circle's. 22 beside the head is within 19 + 5 = 24
    // and 50 beside the body within 47 + 5 = 52, but 60 is not. The body stops a shot without
    // losing health.
    for (const ShotCase& c : shots) {
        SCOPED_TRACE(c.name);
        const int hp = boss.hp;
        std::uint32_t score = 0;
        EXPECT_EQ(enemiesShotHit(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 5.0, 3, &score),
                  c.stopped);
        EXPECT_EQ(hp - boss.hp, c.hpLoss);
        EXPECT_EQ(boss.hitFlash, c.hpLoss != 0);
        // Hits earn nothing; the points come with the defeat.
        EXPECT_EQ(score, 0U);
        // Cleared by hand so that the next case shows its own flash and not this one's.
        boss.hitFlash = false;
    }
    struct ShipCase {
        int x;
        int y;
        bool hit;
    };
    // Ship radius 10: strictly inside (870, 1040) x (130, 425).
    const std::vector<ShipCase> ships = {
        {870, 300, false}, {871, 300, true}, {1040, 300, false}, {1039, 300, true},
        {960, 130, false}, {960, 131, true}, {960, 425, false},  {960, 424, true},
    };
    for (const ShipCase& c : ships) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The limits themselves do not count: 870 misses and 871 hits. The box reaches well beyond
        // the circles that stop shots, so a ship can collide where a shot flies through, as at
        // (960, 200).
        EXPECT_EQ(miniBossShipHit(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 10.0), c.hit);
        EXPECT_EQ(enemiesShipHit(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 10.0),
                  c.hit ? 3 : 0);
    }
}

TEST_F(MiniBossTest, DefeatScoresReleasesTheHoldAndTheOutroEndsInEveryCase)
{
    struct Case {
        const char* name;
        std::uint8_t mode;
        // How the explosion plays: its frames stepped, never stepped, or missing.
        enum { Played, Frozen, Missing } explosion;
        // Seconds of the wait before the lift, within a frame.
        double wait;
    };
    const std::vector<Case> cases = {
        {"story, played", 0, Case::Played, 29 * 0.040},
        {"arcade, frozen", 1, Case::Frozen, 5.0},
        {"story, missing", 0, Case::Missing, 0.0},
    };
    const char* explosionFile = "../data/Animations/Vertical/Ennemis/MiniBoss/explosion/G1AExploMiniBoss.anm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGameMode(c.mode);
        setPlayers(2);
        verticalTimelineStart();
        // Starting the mini-boss through a level event, and not directly, is what puts the
        // timeline on hold in mode 0.
        dispatchLevelEvent(100);
        EXPECT_EQ(verticalTimelineHeld(), c.mode == 0);
        ASSERT_EQ(miniBossGetState(), 1);
        ASSERT_TRUE(framesUntil([] { miniBossUpdate(); }, [] { return miniBossGetState() == 2; }, 2000));
        // Unloaded only once the fight has begun, so that just the outro runs without its
        // explosion.
        if (c.explosion == Case::Missing)
            animationUnload("G1A_ExploMiniBoss");
        MiniBoss& boss = miniBossRecord();
        boss.hp = 1;
        const velkp::Vector2<float> head = spriteGetPositionV(boss.head);
        ASSERT_TRUE(enemiesShotHit(static_cast<std::int16_t>(head.getX()), static_cast<std::int16_t>(head.getY() + 45),
                                   5.0, 1, nullptr));
        // The position is kept from before the defeat, because the explosion must appear exactly
        // there.
        const double x = boss.x;
        const double y = boss.y;
        update();
        // Same frame: points, the hold, the next arcade loop, the explosion.
        for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
            EXPECT_EQ(player->score, 250U);
        EXPECT_FALSE(verticalTimelineHeld());
        EXPECT_EQ(verticalTimelineArcadeLoop(), c.mode == 1 ? 1 : 0);
        EXPECT_EQ(miniBossGetState(), 1);
        EXPECT_EQ(miniBossCanonsFirst(), nullptr);
        EXPECT_EQ(boss.body, nullptr);
        ASSERT_NE(miniBossShadow(), nullptr);
        EXPECT_EQ(placeOf(miniBossShadow()),
                  std::make_pair(static_cast<float>(x), static_cast<float>(y)));
        // Starting again while the outro plays starts nothing now.
        miniBossTrigger();
        // The request does not disturb the running outro. This test steps miniBossUpdate() alone,
        // so the outro still ends in state 0; with g1aUpdate() such a request brings the next
        // mini-boss.
        EXPECT_EQ(miniBossShadowStep(), 6);

        const bool played = c.explosion == Case::Played;
        const auto outro = [played] {
            // The explosion advances only when its sprite is animated. Left out, the animation
            // never finishes, and the outro goes on after 5 s instead.
            if (played)
                spriteUpdateAnimation(miniBossShadow());
            miniBossUpdate();
        };
        const float start = windowGetElapsedTime();
        ASSERT_TRUE(framesUntil(outro, [] { return miniBossShadowStep() == 7; }, 1000));
        EXPECT_NEAR(windowGetElapsedTime() - start, c.wait, 2 * kDt);
        // Step 7 lifts the shadow to -300, step 8 changes its scale to 3.5, step 9 brings it down
        // to 0 and step 10 carries it off to the right.
        ASSERT_TRUE(framesUntil(outro, [] { return miniBossShadowStep() == 8; }, 1000));
        EXPECT_EQ(placeOf(miniBossShadow()), std::make_pair(960.0f, -300.0f));
        ASSERT_TRUE(framesUntil(outro, [] { return miniBossShadowStep() == 9; }, 1000));
        EXPECT_EQ(spriteGetScaleV(miniBossShadow()).getY(), 3.5f);
        ASSERT_TRUE(framesUntil(outro, [] { return miniBossShadowStep() == 10; }, 1000));
        EXPECT_EQ(placeOf(miniBossShadow()), std::make_pair(960.0f, 0.0f));
        float lastX = 960.0f;
        float topY = 0.0f;
        ASSERT_TRUE(framesUntil(
            [&] {
                // Read before the step, since the shadow no longer exists after the frame that
                // ends the outro.
                lastX = spriteGetPositionV(miniBossShadow()).getX();
                topY = std::max(topY, spriteGetPositionV(miniBossShadow()).getY());
                outro();
            },
            [] { return miniBossGetState() == 0; }, 2000));
        EXPECT_GT(lastX, 2900.0f);
        EXPECT_GT(topY, 100.0f);
        EXPECT_EQ(miniBossShadow(), nullptr);
        // The animation is shared, so it is loaded again for whatever runs after this case.
        if (c.explosion == Case::Missing)
            animationLoad(explosionFile, nullptr);
        verticalTimelineFree();
        playersVerticalClear();
    }
}

// A mini-boss asked for while the last one's outro plays comes when the
// outro ends, in that frame; one asked for during the intro or the fight, or
// waiting when the level resets, never comes.
TEST_F(MiniBossTest, ATriggerDuringTheOutroStartsTheNextMiniBossWhenItEnds)
{
    setGameMode(1);
    const auto step = [] { frame([] { g1aUpdate(); }, {}, 0.1f); };
    const auto defeat = [&] {
        // Triggers three times: the first starts the mini-boss, while those in the intro and in
        // the fight must leave nothing waiting. Setting hp to 0 needs no shot, as the next update
        // notices it and starts the outro at step 6.
        miniBossTrigger();
        step();
        miniBossTrigger();
        ASSERT_TRUE(framesUntil([] { g1aUpdate(); }, [] { return miniBossGetState() == 2; }, 2000, 0.1f));
        miniBossTrigger();
        miniBossRecord().hp = 0;
        step();
        ASSERT_EQ(miniBossShadowStep(), 6);
    };

    defeat();
    miniBossTrigger();
    EXPECT_EQ(miniBossShadowStep(), 6);
    std::vector<int> steps = {6};
    for (int i = 0; i < 1000 && steps.back() != 1; ++i) {
        step();
        if (miniBossShadowStep() != steps.back())
            steps.push_back(miniBossShadowStep());
    }
    // Step 1 follows 10 directly, so the waiting mini-boss begins its intro as soon as the outro
    // is over.
    EXPECT_EQ(steps, (std::vector<int>{6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(miniBossGetState(), 1);
    EXPECT_EQ(placeOf(miniBossShadow()), std::make_pair(960.0f, -1400.0f));
    // Full health again, although the record was left at 0 by the defeat.
    EXPECT_EQ(miniBossRecord().hp, 300);

    // The one asked for during the intro and the fight came not: after this
    // outro, no mini-boss.
    miniBossEnd(true);
    defeat();
    ASSERT_TRUE(framesUntil([] { g1aUpdate(); }, [] { return miniBossGetState() == 0; }, 2000, 0.1f));
    // Ten more frames give a request that had wrongly been kept the chance to show itself.
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(miniBossGetState(), 0);

    // A reset drops the waiting one.
    defeat();
    miniBossTrigger();
    // Besides dropping the request, the reset has to break off the running outro, as ten frames
    // later the state is 0.
    g1aReset();
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(miniBossGetState(), 0);
}

} // namespace
