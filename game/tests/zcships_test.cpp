// The third level's ships: moves, heights, banks, loops, shields, bombs,
// the autopilot, the separation, walls and gauges.
#include "third/zcframe.h"
#include "third/zclevel.h"
#include "third/zcships.h"

#include "zctesthelpers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Shares of a ship's speed that go to x and y: at speed 18 a step is 18 * 0.86613 = 15.59 sideways
// and 18 * 0.49977 = 9.00 up or down. Sideways and vertical moves are added without scaling, so a
// diagonal covers both in full.
constexpr float kCos = 0.86613f; // cos 0.5233333
constexpr float kSin = 0.49977f;

// Fixture for the ship tests. It puts both ships, the pads, the pictures and the global counters
// into a known state, and the tests then drive the ships with zcPlayersUpdate or step and read the
// ship fields back.
class ZcShipsTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        openMask();
        inputStep({padConnected(0), padConnected(1)});
        std::vector<std::string> keys;
        // Banked pictures are named prefix, side, level: G for left, D for right, levels 1 to 6.
        // Six prefixes, two sides and six levels give 72 names, such as ZC_ImageVaiseauG1.
        for (const char* prefix : {"ZC_ImageVaiseau", "ZC_ImageVaiseau2", "ZC_ImageVaiseauJ2", "ZC_ImageVaiseau2J2", "ZC_ImageDrone", "ZC_ImageDroner"})
            for (const char* side : {"G", "D"})
                for (int n = 1; n <= 6; ++n)
                    keys.push_back(prefix + std::string(side) + std::to_string(n));
        for (const char* centre : {"ZC_ImageVaiseau", "ZC_ImageVaiseauBis", "ZC_ImageVaiseau2", "ZC_ImageVaiseau2bis", "ZC_ImageVaiseauJ2",
                 "ZC_ImageVaiseauJ2p", "ZC_ImageVaiseau2J2", "ZC_ImageVaiseau2J2bis", "ZC_ImageDrone", "ZC_ImageDroner", "ZC_ImageShadow"})
            keys.push_back(centre);
        // A loop has 17 pictures, and each is registered in all three sets.
        for (int n = 1; n <= 17; ++n) {
            keys.push_back("loopJ" + std::to_string(n));
            keys.push_back("loop" + std::to_string(n));
            keys.push_back("ombreloop" + std::to_string(n));
        }
        for (const char* gauge : {"ZC_VieVertizo", "ZC_VieJauneizo", "ZC_VieRougeizo", "ZC_BouclierVertizo", "ZC_BouclierJauneizo", "ZC_BouclierRougeizo"})
            keys.push_back(gauge);
        loadPictures(keys);
        // Both ships start light (type 1), ship 2 well away from ship 1 even though it is not
        // playing, because a waiting ship can still push the other one.
        fresh(zcShip1, 1, 1, 900.0f, 600.0f);
        fresh(zcShip2, 2, 1, 64.0f, 800.0f);
        zcTwoPlayers = 0;
        zcAutopilot = 0;
        // One step before the wave in which bombs are free, so a test must choose wave 11 itself
        // to get them.
        zcWaveStep = 10;
        zcBossFrame = 1;
    }

    // Resets one ship to full health, three lives and ground height. A loopTimer of -1 means no
    // loop is running, and a bubbleTimer of -200 is already below the -150 limit, so a heavy ship
    // could raise its bubble at once.
    static void fresh(ZcShip& _ship, int _player, int _type, float _x, float _y)
    {
        clearShip(_ship);
        _ship.playerNumber = _player;
        _ship.shipType = _type;
        _ship.x = _x;
        _ship.y = _y;
        _ship.health = 6;
        _ship.lives = 3;
        _ship.loopTimer = -1;
        _ship.bubbleTimer = -200;
        _ship.fireCooldown = 1.0f;
        _ship.bombCooldown = 1.0f;
    }

    // Runs whole frames with no new events. Held keys and stick positions carry over from frame to
    // frame, so a test sets them once and then steps.
    static void step(int _count = 1)
    {
        for (int i = 0; i < _count; ++i) {
            inputStep();
            zcPlayersUpdate();
        }
    }
};

