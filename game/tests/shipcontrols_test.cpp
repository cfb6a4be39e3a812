/*
 * Checks how keys and pad events move a ship, fire its weapons, tilt it and raise the background's
 * scroll boost. Each call of frame advances the fixed clock, feeds the events in, copies the pad
 * axes and then runs the controls, so every expected number is counted in frames. Ships, shots,
 * input state and the boost are shared between tests, which is why the fixture and the loops clear
 * them.
 */
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shipcontrols.h"
#include "horizontal/shotshorizontal.h"

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"

#include "inputevents.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using inputevents::inputStep;
using inputevents::key;
using inputevents::padAxis;
using inputevents::padButton;
using inputevents::padConnected;

// The controls on injected keys and pad events, one frame of 1/60 s at a
// time, without a window.
class ShipControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(1.0f / 60.0f);
        manager->startClock();
        velko::InputManager::getInstance()->init();
        rumbleSetBackend(nullptr);
        // The boost is global and outlives a ship, so it is reset both before and after each test.
        setHorizontalScrollBoost(0.0f);
    }
    void TearDown() override
    {
        shotsHorizontalFree();
        playersHorizontalClear();
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
        setHorizontalScrollBoost(0.0f);
    }

    // One frame: the events, then the controls.
    void frame(const std::vector<sf::Event>& _events = {})
    {
        // The order matters: the controls use this frame's time and read the axes from the
        // snapshot, so a snapshot taken before the input step would be a frame late.
        velko::SFMLManager::getInstance()->tick();
        inputStep(_events);
        padAxesSnapshotHorizontal();
        playersHorizontalControls();
    }

    // A ship at the middle of the view, steered by the keyboard or a pad.
    static HorizontalPlayer* ship(int _number, int _pad, int _shipType)
    {
        // The ship belongs to the shared list; the pointer is valid until playersHorizontalClear.
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->playerNumber = _number;
        player->pad = static_cast<std::int8_t>(_pad);
        // A negative pad number means the keyboard steers.
        player->keyboard = _pad < 0 ? 1 : 0;
        player->shipType = _shipType;
        player->x = 700.0f;
        player->y = 500.0f;
        // Player 1 switches between weapons 0 and 1, player 2 between 4 and 5.
        player->weapon = _number == 2 ? 4 : 0;
        return player;
    }
    static int guns()
    {
        // Bombs are in the same list as shots, so this counts them too.
        int count = 0;
        for (PlayerGun* gun = horizontal::playerGunsFirst(); gun != nullptr; gun = gun->next)
            ++count;
        return count;
    }
};

TEST_F(ShipControlsTest, KeyboardStepsPerFrame)
{
    struct Case {
        sf::Keyboard::Key key;
        float dx;
        float dy;
        int thrust;
    };
    // Steps in pixels for one frame of 1/60 s: 15 is 900 a second, 11.25 is 675 and 12 is 720.
    // Moving right is faster than left and is the only direction that sets thrust.
    const Case cases[] = {{sf::Keyboard::Up, 0, -15, 0},      {sf::Keyboard::Z, 0, -15, 0},   {sf::Keyboard::Down, 0, 15, 0},
                          {sf::Keyboard::S, 0, 15, 0},         {sf::Keyboard::Left, -11.25f, 0, 0},
                          {sf::Keyboard::Q, -11.25f, 0, 0},   {sf::Keyboard::Right, 12, 0, 1}, {sf::Keyboard::D, 12, 0, 1}};
    for (const Case& c : cases) {
        HorizontalPlayer* player = ship(1, -1, 0);
        frame({key(c.key)});
        // Pressed this frame is not held yet.
        EXPECT_EQ(player->x, 700.0f);
        frame();
        EXPECT_FLOAT_EQ(player->x, 700.0f + c.dx) << c.key;
        EXPECT_FLOAT_EQ(player->y, 500.0f + c.dy) << c.key;
        EXPECT_EQ(player->thrust, c.thrust) << c.key;
        // Without the release the key would still be held in the next case and move that ship as
        // well.
        frame({key(c.key, false)});
        playersHorizontalClear();
    }
}

