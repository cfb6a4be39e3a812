// The third level's shots and the ships-and-shots step.
#include "frontend/gamemode.h"
#include "third/zclevel.h"
#include "third/zcobjects.h"
#include "third/zcshots.h"
#include "third/zcsounds.h"
#include "third/zcvideos.h"

#include "velko_c/sound.h"
#include "zctesthelpers.h"

#include <SFML/Audio/Sound.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// 0.5233333 is 30 degrees in radians with 3.14 for pi. The exact cosine, 0.8660254, would make 36
// * cos 31.177 instead of 31.182, outside the 0.001 that the velocity checks allow.
constexpr float kCos = 0.8661581f; // cos 0.5233333
constexpr float kSin = 0.4997701f;

// Fixture that gives each test two ships at (800, 600) and known counters. These are globals, so a
// test may change them freely; the base's TearDown empties the lists and zeroes the ships.
class ZcShotsTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        // The base comes first because it initialises the input manager that the input step at the
        // end relies on.
        ZcLogicTest::SetUp();
        loadPictures({"ZC_TirJ1", "ZC_TirJ2", "ZC_OmbreTirJ1", "ZC_OmbreTirJ2", "ZC_Tire_Boss", "tirdebase", "bombe_boss", "bombe_enemi_mob_boss"});
        loadAnimations({"ZC_anim_Tir_J1", "ZC_anim_Tir_J2", "ZC_anim_Tir_J1_bonus", "_Zc_Tir_Ennemi", "_Zc_Explo_rall", "ShadowBall"});
        // The generated effects, through this test's data folder.
        const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // The executable lies one folder below the build folder, hence the two parent steps.
        // Without the generated files m_sounds stays false, and the sound checks are left out
        // while the rest still runs.
        m_sounds = std::filesystem::exists(build / "data/Sons/Sons/TirJoueur.wav");
        if (m_sounds) {
            std::filesystem::create_directory_symlink(build / "data/Sons", path("data/Sons"));
            zcSoundsLoad();
            // Loading starts the main music; these tests only listen for effects.
            zcMusicsStop();
        }
        // A negative loopTimer means that no loop is under way, while 0 still counts as one, as
        // the volley cases show. A homing of 800 gives straight shots, and 0 gives homing ones.
        for (ZcShip* ship : {&zcShip1, &zcShip2}) {
            ship->x = 800.0f;
            ship->y = 600.0f;
            ship->loopTimer = -5;
            ship->homing = 800;
        }
        zcShip1.playerNumber = 1;
        zcShip2.playerNumber = 2;
        // With no lives left, the ships-and-shots step would set zcSubState and zcVideoKind to 2.
        zcShip1.lives = 3;
        zcSubState = 0;
        zcVideoKind = 0;
        // From 250 on zcBossDeathExplosions makes nothing, so at 300 it adds no shots to the lists
        // that the tests count.
        zcSlowMotionCounter = 300;
        zcShakeAmpX = 0.0f;
        zcShakeAmpY = 0.0f;
        inputStep({padConnected(0), padConnected(1)});
    }

    // New shots go in at the head of the list, so the front of the result is the newest and the
    // back the first made. The pointers hold only until their shots are removed.
    static std::vector<ZcShot*> all()
    {
        std::vector<ZcShot*> shots;
        for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
            shots.push_back(shot);
        return shots;
    }

    static void clearShots()
    {
        while (zcShotList != nullptr)
            zcShotRemove(zcShotList);
    }

    // Whether the effect plays (stopped first).
    bool played(int _code) const
    {
        // Status 2 is playing. The answer is also false when no sounds were loaded, so callers
        // check m_sounds before they compare it.
        return m_sounds && soundGetStatus(zcEffectSound(_code)) == 2;
    }
    static void silence()
    {
        // An effect still playing from an earlier case would pass for a new one. The slots may be
        // null when nothing was loaded.
        for (int code = 0; code < ZcEffectCount; ++code)
            if (zcEffectSound(code) != nullptr)
                soundStop(zcEffectSound(code));
    }

    bool m_sounds = false;
};