TEST_F(ZcShipsTest, KeysAndPadsMoveTheShipsAtTheirSpeeds)
{
    struct Case {
        const char* what;
        int player;
        int type;
        std::vector<sf::Keyboard::Key> keys;
        std::vector<sf::Event> pad;
        float dx;
        float dy;
    };
    // Speeds are 18 for a light ship on the keyboard and 11 for a heavy one, while a pad gives 11
    // to both. The stick is a switch, not a scale: 45 does nothing and -60 already gives the full
    // 11 * 0.86613 = 9.53.
    const Case cases[] = {
        {"light, keyboard left", 1, 1, {sf::Keyboard::Q}, {}, -18 * kCos, 0},
        {"heavy, keyboard left", 1, 0, {sf::Keyboard::Q}, {}, -11 * kCos, 0},
        {"light, keyboard right and up", 1, 1, {sf::Keyboard::D, sf::Keyboard::Z}, {}, 18 * kCos, -18 * kSin},
        {"light, keyboard down", 1, 1, {sf::Keyboard::S}, {}, 0, 18 * kSin},
        {"light, pad 0 right and up", 1, 1, {}, {padAxis(0, sf::Joystick::X, 100), padAxis(0, sf::Joystick::Y, -100)}, 11 * kCos, -11 * kSin},
        {"heavy, pad 0 left", 1, 0, {}, {padAxis(0, sf::Joystick::X, -60)}, -11 * kCos, 0},
        {"light, pad 0 inside the dead zone", 1, 1, {}, {padAxis(0, sf::Joystick::X, 45)}, 0, 0},
        {"player 2 light, pad 1 right and up", 2, 1, {}, {padAxis(1, sf::Joystick::X, 100), padAxis(1, sf::Joystick::Y, -100)}, 11 * kCos, -11 * kSin},
        {"player 2 heavy, pad 1 down", 2, 0, {}, {padAxis(1, sf::Joystick::Y, 90)}, 0, 11 * kSin},
        {"player 2 ignores the keyboard", 2, 1, {sf::Keyboard::Q}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(zcShip1, 1, c.player == 1 ? c.type : 1, 900.0f, 600.0f);
        // The ships stand 300 apart on both axes, so that the measured move is the one the input
        // made.
        fresh(zcShip2, 2, c.player == 2 ? c.type : 1, 600.0f, 300.0f);
        zcTwoPlayers = c.player == 2 ? 1 : 0;
        inputStep(c.pad);
        hold(c.keys);
        ZcShip& ship = c.player == 1 ? zcShip1 : zcShip2;
        const float x = ship.x, y = ship.y;
        zcPlayersUpdate();
        EXPECT_NEAR(ship.x - x, c.dx, 0.01f);
        EXPECT_NEAR(ship.y - y, c.dy, 0.01f);
        release(c.keys);
        // A stick keeps its last position until a new axis event arrives, so both pads are centred
        // here or the next case would inherit this one's move.
        std::vector<sf::Event> centred;
        for (unsigned pad : {0u, 1u})
            for (sf::Joystick::Axis a : {sf::Joystick::X, sf::Joystick::Y})
                centred.push_back(padAxis(pad, a, 0));
        inputStep(centred);
    }
}

TEST_F(ZcShipsTest, HeightsStepByTenBetweenTheLayers)
{
    // The key acts one update late: the first update only stores the input and leaves the height
    // at 0, the next five add ten each, and the seventh shows the stop at 50.
    hold({sf::Keyboard::B});
    std::vector<float> heights;
    for (int i = 0; i < 7; ++i) {
        zcPlayersUpdate();
        heights.push_back(zcShip1.z);
        inputStep();
    }
    // The input is kept until another height key sets it.
    EXPECT_EQ(heights, (std::vector<float>{0, 10, 20, 30, 40, 50, 50}));
    EXPECT_EQ(zcShip1.altitudeInput, 2);
    release({sf::Keyboard::B});
    step();
    EXPECT_EQ(zcShip1.z, 50.0f);
    hold({sf::Keyboard::H});
    // Seven steps leave room for the same late start, five steps from 50 down to 0, and one more
    // to show that the height stops at 0.
    step(7);
    EXPECT_EQ(zcShip1.z, 0.0f);
    release({sf::Keyboard::H});

    // Player 2's stick changes the height at once as well: twice as fast.
    zcTwoPlayers = 1;
    fresh(zcShip2, 2, 1, 600.0f, 300.0f);
    // The gains are 10, 20, 20 and 0. That fits ten from the stick at once plus ten from the
    // stored input, which starts one update late as it does for the keys.
    inputStep({padAxis(1, sf::Joystick::V, 100)});
    std::vector<float> second;
    for (int i = 0; i < 4; ++i) {
        step();
        second.push_back(zcShip2.z);
    }
    EXPECT_EQ(second, (std::vector<float>{10, 30, 50, 50}));
}

TEST_F(ZcShipsTest, ShipsBankStepByStepAndFlickerWhenLevel)
{
    // Left: level 1 at once, then 2..6 on leans -3 .. -11.
    hold({sf::Keyboard::Q});
    std::vector<std::string> left;
    for (int i = 0; i < 12; ++i) {
        zcPlayersUpdate();
        left.push_back(keyOf(zcShip1.shipSprite));
        inputStep();
    }
    // Each level lasts two updates, as lean falls by one per update: -1 and -2 show G1, -3 and -4
    // show G2, and so on to -11 and -12 for G6.
    EXPECT_EQ(left, (std::vector<std::string>{"ZC_ImageVaiseauG1", "ZC_ImageVaiseauG1", "ZC_ImageVaiseauG2", "ZC_ImageVaiseauG2",
                         "ZC_ImageVaiseauG3", "ZC_ImageVaiseauG3", "ZC_ImageVaiseauG4", "ZC_ImageVaiseauG4", "ZC_ImageVaiseauG5",
                         "ZC_ImageVaiseauG5", "ZC_ImageVaiseauG6", "ZC_ImageVaiseauG6"}));
    EXPECT_EQ(keyOf(zcShip1.droneSprite1), "ZC_ImageDroneG6");
    EXPECT_EQ(zcShip1.lean, -12);
    release({sf::Keyboard::Q});

    // Right after left starts from level 1 again; a heavy ship has its own.
    zcShip1.shipType = 0;
    // The lean goes from -12 straight to 1 instead of counting back through zero.
    hold({sf::Keyboard::D});
    zcPlayersUpdate();
    EXPECT_EQ(zcShip1.lean, 1);
    EXPECT_EQ(keyOf(zcShip1.shipSprite), "ZC_ImageVaiseau2D1");
    release({sf::Keyboard::D});

    // Level: the two centre pictures by the boss frame, drones every step.
    const std::pair<int, const char*> flicker[] = {{2, "ZC_ImageVaiseau2"}, {3, "ZC_ImageVaiseau2"}, {4, "ZC_ImageVaiseau2bis"},
                                                   {5, "ZC_ImageVaiseau2bis"}, {6, "ZC_ImageVaiseau2"}};
    // The centre picture changes every two boss frames, so 3 and 5 still expect the picture of the
    // frame before them.
    for (const auto& [frame, expected] : flicker) {
        zcBossFrame = frame;
        step();
        EXPECT_EQ(keyOf(zcShip1.shipSprite), expected) << frame;
        EXPECT_EQ(keyOf(zcShip1.droneSprite2), "ZC_ImageDrone") << frame;
        EXPECT_EQ(zcShip1.lean, 0);
    }

    // Player 2 does not bank on up and down.
    zcTwoPlayers = 1;
    zcBossFrame = 1;
    // Only sideways input would give ship 2 a banked picture. It has had none so far, so "none"
    // shows that neither stick direction set one.
    inputStep({padAxis(1, sf::Joystick::Y, -100)});
    step(6);
    EXPECT_EQ(zcShip2.lean, 0);
    EXPECT_EQ(keyOf(zcShip2.shipSprite), "none");
    inputStep({padAxis(1, sf::Joystick::Y, 100)});
    step(6);
    EXPECT_EQ(keyOf(zcShip2.shipSprite), "none");
}

TEST_F(ZcShipsTest, TheLoopPlaysItsFramesAndHoldsTheShip)
{
    hold({sf::Keyboard::K, sf::Keyboard::Q});
    const float x = zcShip1.x;
    std::vector<std::string> pictures;
    std::vector<int> offsets;
    // The timer reads 34 - i after update i, and each picture lasts two updates, so update 32
    // shows picture 32 / 2 + 1 = 17. K is released after the first update so that the loop cannot
    // start again.
    for (int i = 0; i < 36; ++i) {
        zcPlayersUpdate();
        pictures.push_back(keyOf(zcShip1.shipSprite));
        offsets.push_back(zcLoopDx[0]);
        inputStep();
        if (i == 0)
            release({sf::Keyboard::K});
    }
    // K started it on the first step (timer 34, frame 1) with Q held: no
    // move and no bank until it ends.
    EXPECT_EQ(pictures[0], "loopJ1");
    EXPECT_EQ(pictures[1], "loopJ1");
    EXPECT_EQ(pictures[2], "loopJ2");
    EXPECT_EQ(pictures[32], "loopJ17");
    EXPECT_EQ(offsets[0], 10);
    EXPECT_EQ(offsets[6], 30);
    EXPECT_EQ(offsets[32], -8);
    EXPECT_EQ(zcLoopDy[0], -1);
    EXPECT_EQ(keyOf(zcShip1.shadowSprite), "ZC_ImageShadow");
    EXPECT_LT(zcShip1.x, x);
    // Of the 36 updates only the last two, with the timer at 0 and -1, move the ship: 2 * 15.59 =
    // 31.18 to the left.
    EXPECT_NEAR(x - zcShip1.x, 18 * kCos * 2.0f, 0.01f) << "moves again once the timer is below 1";
    // The picture during the loop is placed by the frame's offsets.
    zcShip1.loopTimer = 20;
    // The loop offsets are globals that keep their last value when a loop ends, so they are
    // cleared by hand here and again after the check.
    zcLoopDx[0] = 0;
    step();
    // Timer values 20 and 19 both belong to picture 8, whose offsets 5 and -35 count three times.
    // The sprite therefore sits at x + 15 - 30 = x - 15 and y - 105 - 100 = y - 205.
    EXPECT_EQ(zcShip1.shipSprite->getPosition(), sf::Vector2f(zcShip1.x + 3 * 5 - 30, zcShip1.y + 3 * -35 - 100));
    zcLoopDx[0] = 0;
    zcLoopDy[0] = 0;
    release({sf::Keyboard::Q});

    // A heavy ship raises its bubble instead, again once it is below -150.
    fresh(zcShip1, 1, 0, 900.0f, 600.0f);
    // Exactly -150 is not yet low enough. The first update only counts down to -151, and the
    // second raises the bubble and already counts once, which leaves 199.
    zcShip1.bubbleTimer = -150;
    hold({sf::Keyboard::K});
    zcPlayersUpdate();
    EXPECT_EQ(zcShip1.bubbleTimer, -151);
    EXPECT_EQ(zcShip1.loopTimer, -2);
    inputStep();
    zcPlayersUpdate();
    EXPECT_EQ(zcShip1.bubbleTimer, 199);
    // K stays held all this time without raising the bubble again: 199 - 150 = 49.
    step(150);
    EXPECT_EQ(zcShip1.bubbleTimer, 49);
    release({sf::Keyboard::K});

    // Player 2's bubble is raised by pad 1's button 3.
    zcTwoPlayers = 1;
    zcShip2.shipType = 0;
    zcShip2.bubbleTimer = -151;
    inputStep({padButton(1, 3)});
    zcPlayersUpdate();
    EXPECT_EQ(zcShip2.bubbleTimer, 199);
}

TEST_F(ZcShipsTest, BombsAreFreeDuringTheBananaWave)
{
    zcShip1.bombCooldown = -1.0f;
    zcShip1.bombs = 0;
    hold({sf::Keyboard::J});
    zcWaveStep = 10;
    zcPlayersUpdate();
    EXPECT_EQ(zcShip1.bombs, 0);
    zcWaveStep = 11;
    zcPlayersUpdate();
    // The free bomb is still counted, so the number goes below zero, and code that reads bombs
    // must cope with negative values.
    EXPECT_EQ(zcShip1.bombs, -1);
    EXPECT_EQ(zcShip1.bombCooldown, 1.0f);
    // A drop sets the cooldown back to 1, so it is forced down again to allow the second drop in
    // the very next update.
    zcShip1.bombCooldown = -1.0f;
    zcPlayersUpdate();
    EXPECT_EQ(zcShip1.bombs, -2);
    // Player 2 has no such wave.
    zcTwoPlayers = 1;
    zcShip2.bombCooldown = -1.0f;
    inputStep({padButton(1, 2)});
    zcPlayersUpdate();
    EXPECT_EQ(zcShip2.bombs, 0);
    // The untouched cooldown confirms that no drop was made, since a drop would have set it to 1.
    EXPECT_EQ(zcShip2.bombCooldown, -1.0f);
}

TEST_F(ZcShipsTest, TheAutopilotFliesRightAndUpWithoutBanking)
{
    zcAutopilot = 1;
    zcShip1.x = 1900.0f;
    zcShip1.lean = 3;
    hold({sf::Keyboard::Q});
    step(3);
    // Held Q has no effect: three steps add 46.77 to x and take 26.99 from y. The lean stays at 3,
    // so the autopilot neither banks the ship nor levels it.
    EXPECT_NEAR(zcShip1.x, 1900.0f + 3 * 18 * kCos, 0.05f);
    EXPECT_NEAR(zcShip1.y, 600.0f - 3 * 18 * kSin, 0.05f);
    EXPECT_EQ(zcShip1.lean, 3);
    release({sf::Keyboard::Q});
    zcAutopilot = 0;
}

TEST_F(ZcShipsTest, WallsStopMovesButNotBanksAndNothingOutsideTheMaskBlocks)
{
    // The wall ends at x 850 and one step would bring the ship only to 884.4, so the block comes
    // from test points beside the ship's own x.
    wall(700, 500, 850, 700);
    hold({sf::Keyboard::Q});
    step(3);
    EXPECT_EQ(zcShip1.x, 900.0f);
    EXPECT_EQ(zcShip1.lean, -3);
    EXPECT_EQ(keyOf(zcShip1.shipSprite), "ZC_ImageVaiseauG2");
    release({sf::Keyboard::Q});

    // Each point lies just past one edge of the mask, which covers x 0 to 2399 and y -1298 to
    // 1101. The wall below fills all of it, so only the range check can make these points free.
    const float outside[][2] = {{-1.0f, 500.0f}, {2400.0f, 500.0f}, {2264.0f, -1299.0f}, {100.0f, 1102.0f}};
    wall(0, -1298, 2400, 1102);
    for (const auto& p : outside)
        EXPECT_FALSE(zcTerrainBlocked(p[0], p[1])) << p[0] << ", " << p[1];
    EXPECT_TRUE(zcTerrainBlocked(2399.0f, 1101.0f));
    EXPECT_TRUE(zcTerrainBlocked(0.0f, -1298.0f));
    // A mask that did not load blocks nothing.
    zcTerrainLoad("../data/nowhere.png");
    // This point was inside the wall a moment ago, so a failed load must also drop the mask that
    // was there before.
    EXPECT_FALSE(zcTerrainBlocked(500.0f, 500.0f));
}

TEST_F(ZcShipsTest, ShipsOnOneBandPushEachOtherApart)
{
    struct Case {
        float z1;
        float z2;
        bool push;
    };
    // Heights are compared by band, not by distance: every pair here is ten apart, yet 0 with 10
    // and 20 with 30 push, while 10 with 20 and 30 with 40 do not.
    for (const Case& c : {Case{20, 30, true}, Case{10, 20, false}, Case{0, 10, true}, Case{30, 40, false}}) {
        fresh(zcShip1, 1, 1, 900.0f, 600.0f);
        fresh(zcShip2, 2, 1, 950.0f, 620.0f);
        zcShip1.z = c.z1;
        zcShip2.z = c.z2;
        zcShipsSeparate();
        EXPECT_EQ(zcShip1.x != 900.0f || zcShip1.y != 600.0f, c.push) << c.z1 << " and " << c.z2;
    }
    // In a one-player game the waiting second ship still pushes player 1.
    fresh(zcShip1, 1, 1, 100.0f, 830.0f);
    // The ships are 36 and 30 apart, and one call moves each of them ten outwards on both axes.
    fresh(zcShip2, 2, 1, 64.0f, 800.0f);
    zcShipsSeparate();
    EXPECT_EQ(zcShip1.x, 110.0f);
    EXPECT_EQ(zcShip1.y, 840.0f);
    EXPECT_EQ(zcShip2.x, 54.0f);
    EXPECT_EQ(zcShip2.y, 790.0f);
}

TEST_F(ZcShipsTest, DeadShipsRespawnAndGaugesShowTheHealth)
{
    zcShip1.health = 0;
    zcShip1.x = 1200.0f;
    step();
    EXPECT_EQ(zcShip1.x, 64.0f);
    EXPECT_EQ(zcShip1.health, 6);
    EXPECT_EQ(zcShip1.lives, 2);
    // Player 2 dies only while playing.
    zcShip2.health = 0;
    step();
    EXPECT_EQ(zcShip1.lives, 2);
    zcTwoPlayers = 1;
    step();
    // Both players draw on the lives kept in ship 1. Ship 2's health was still 0 from before, so
    // it dies on the first step in which it plays.
    EXPECT_EQ(zcShip1.lives, 1);
    EXPECT_EQ(zcShip2.health, 6);

    // Indexed by health. Entry 0 is never read, because a ship at 0 respawns with 6. A light ship
    // changes colour every two points, a heavy one at every point, with the shield gauges for 4 to
    // 6.
    const char* light[7] = {nullptr, "ZC_VieRougeizo", "ZC_VieRougeizo", "ZC_VieJauneizo", "ZC_VieJauneizo", "ZC_VieVertizo", "ZC_VieVertizo"};
    const char* heavy[7] = {nullptr, "ZC_VieRougeizo", "ZC_VieJauneizo", "ZC_VieVertizo", "ZC_BouclierRougeizo", "ZC_BouclierJauneizo", "ZC_BouclierVertizo"};
    zcTwoPlayers = 0;
    for (int type : {1, 0})
        for (int health = 1; health <= 6; ++health) {
            zcShip1.shipType = type;
            zcShip1.health = health;
            step();
            EXPECT_EQ(keyOf(zcShip1.gaugeSprite), (type == 1 ? light : heavy)[health]) << type << " " << health;
            EXPECT_EQ(zcShip1.gaugeSprite->getPosition(), sf::Vector2f(zcShip1.x - 110.0f, zcShip1.y - 35.0f));
        }
}

// The four test points of a ship that dies at the first stand no more: one
// touch takes one life, and the boss takes one wound.
TEST_F(ZcShipsTest, AShipDiesOnceWhereAllItsPointsTouch)
{
    // One touch on the boss: dx and dy place the ship relative to the boss, and bossHp is what the
    // boss has left of 300. Touching the head costs it nothing, touching the body costs one.
    struct Case {
        const char* what;
        int player;
        float dx;
        float dy;
        int bossHp;
    };
    const Case cases[] = {
        {"head", 1, 525.0f, 240.0f, 300},
        {"body", 1, 197.0f, 567.0f, 299},
        {"head, player 2", 2, 525.0f, 240.0f, 300},
        {"body, player 2", 2, 197.0f, 567.0f, 299},
    };
    for (const Case& c : cases) {
        // The object list is global, so the boss of the previous case has to go before a new one
        // is pushed.
        while (zcObjectList != nullptr)
            zcObjectRemove(zcObjectList);
        fresh(zcShip1, 1, 1, 200.0f, 600.0f);
        fresh(zcShip2, 2, 1, 64.0f, 800.0f);
        zcTwoPlayers = c.player == 2 ? 1 : 0;
        ZcObject* boss = zcObjectPush(new ZcObject{});
        boss->type = ZcBoss;
        boss->x = 800.0f;
        boss->y = 100.0f;
        boss->hp = 300;
        ZcShip& ship = c.player == 1 ? zcShip1 : zcShip2;
        ship.x = 800.0f + c.dx;
        ship.y = 100.0f + c.dy;
        step();
        // Lives are read from ship 1 for player 2 as well. If the remaining points were still
        // tested at the old place after the respawn, more than one of the three lives would be
        // gone.
        EXPECT_EQ(zcShip1.lives, 2) << c.what;
        EXPECT_EQ(ship.x, 64.0f) << c.what;
        EXPECT_EQ(boss->hp, c.bossHp) << c.what;
    }
    // Leaves no boss behind in the global list for whatever runs next.
    while (zcObjectList != nullptr)
        zcObjectRemove(zcObjectList);
}

} // namespace