TEST_F(ShipControlsTest, SpaceFiresEveryPeriodAndJOneBombPerPress)
{
    // Replaces the fixture's 1/60 s step, so that the firing period can be counted in frames.
    velko::SFMLManager::getInstance()->setFixedFrameStep(0.02f);
    HorizontalPlayer* player = ship(1, -1, 1);
    player->fireDelay = 0.0f;
    frame({key(sf::Keyboard::Space)});
    EXPECT_EQ(guns(), 0) << "the first frame of a press is not held";
    std::vector<int> made;
    // The first held frame fires at once. The 0.05 s delay then takes three frames of 0.02 s to
    // run out, and the frame after that fires again.
    for (int i = 0; i < 8; ++i) {
        frame();
        made.push_back(guns());
    }
    // 0.05 s at 0.02 s a frame: a gun every fourth frame.
    EXPECT_EQ(made, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    frame({key(sf::Keyboard::Space, false)});
    shotsHorizontalFree();
    player->bombs = 2;
    // Three presses with two bombs: the last one finds none left and must not take the count below
    // 0. The extra frame in each press shows that holding the key drops no second bomb.
    for (int press = 0; press < 3; ++press) {
        frame({key(sf::Keyboard::J)});
        frame();
        frame({key(sf::Keyboard::J, false)});
    }
    EXPECT_EQ(player->bombs, 0);
    int bombs = 0;
    for (PlayerGun* gun = horizontal::playerGunsFirst(); gun != nullptr; gun = gun->next)
        bombs += gun->kind == 2 ? 1 : 0;
    EXPECT_EQ(bombs, 2);
}

TEST_F(ShipControlsTest, PadSpeedsDeadZoneAndTheSwappedLightShipOfPlayerTwoOnPadZero)
{
    frame({padConnected(0), padConnected(1)});
    struct Case {
        int number;
        int pad;
        int shipType;
        sf::Joystick::Axis axis;
        float position;
        float dx;
        float dy;
    };
    // Ship type 1 moves 6.8 left and 7.6 right per frame, type 0 4.5 and 4.8. Player 2 with type 1
    // on pad 0 has the two swapped, but not on pad 1. A position of 20 lies in the dead zone, 40
    // outside it.
    const Case cases[] = {
        {1, 0, 1, sf::Joystick::Y, -40, 0, -10},       {1, 0, 0, sf::Joystick::Y, 40, 0, 6},
        {1, 0, 1, sf::Joystick::X, -40, -6.8f, 0},     {1, 0, 1, sf::Joystick::X, 40, 7.6f, 0},
        {1, 0, 0, sf::Joystick::X, -40, -4.5f, 0},     {1, 0, 0, sf::Joystick::X, 40, 4.8f, 0},
        {1, 0, 1, sf::Joystick::X, 20, 0, 0},          {1, 0, 1, sf::Joystick::Y, -20, 0, 0},
        {2, 0, 1, sf::Joystick::X, -40, -7.6f, 0},     {2, 0, 1, sf::Joystick::X, 40, 6.8f, 0},
        {2, 1, 1, sf::Joystick::X, -40, -6.8f, 0},     {2, 1, 0, sf::Joystick::X, 40, 4.8f, 0},
    };
    for (const Case& c : cases) {
        HorizontalPlayer* player = ship(c.number, c.pad, c.shipType);
        // Unlike a key, an axis acts in the same frame as its event, so one frame is enough.
        frame({padAxis(static_cast<unsigned>(c.pad), c.axis, c.position)});
        EXPECT_NEAR(player->x, 700.0f + c.dx, 1e-3f) << c.number << " pad " << c.pad << " type " << c.shipType << " " << c.position;
        EXPECT_NEAR(player->y, 500.0f + c.dy, 1e-3f) << c.number << " pad " << c.pad << " type " << c.shipType << " " << c.position;
        // The axis keeps its last position until another event, so it is centred before the next
        // case.
        frame({padAxis(static_cast<unsigned>(c.pad), c.axis, 0.0f)});
        playersHorizontalClear();
    }
}

TEST_F(ShipControlsTest, PadWeaponSwitchTriggerAndBombLatch)
{
    frame({padConnected(0), padConnected(1)});
    HorizontalPlayer* one = ship(1, 0, 0);
    HorizontalPlayer* two = ship(2, 1, 0);
    // PovX held switches in every frame it is held.
    frame({padAxis(0, sf::Joystick::PovX, 100.0f), padAxis(1, sf::Joystick::PovX, 100.0f)});
    // The first frame takes the weapons from 0 to 1 and from 4 to 5, the next one back again.
    EXPECT_EQ(one->weapon, 1);
    EXPECT_EQ(two->weapon, 5);
    frame();
    EXPECT_EQ(one->weapon, 0);
    EXPECT_EQ(two->weapon, 4);
    EXPECT_EQ(getWeaponP1(), 0);
    EXPECT_EQ(getWeaponP2(), 4);
    frame({padAxis(0, sf::Joystick::PovX, 0.0f), padAxis(1, sf::Joystick::PovX, 0.0f)});
    // Button 2 held drops one bomb until it is let go.
    one->bombs = 3;
    two->bombs = 3;
    frame({padButton(0, 2, true), padButton(1, 2, true)});
    frame();
    frame();
    EXPECT_EQ(one->bombs, 2);
    EXPECT_EQ(two->bombs, 2);
    frame({padButton(0, 2, false)});
    // Only pad 0 let go, so only player 1 drops another bomb, going from 2 to 1. Player 2's button
    // is still down and its count stays at 2, so each player has a latch of its own.
    frame({padButton(0, 2, true)});
    EXPECT_EQ(one->bombs, 1);
    EXPECT_EQ(two->bombs, 2);
    int bombsOfTwo = 0;
    // Player 2's bombs have kind 6, player 1's kind 2.
    for (PlayerGun* gun = horizontal::playerGunsFirst(); gun != nullptr; gun = gun->next)
        bombsOfTwo += gun->kind == 6 ? 1 : 0;
    EXPECT_EQ(bombsOfTwo, 1);
    // The right trigger pulled (the game's Z below -20) fires; the left one does not.
    shotsHorizontalFree();
    // With the list empty and no delay left, the gun count shows directly whether a pull fired.
    one->fireDelay = 0.0f;
    frame({padAxis(0, sf::Joystick::Z, 100.0f)});
    EXPECT_EQ(guns(), 0);
    frame({padAxis(0, sf::Joystick::Z, -100.0f), padAxis(0, sf::Joystick::R, 100.0f)});
    EXPECT_EQ(guns(), 1);
}

TEST_F(ShipControlsTest, TiltRunsAtSixtyFramesASecondAndLevelsBeforeReversing)
{
    HorizontalPlayer* player = ship(1, -1, 0);
    frame({key(sf::Keyboard::Up)});
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(player->tiltState, TiltUp);
    // One tilt step per held frame; the frame of the press itself does not count.
    EXPECT_NEAR(player->tiltPosition, 3.0f, 1e-4f);
    // Down while nose up: back to level first (3, 2, 1, 0, below 0).
    frame({key(sf::Keyboard::Up, false), key(sf::Keyboard::Down)});
    // The frame that swapped the keys already took the tilt from 3 to 2, so two more bring it to
    // 0. The state is still TiltUp there and changes only when the next step passes below 0.
    frame();
    frame();
    EXPECT_EQ(player->tiltState, TiltUp);
    EXPECT_NEAR(player->tiltPosition, 0.0f, 1e-4f);
    frame();
    EXPECT_EQ(player->tiltState, TiltLevel);
    frame();
    EXPECT_EQ(player->tiltState, TiltDown);
    // Let go: the nose comes back level.
    frame({key(sf::Keyboard::Down, false)});
    EXPECT_EQ(player->tiltState, TiltLevel);
}

TEST_F(ShipControlsTest, RightRaisesTheScrollBoostEvenWithoutAKeyboardShip)
{
    std::vector<float> speeds;
    // No ship is created here, so the boost has to come from the key alone.
    frame({key(sf::Keyboard::Right)});
    for (int i = 0; i < 9; ++i) {
        frame();
        // The speed is read after the scroll, which works it out from the current boost.
        backgroundHorizontalScroll();
        speeds.push_back(getBackgroundScrollSpeed());
    }
    // Still 17 after nine held frames, so the speed has reached its limit and stays there.
    EXPECT_EQ(speeds.back(), 17.0f);
    EXPECT_EQ(speeds[6], 17.0f) << "17 after the seventh held frame";
    frame({key(sf::Keyboard::Right, false)});
    // Starts at 1 because the release frame counts too; the limit of 20 ends the loop if the boost
    // never runs out.
    int frames = 1;
    for (; getHorizontalScrollBoost() > 0.0f && frames < 20; ++frames)
        frame();
    EXPECT_EQ(frames, 7);
}

} // namespace
