/*
 * Runs the horizontal level's ships through creation, clamping, updating and drawing, and checks
 * the positions, energies, sparks and lives that come out. The fixture starts each test with a
 * running test clock, an initialised input manager and a landed value of 0. Ships, shots, frame
 * sets and the manager singletons are global, so what a test leaves behind would reach the next
 * one unless the teardown clears it. Pads have to be connected before a ship is created, because
 * its number and starting place depend on them.
 */
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Window/Event.hpp>
#include "horizontalclock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ships without a window: pads come from injected connection events.
class HorizontalPlayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
        velko::InputManager::getInstance()->init();
        setHorizontalLanded(0.0f);
        horizontalSetSubState(HorizontalPlay);
    }
    void TearDown() override
    {
        playersHorizontalClear();
        shotsHorizontalFree();
        // Filled by the spark test alone, yet emptied after each test; storing the returned value
        // keeps a freed set from staying in the table.
        for (int slot : {55, 56, 57})
            frameSets[slot] = freeFrameSet(frameSets[slot]);
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
        setPlayerCount(0);
        horizontalSetSubState(HorizontalPlay);
    }
    static void connect(const std::vector<unsigned>& _pads)
    {
        velko::InputManager::getInstance()->update();
        velko::EventManager* events = velko::EventManager::getInstance();
        // Leftover events go first, so the poll delivers just the connections listed here; an
        // empty list delivers none.
        events->clearEvents();
        for (unsigned pad : _pads) {
            sf::Event event;
            event.type = sf::Event::JoystickConnected;
            event.joystickConnect = {pad};
            events->injectEvent(event);
        }
        events->pollEvents(nullptr);
    }
    // Builds a slot outside the slot list; a negative pad means the keyboard, so slot(-1, 1) gives
    // pad 255, keyboard 1 and ship 1.
    static PlayerSlot slot(int _pad, int _ship)
    {
        PlayerSlot made{};
        made.pad = static_cast<std::uint8_t>(_pad < 0 ? 255 : _pad);
        made.keyboard = _pad < 0 ? 1 : 0;
        made.ship = static_cast<std::uint8_t>(_ship);
        made.confirmed = 1;
        return made;
    }
};

// Steps of 10 x 1/60 s: a mode other than the remembered one (or 1) raises
// the given position; the same mode lowers the current ship's tilt instead,
// and once that is below 0 the remembered mode becomes 1.
TEST_F(HorizontalPlayersTest, FlashStepAndNumberWorkOnTheCurrentShip)
{
    HorizontalPlayer* ship = playerHorizontalCreate(nullptr);
    horizontalPlayerSetCurrent(ship);
    ship->tiltPosition = 0.3f;
    const float s = 10.0f / 60.0f;
    struct Step {
        int mode;
        int value;
        float position;
        float tilt;
    };
    // The rows share the remembered mode and have to run in this order. The tilt goes 0.3, 0.133,
    // then -0.033, and that third row is the first to fall below 0 and set the remembered mode to
    // 1.
    const Step steps[] = {
        {1, 0, s, 0.3f},                // mode 1 always raises; remembers 0
        {0, 5, s, 0.3f - s},            // the remembered mode lowers the tilt
        {0, 5, s, 0.3f - 2 * s},        // below 0: remembers 1
        {0, 7, 2 * s, 0.3f - 2 * s},    // differs from 1: remembers 7
        {7, 2, 2 * s, 0.3f - 3 * s},    // still below 0: remembers 1
        {1, 3, 3 * s, 0.3f - 3 * s},    // equal but 1: raises, remembers 3
        {3, 0, 3 * s, 0.3f - 4 * s},    // remembers 1
        {5, 0, 4 * s, 0.3f - 4 * s},    // remembers 0
        {0, 9, 4 * s, 0.3f - 5 * s},
    };
    float position = 0.0f;
    int index = 0;
    for (const Step& step : steps) {
        playerFlashStep(step.mode, step.value, position);
        EXPECT_NEAR(position, step.position, 1e-5f) << "step " << index;
        EXPECT_NEAR(ship->tiltPosition, step.tilt, 1e-5f) << "step " << index;
        ++index;
    }

    playerSetNumber(2);
    EXPECT_EQ(ship->playerNumber, 2);
    horizontalPlayerSetCurrent(nullptr);
    playerSetNumber(1);
    float untouched = 0.0f;
    // The table ends with 1 remembered, so this first call differs, raises the position and
    // remembers 0; only then does the next call reach the branch that would lower a tilt.
    playerFlashStep(0, 0, untouched);
    playerFlashStep(0, 0, untouched); // the same mode without a current ship: nothing
    EXPECT_EQ(ship->playerNumber, 2);
    EXPECT_NEAR(ship->tiltPosition, 0.3f - 5 * s, 1e-5f);
}