TEST_F(ZcShotsTest, EnemyCreatorsMakeTheirShots)
{
    // The speed and angle give the expected velocity as (speed * cos, -speed * sin), with the
    // minus because y grows downward. The boss flame's 54 at 0.5233333 gives about (46.77,
    // -26.99).
    struct Case {
        const char* what;
        std::function<void()> create;
        int count;
        const char* picture;
        float speed;
        float angle;
        int kind;
        int moveKind;
        bool sound;
    };
    const Case cases[] = {
        {"shot", [] { zcEnemyShotCreate(500, 300); }, 1, "_Zc_Tir_Ennemi", 12, 0.5233333f, 0, 0, true},
        {"low shot", [] { zcEnemyLowShotCreate(500, 300); }, 1, "_Zc_Tir_Ennemi", 12, 0.5233333f, 1, 0, true},
        {"loop shot", [] { zcEnemyLoopShotCreate(500, 300); }, 1, "_Zc_Tir_Ennemi", 12, 0.5233333f, 3, 4, true},
        {"wave shot", [] { zcEnemyWaveShotCreate(500, 300); }, 1, "_Zc_Tir_Ennemi", 12, 0.5233333f, 3, 5, true},
        {"turret shot", [] { zcTurretShotCreate(500, 300, 1.55f); }, 1, "ZC_TirJ2", 18, 1.55f, 1, 0, true},
        {"boss flame", [] { zcBossShotCreate(500, 300); }, 1, "ZC_Tire_Boss", 54, 0.5233333f, 0, 0, true},
        {"boss fast flame", [] { zcBossFastShotCreate(500, 300); }, 1, "ZC_Tire_Boss", 72, 0.5233333f, 3, 0, true},
        {"boss shell", [] { zcBossCannonShotCreate(500, 300, 45); }, 1, "tirdebase", 12, 45 * 3.14f / 180, 21, 0, true},
        {"boss bombs", [] { zcBossBombsCreate(500.5f, 300.5f); }, 55, "bombe_boss", 24, 0.5233333f, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShots();
        silence();
        c.create();
        const std::vector<ZcShot*> shots = all();
        ASSERT_EQ(static_cast<int>(shots.size()), c.count);
        for (ZcShot* shot : shots) {
            EXPECT_EQ(pictureOf(shot->sprite), c.picture);
            EXPECT_EQ(shot->enemy, 1);
            EXPECT_EQ(shot->state, 1);
            EXPECT_EQ(shot->kind, c.kind);
            EXPECT_EQ(shot->moveKind, c.moveKind);
            EXPECT_NEAR(shot->vx, c.speed * std::cos(c.angle), 0.001f);
            EXPECT_NEAR(shot->vy, -c.speed * std::sin(c.angle), 0.001f);
        }
        if (m_sounds) {
            // Both outcomes are checked: the boss bombs must leave this effect silent, the other
            // creators must play it.
            EXPECT_EQ(played(ZcEffectEnemyShot), c.sound);
        }
    }
    // The fan: three shots, one effect each, along their angles.
    clearShots();
    zcEnemyFanCreate(500, 300);
    std::vector<float> angles;
    for (ZcShot* shot : all())
        angles.push_back(std::atan2(-shot->vy, shot->vx));
    ASSERT_EQ(angles.size(), 3U);
    // 35 * 3.14 / 180 is 0.6105556 and 25 * 3.14 / 180 is 0.4361111. The list is newest first, so
    // the 35 degree shot was made last; the middle one is counted but its angle is not checked.
    EXPECT_NEAR(angles[0], 0.6105556f, 0.0001f);
    EXPECT_NEAR(angles[2], 0.4361111f, 0.0001f);
    // The flames' shadow is a flame; the shell's at (a - 100, b); bombs aim.
    clearShots();
    zcBossShotCreate(500, 300);
    EXPECT_EQ(zcShotList->bossShot, 1);
    EXPECT_EQ(pictureOf(zcShotList->shadow), "ZC_Tire_Boss");
    zcBossCannonShotCreate(500, 300, 45);
    EXPECT_EQ(zcShotList->x, 400.0f);
    EXPECT_EQ(zcShotList->spin, 1);
    zcBossBombsCreate(500.5f, 300.5f);
    // The half is kept, so a bomb's starting place is not cut to a whole number.
    EXPECT_EQ(zcShotList->x, 500.5f);
    EXPECT_EQ(zcShotList->arc, 10);
    EXPECT_GE(zcShotList->targetY, 400);
    EXPECT_LT(zcShotList->targetY, 880);
    EXPECT_LT(zcShotList->targetX, 1000);
}

TEST_F(ZcShotsTest, VolleysFireFromTheGunsThatMayFire)
{
    // zcShipFire needs the trigger held. Space stays down through all the cases and for player 2's
    // volley too, until the release near the end.
    hold({sf::Keyboard::Space});
    struct Case {
        const char* what;
        int loopTimer;
        int drones;
        int homing;
        int count;
        int moveKind;
    };
    // The count is 3 for the main guns when loopTimer is below 0, plus 2 with drones: -1 with
    // drones gives 5, 12 with drones gives 2, and 5 without drones gives 0.
    const Case cases[] = {
        {"three main guns", -1, 0, 800, 3, 0},
        {"and the drones", -1, 1, 800, 5, 0},
        {"only the drones during a loop", 12, 1, 800, 2, 0},
        {"only the drones while the loop timer is 0", 0, 1, 800, 2, 0},
        {"homing after the target bonus", -1, 0, 0, 3, 3},
        {"no drones, in a loop: nothing", 5, 0, 800, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShots();
        silence();
        zcShip1.loopTimer = c.loopTimer;
        zcShip1.hasDrones = c.drones;
        zcShip1.homing = c.homing;
        zcShip1.z = 30.0f;
        zcShipFire(zcShip1);
        const std::vector<ZcShot*> shots = all();
        ASSERT_EQ(static_cast<int>(shots.size()), c.count);
        for (ZcShot* shot : shots) {
            EXPECT_EQ(shot->moveKind, c.moveKind);
            EXPECT_EQ(shot->owner, 1);
            // A z of 30 gives height 10, and the bomb test's z of 10 gives 3: both fit a third of
            // z with the fraction cut off.
            EXPECT_EQ(shot->height, 10);
            EXPECT_NEAR(shot->vx, 36 * kCos, 0.001f);
            EXPECT_NEAR(shot->vy, -36 * kSin, 0.001f);
            EXPECT_EQ(pictureOf(shot->sprite), "ZC_anim_Tir_J1");
        }
        if (m_sounds) {
            EXPECT_EQ(played(ZcEffectPlayerShot), c.count > 0);
        }
    }
    // The guns' places: the last made is the second drone's.
    clearShots();
    zcShip1.loopTimer = -1;
    zcShip1.hasDrones = 1;
    zcShip1.z = 0.0f;
    zcShipFire(zcShip1);
    EXPECT_EQ(zcShotList->x, 800.0f + 52.0f);
    EXPECT_EQ(zcShotList->y, 600.0f + 22.0f);
    // The list ends with the first shot made, here a main gun's at (865, 525).
    EXPECT_EQ(all().back()->x, 800.0f + 65.0f);
    EXPECT_EQ(all().back()->y, 600.0f - 75.0f);
    // Player 2's shots are its own.
    clearShots();
    zcShipFire(zcShip2);
    EXPECT_EQ(pictureOf(zcShotList->sprite), "ZC_anim_Tir_J2");
    EXPECT_EQ(zcShotList->owner, 2);
    // No trigger, no volley.
    release({sf::Keyboard::Space});
    clearShots();
    zcShipFire(zcShip1);
    EXPECT_EQ(zcShotList, nullptr);
}

TEST_F(ZcShotsTest, BombsRingOutAndLoopShotsFlyBack)
{
    zcShip1.z = 10.0f;
    zcShipBomb(zcShip1);
    const std::vector<ZcShot*> shots = all();
    ASSERT_EQ(shots.size(), 84U);
    // Three rings of 28, the first made last in the list.
    const float centres[3][2] = {{800, 600}, {750, 550}, {900, 700}};
    for (int ring = 0; ring < 3; ++ring)
        for (int k = 0; k < 28; ++k) {
            // Turns the order of creation into a place in the list: ring 0, k 0 is entry 83, and
            // ring 2, k 27 is entry 0.
            const ZcShot* shot = shots[shots.size() - 1 - static_cast<std::size_t>(ring * 28 + k)];
            EXPECT_EQ(shot->x, centres[ring][0]);
            EXPECT_EQ(shot->y, centres[ring][1]);
            // Steps of 13 degrees end at 27 * 13 = 351, so the ring almost closes and no two of
            // its shots share a direction. Unlike the aimed shots, vy keeps the sign of the sine,
            // so k runs clockwise on the screen.
            EXPECT_NEAR(shot->vx, 12.0f * std::cos(13.0f * k * 3.14f / 180.0f), 0.001f);
            EXPECT_NEAR(shot->vy, 12.0f * std::sin(13.0f * k * 3.14f / 180.0f), 0.001f);
            EXPECT_EQ(shot->height, 3);
        }
    EXPECT_EQ(pictureOf(shots[0]->sprite), "ZC_TirJ1");

    clearShots();
    zcShip2.z = 0.0f;
    // No key is held in this test, so loop shots do not wait for the trigger.
    zcShipLoopFire(zcShip2);
    ASSERT_EQ(all().size(), 3U);
    for (ZcShot* shot : all()) {
        EXPECT_EQ(shot->reversed, 1);
        EXPECT_EQ(shot->owner, 2);
        // Both signs are the opposite of a normal volley's, and the scale of -1 on both axes turns
        // the picture half round to match.
        EXPECT_NEAR(shot->vx, -36 * kCos, 0.001f);
        EXPECT_NEAR(shot->vy, 36 * kSin, 0.001f);
        EXPECT_EQ(pictureOf(shot->sprite), "ZC_anim_Tir_J2");
        EXPECT_EQ(shot->sprite->getScale(), sf::Vector2f(-1.0f, -1.0f));
    }
    EXPECT_EQ(zcShotList->x, 800.0f + 28.0f);
}

TEST_F(ZcShotsTest, BossBombsClimbThenFallOntoTheirTarget)
{
    zcBossBombsCreate(900.0f, 300.0f);
    ZcShot* bomb = zcShotList;
    // A fixed aim makes the flight repeatable: the bomb starts at x 900, right of 500 + 80, so it
    // begins by climbing.
    bomb->targetX = 500;
    bomb->targetY = 640;
    // Only the shots behind the head are removed, so the bomb pointer stays valid.
    while (zcShotList->next != nullptr)
        zcShotRemove(zcShotList->next);
    std::vector<int> arcs;
    int exploded = -1;
    float landedY = 0.0f;
    // The limit stops a bomb that never lands from hanging the test: exploded then stays -1 and
    // the assertion after the loop fails.
    for (int step = 0; step < 200 && exploded < 0; ++step) {
        zcShipsAndShotsUpdate();
        // The step may have removed the bomb, so the loop must end before the pointer is read
        // again.
        if (zcShotList == nullptr)
            break;
        arcs.push_back(bomb->arc);
        // State 0 marks the landing, and y is taken in that same step.
        if (bomb->state == 0) {
            exploded = step;
            landedY = bomb->y;
        }
    }
    ASSERT_GE(exploded, 0);
    // Right of its target + 80 it climbs; then it drops by 5, and falls.
    EXPECT_EQ(arcs[0], 11);
    EXPECT_GT(*std::max_element(arcs.begin(), arcs.end()), 20);
    EXPECT_GT(arcs.back(), 2);
    EXPECT_LT(arcs.back(), 9);
    // Dividing by 10 and cutting accepts a y from 640 up to just below 650 for a target of 640.
    EXPECT_EQ(static_cast<int>(landedY / 10.0f), 64);
    EXPECT_EQ(bomb->landed, 1);
    EXPECT_EQ(pictureOf(bomb->sprite), "bombe_enemi_mob_boss");
    EXPECT_EQ(zcShakeAmpY > 20.0f, true);
}

TEST_F(ZcShotsTest, TheBossBurnsOutWithMoreAndMoreExplosions)
{
    struct Case {
        int counter;
        int mode;
        int explosions;
        int autopilot;
    };
    // Neighbouring counters pin the limits: 149 gives 10 explosions and 150 gives 20, 241 leaves
    // the autopilot off and 242 turns it on, 249 still gives 50 and 250 none. Mode 1 at 242 makes
    // the same explosions without the autopilot.
    for (const Case& c : {Case{0, 0, 10, 0}, Case{149, 0, 10, 0}, Case{150, 0, 20, 0}, Case{175, 0, 30, 0}, Case{224, 0, 40, 0},
             Case{241, 0, 50, 0}, Case{242, 0, 50, 1}, Case{242, 1, 50, 0}, Case{249, 0, 50, 1}, Case{250, 0, 0, 0}}) {
        SCOPED_TRACE(c.counter);
        clearShots();
        // A 1 left by the previous case would pass for one set by this call.
        zcAutopilot = 0;
        setGameMode(static_cast<std::uint8_t>(c.mode));
        zcSlowMotionCounter = c.counter;
        zcBossDeathExplosions();
        EXPECT_EQ(static_cast<int>(all().size()), c.explosions);
        for (ZcShot* shot : all()) {
            // An explosion starts at -1, apart from the 1 of a flying shot and the 0 of a landed
            // bomb.
            EXPECT_EQ(shot->state, -1);
            EXPECT_EQ(pictureOf(shot->sprite), "_Zc_Explo_rall");
        }
        EXPECT_EQ(zcAutopilot, c.autopilot);
    }
    zcAutopilot = 0;
    setGameMode(0xFF);
    // They count down and go at -26; the shake decays.
    clearShots();
    zcSlowMotionCounter = 0;
    zcShipsAndShotsUpdate();
    EXPECT_GT(zcShakeAmpX, 27.0f);
    EXPECT_LT(zcShakeX, 28.0f);
    // Back at 300 the shake is no longer raised, so the next step shows the decay alone, a factor
    // of 0.92.
    zcSlowMotionCounter = 300;
    const float amp = zcShakeAmpX;
    zcShipsAndShotsUpdate();
    EXPECT_NEAR(zcShakeAmpX, amp * 0.92f, 0.001f);
    // At 1.1 the shake has died down, and the step leaves both the amplitude and the offset alone;
    // the 7 is there to show that.
    zcShakeAmpX = 1.1f;
    zcShakeX = 7.0f;
    zcShipsAndShotsUpdate();
    EXPECT_EQ(zcShakeAmpX, 1.1f);
    EXPECT_EQ(zcShakeX, 7.0f);
    // Going from -1 to -26 takes 25 steps, so 30 are enough to empty the list.
    for (int i = 0; i < 30; ++i)
        zcShipsAndShotsUpdate();
    EXPECT_EQ(zcShotList, nullptr);
}

TEST_F(ZcShotsTest, ShotsTurnOnceTowardATargetOfTheirLayer)
{
    struct Case {
        const char* what;
        int type;
        int height;
        int moveKind;
        bool turns;
    };
    // Height 0 reaches the scroller but 6 does not, while 6 reaches the turret and 4 misses the
    // dust mob. A moveKind of 0 does not turn even with a target in its layer, and a barrier is no
    // target.
    const Case cases[] = {
        {"low shot at a scroller", ZcScroller, 0, 3, true},
        {"high shot at a scroller", ZcScroller, 6, 3, false},
        {"high shot at a turret", ZcTurret, 6, 3, true},
        {"low shot at a dust mob", ZcDust, 4, 3, false},
        {"straight shot", ZcScroller, 0, 0, false},
        {"at a barrier", ZcBarrier, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShots();
        // The object list is global too, and an earlier case's target could be picked instead of
        // the new one.
        while (zcObjectList != nullptr)
            zcObjectRemove(zcObjectList);
        ZcObject* target = zcObjectPush(new ZcObject{});
        target->type = c.type;
        target->x = 1000.0f;
        target->y = 300.0f;
        zcShip1.x = 800.0f;
        zcShip1.y = 600.0f;
        ZcShot* shot = zcShotPush(new ZcShot{});
        shot->x = 900.0f;
        shot->y = 450.0f;
        shot->vx = 36 * kCos;
        shot->vy = -36 * kSin;
        shot->state = 1;
        shot->height = c.height;
        shot->moveKind = c.moveKind;
        zcShotsHoming();
        EXPECT_EQ(shot->homed, c.turns ? 1 : 0);
        if (c.turns) {
            // Toward (1060, 360) from (900, 450): up and right.
            const double m = std::atan(-90.0 / 160.0) * 180.0 / 3.14159;
            // The aim point is the target's place plus 60 on both axes. The offsets 160 and -90
            // make about 29.4 degrees, so speed 36 gives (31.38, -17.65). The shot started at
            // (31.18, -17.99), and a tolerance of 0.01 tells the two apart.
            EXPECT_NEAR(shot->vx, 36.0 * std::cos(-m * 3.14159 / 180.0), 0.01);
            EXPECT_NEAR(shot->vy, -36.0 * std::sin(-m * 3.14159 / 180.0), 0.01);
            const float vx = shot->vx;
            // Moving the target changes the angle to it, so an unchanged vx proves that homed
            // blocks a second turn.
            target->y = 350.0f;
            zcShotsHoming();
            EXPECT_EQ(shot->vx, vx) << "once only";
        }
    }
    // A target right on the shot gives no direction: the shot flies on.
    clearShots();
    while (zcObjectList != nullptr)
        zcObjectRemove(zcObjectList);
    ZcObject* target = zcObjectPush(new ZcObject{});
    target->type = ZcScroller;
    target->x = 1000.0f;
    target->y = 300.0f;
    ZcShot* shot = zcShotPush(new ZcShot{});
    // This is exactly the aim point, 1000 + 60 and 300 + 60, so both offsets are 0. As homed stays
    // 0, the shot has not used up its one turn.
    shot->x = 1060.0f;
    shot->y = 360.0f;
    shot->vx = 5.0f;
    shot->vy = -3.0f;
    shot->state = 1;
    shot->moveKind = 3;
    zcShotsHoming();
    EXPECT_EQ(shot->vx, 5.0f);
    EXPECT_EQ(shot->vy, -3.0f);
    EXPECT_EQ(shot->homed, 0);
    while (zcObjectList != nullptr)
        zcObjectRemove(zcObjectList);
}

TEST_F(ZcShotsTest, ThePartnersBubbleBoostsAShot)
{
    struct Case {
        const char* what;
        int owner;
        float shotX;
        float z2;
        int bubble2;
        int bubble1;
        bool boosted;
    };
    // Player 2 at (800, 600); player 1 far away at (100, 100).
    const Case cases[] = {
        {"player 1's shot through player 2's bubble", 1, 780, 0, 50, 0, true},
        {"just out of reach", 1, 780 - 120, 0, 50, 0, false},
        {"bubble down", 1, 780, 0, 0, 0, false},
        {"other band", 1, 780, 40, 50, 0, false},
        {"player 2's own shot", 2, 780, 0, 50, 0, false},
        {"player 1's shot past its own bubble", 1, 100, 0, 0, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShots();
        zcShip1.x = 100.0f;
        zcShip1.y = 100.0f;
        zcShip1.z = 0.0f;
        zcShip2.x = 800.0f;
        zcShip2.y = 600.0f;
        // The shot's height is 0, so a z of 40 puts the ship in another band although it is close
        // in x and y.
        zcShip2.z = c.z2;
        zcShip2.bubbleTimer = c.bubble2;
        zcShip1.bubbleTimer = c.bubble1;
        ZcShot* shot = zcShotPush(new ZcShot{});
        shot->x = c.shotX;
        // The shot lies 10 above the ship it is near: 90 for player 1 at y 100, 590 for player 2
        // at y 600.
        shot->y = c.shotX == 100 ? 90.0f : 590.0f;
        shot->owner = c.owner;
        shot->state = 1;
        zcShotsShieldBoost();
        EXPECT_EQ(shot->boosted, c.boosted ? 1 : 0);
        // The shot was pushed without a sprite, so "none" means it was left alone; a boost gives
        // it one.
        EXPECT_EQ(pictureOf(shot->sprite), c.boosted ? "ZC_anim_Tir_J1_bonus" : "none");
    }
}

TEST_F(ZcShotsTest, ShotsLeaveTheBoxAndTheGameEndsOrIsLost)
{
    // The edges belong to the box, x 0 to 1920 and y -100 to 1520. Each pair holds the last place
    // inside and the first one outside.
    for (const auto& [x, y, kept] : {std::tuple<float, float, bool>{1920, 500, true}, {1921, 500, false}, {0, 500, true}, {-1, 500, false},
             {500, 1520, true}, {500, 1521, false}, {500, -100, true}, {500, -101, false}}) {
        clearShots();
        ZcShot* shot = zcShotPush(new ZcShot{});
        shot->x = x;
        shot->y = y;
        // An explosion at -1 outlives one step inside the box, so a removal here comes from its
        // place alone.
        shot->state = -1;
        zcShipsAndShotsUpdate();
        EXPECT_EQ(zcShotList != nullptr, kept) << x << ", " << y;
    }
    // Player 1 out on the right ends the level with its first video.
    zcWaveStep = 4;
    zcVideoKind = 0;
    // Just past the right exit. The 2 lives set next keep the game-over branch out of this check.
    zcShip1.x = 2201.0f;
    zcShip1.lives = 2;
    zcShipsAndShotsUpdate();
    EXPECT_EQ(zcVideoKind, 1);
    EXPECT_EQ(zcWaveStep, 13);
    // No lives left, or fewer: game over.
    for (int lives : {0, -1}) {
        // Back inside the level, so that the right exit does not apply to the game-over check.
        zcShip1.x = 500.0f;
        zcVideoKind = 0;
        zcSubState = 0;
        zcShip1.lives = lives;
        zcShipsAndShotsUpdate();
        EXPECT_EQ(zcSubState, 2) << lives;
        EXPECT_EQ(zcVideoKind, 2) << lives;
    }
    // These globals outlive the test, so they are put back before the next one.
    zcSubState = 0;
    zcVideoKind = 0;
    zcVideoFree();
}

} // namespace