TEST_F(HorizontalPlayersTest, ShipsAreNumberedPlacedAndArmedByTheirSlots)
{
    struct Ship {
        int pad;
        int type;
        int number;
        float x;
        float y;
        int weapon;
        int energy;
    };
    struct Case {
        const char* name;
        std::vector<unsigned> connected;
        std::vector<Ship> ships;
        int lives;
    };
    // Ship type 0 starts with 6 energy and type 1 with 3; player 2 stands 200 lower and starts
    // with weapon 4. In the last row the slot names pad 0 but nothing is connected, so that ship
    // gets number 0 and stays at 0, 0.
    const Case cases[] = {
        {"one player", {}, {{-1, 0, 1, 100, 420, 0, 6}}, 3},
        {"both pads", {0, 1}, {{0, 1, 1, 100, 420, 0, 3}, {1, 0, 2, 100, 620, 4, 6}}, 5},
        {"one pad", {0}, {{-1, 1, 1, 100, 420, 0, 3}, {0, 0, 2, 100, 620, 4, 6}}, 5},
        {"no pad", {}, {{-1, 0, 1, 100, 420, 0, 6}, {0, 1, 0, 0, 0, 0, 3}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect(c.connected);
        setPlayerCount(static_cast<int>(c.ships.size()));
        for (const Ship& expected : c.ships) {
            PlayerSlot made = slot(expected.pad, expected.type);
            const HorizontalPlayer* player = playerHorizontalCreate(&made);
            EXPECT_EQ(player->playerNumber, expected.number);
            EXPECT_EQ(player->x, expected.x);
            EXPECT_EQ(player->y, expected.y);
            EXPECT_EQ(player->weapon, expected.weapon);
            EXPECT_EQ(player->energy, expected.energy);
            EXPECT_EQ(player->bombs, 3);
            EXPECT_EQ(player->keyboard, expected.pad < 0 ? 1 : 0);
        }
        EXPECT_EQ(getHorizontalLives(), c.lives);
        // The first load after the ships were made deals the lives, a later one not.
        setHorizontalLives(1);
        playersHorizontalLoad();
        EXPECT_EQ(getHorizontalLives(), c.lives);
        setHorizontalLives(1);
        playersHorizontalLoad();
        EXPECT_EQ(getHorizontalLives(), 1);
        playersHorizontalClear();
        // Destroying both managers forgets the pads of this case; otherwise the two of the second
        // row would still count as connected in the third.
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::InputManager::getInstance()->init();
    }
}

TEST_F(HorizontalPlayersTest, PlayAreaLimitsAndGunPoints)
{
    struct Limit {
        float x;
        float y;
        float endX;
        float endY;
    };
    // Each row leaves one axis out of range and the other inside: x is held to 105 to 1425 and y
    // to 60 to 925, and the axis inside must not move.
    const Limit limits[] = {{500, 950, 500, 925}, {1480, 500, 1425, 500}, {50, 500, 105, 500}, {500, 10, 500, 60}};
    // A landed value of 1 keeps the clamp from making ground sparks, whose frame sets are not
    // filled here.
    setHorizontalLanded(1.0f);
    for (const Limit& l : limits) {
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->x = l.x;
        player->y = l.y;
        clampPlayersHorizontal();
        EXPECT_EQ(player->x, l.endX) << l.x << "," << l.y;
        EXPECT_EQ(player->y, l.endY) << l.x << "," << l.y;
        playersHorizontalClear();
    }
    struct Gun {
        int type;
        int tilt;
        float dy;
    };
    // The gun sits 30 to the right of x whatever the tilt. Its height offset is a fixed value per
    // type and tilt, not an average: type 1 level is 6, though -10 and 19 would average 4.5.
    const Gun guns[] = {{0, TiltUp, 0}, {0, TiltDown, 30}, {0, TiltLevel, 15}, {1, TiltUp, -10}, {1, TiltDown, 19}, {1, TiltLevel, 6}};
    for (const Gun& g : guns) {
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->shipType = g.type;
        player->tiltState = g.tilt;
        player->x = 400.0f;
        player->y = 300.0f;
        playersHorizontalUpdate();
        EXPECT_EQ(player->gunX, 430.0f);
        EXPECT_EQ(player->gunY, 300.0f + g.dy) << g.type << " tilt " << g.tilt;
        playersHorizontalClear();
    }
}

TEST_F(HorizontalPlayersTest, ScrapingTheGroundMakesSparksEveryFifthOfASecondUntilLanded)
{
    for (int slot : {55, 56, 57})
        frameSets[slot] = frameSetFromMasks(0, std::vector<std::int32_t>(36, 1), std::vector<std::int32_t>(36, 1),
                                            std::vector<std::vector<std::uint8_t>>(36, std::vector<std::uint8_t>(1, 0)));
    HorizontalPlayer* player = playerHorizontalCreate(nullptr);
    player->x = 500.0f;
    player->y = 900.0f;
    // At 0.07 s a frame a new spark comes every third frame.
    std::vector<int> sets;
    std::vector<int> frames;
    const GroundSpark* last = nullptr;
    for (int frame = 0; frame < 12; ++frame) {
        clampPlayersHorizontal();
        if (const GroundSpark* head = groundSparksFirst(1); head != last) {
            sets.push_back(head->set);
            frames.push_back(frame);
            last = head;
        }
        setHorizontalDt(0.07f);
        playersHorizontalDraw();
    }
    // Two draws add up to 0.14 s and three to 0.21 s, the first total past 0.2, hence a spark at
    // frames 0, 3, 6 and 9. The set cycles through 55, 56 and 57 and starts again.
    EXPECT_EQ(frames, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(sets, (std::vector<int>{55, 56, 57, 55}));
    EXPECT_FLOAT_EQ(player->sparkTimer, 0.2f);
    // Once landed, no new spark.
    setHorizontalLanded(1.0f);
    const GroundSpark* head = groundSparksFirst(1);
    // Six frames are 0.42 s, long enough for two more sparks if landing did not stop them. The old
    // ones may run out meanwhile, so an empty list passes too.
    for (int frame = 0; frame < 6; ++frame) {
        clampPlayersHorizontal();
        setHorizontalDt(0.07f);
        playersHorizontalDraw();
    }
    EXPECT_TRUE(groundSparksFirst(1) == nullptr || groundSparksFirst(1) == head);
}

TEST_F(HorizontalPlayersTest, DeathRespawnsKeepingBombsAndTheLastLifeEndsTheGame)
{
    setPlayerCount(1);
    HorizontalPlayer* player = playerHorizontalCreate(nullptr);
    player->x = 900.0f;
    player->weapon = 1;
    player->bombs = 1;
    // An energy of 0 already destroys a ship here; the respawn puts back place, weapon and energy
    // but leaves the 1 bomb as it was.
    player->energy = 0;
    setHorizontalLives(2);
    playersHorizontalUpdate();
    EXPECT_EQ(getHorizontalLives(), 1);
    EXPECT_EQ(player->x, 100.0f);
    EXPECT_EQ(player->y, 420.0f);
    EXPECT_EQ(player->weapon, 0);
    EXPECT_EQ(player->energy, 6);
    EXPECT_EQ(player->bombs, 1);
    EXPECT_EQ(horizontalGetSubState(), HorizontalPlay);
    player->energy = -2;
    playersHorizontalUpdate();
    EXPECT_EQ(getHorizontalLives(), 0);
    EXPECT_EQ(player->energy, -2) << "the last ship stays destroyed";
    EXPECT_EQ(horizontalGetSubState(), HorizontalGameOver);
}

} // namespace
