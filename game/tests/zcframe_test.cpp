// The third level's frame without a window: pause key, menus, gates,
// restart and respawn.
#include "frontend/optionsoverlay.h"
#include "frontend/statemachine.h"
#include "third/zcchoices.h"
#include "third/zcframe.h"
#include "third/zclevel.h"

#include "zctesthelpers.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds made-up window events to the level's frame function and reads the outcome from the level's
// global variables. Each call of frame() passes its events to the input step and then runs one
// level frame, so a test counts time in calls. SetUp puts the globals into a running one-player
// level past the slow motion, and the tests then overwrite the few values they are about. Menu
// clicks, restart, respawn and scoring are called directly, without a frame around them.
class ZcFrameTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        stateTableReset();
        changeState(StateZc, nullptr);
        zcSubState = 0;
        zcOptionsOpen = 0;
        zcVideoKind = 0;
        // 50 is the lowest value that lets a press through in the next frame; at 49 the press is
        // dropped.
        zcPauseDebounce = 50;
        // Above 251 gameplay runs in every frame, so 252 keeps the slow motion out of the other
        // tests.
        zcSlowMotionCounter = 252;
        zcWaveStep = 13;
        zcTwoPlayers = 0;
        // Lives left: the gameplay step would end the game at 0.
        zcShip1.lives = 3;
        setOptionsOverlayOpen(false);
    }

    void TearDown() override
    {
        setOptionsOverlayOpen(false);
        stateTableReset();
        ZcLogicTest::TearDown();
    }

    // The engine's input step with these events, then one level frame.
    static void frame(const std::vector<sf::Event>& _events = {})
    {
        // Input goes first so that the level frame sees a press in the frame it arrives. An empty
        // list releases nothing: keys and buttons stay held.
        inputStep(_events);
        zcFrame();
    }
};

TEST_F(ZcFrameTest, EscapeTogglesThePauseOnlyWhenPressedAndPastTheDebounce)
{
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcSubState, 1);
    EXPECT_EQ(zcPauseDebounce, 0);
    // Held: no second toggle.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(zcSubState, 1);
    // Pressed again within 50 frames of the toggle: nothing.
    frame({key(sf::Keyboard::Escape, false)});
    // The press at 49 is refused, but that frame and the release frame still count up, to 51, so
    // the second press toggles.
    zcPauseDebounce = 49;
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcSubState, 1);
    frame({key(sf::Keyboard::Escape, false)});
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcSubState, 0);
    // In game over the key only resets the debounce.
    zcSubState = 2;
    zcPauseDebounce = 80;
    // Escape is still down from the last toggle; without this release the next event would not be
    // a fresh press.
    frame({key(sf::Keyboard::Escape, false)});
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcSubState, 2);
    EXPECT_EQ(zcPauseDebounce, 0);
}

// A held Start asks again in each frame, unlike Escape, so the debounce alone sets the pace:
// zeroed in frame 0, it stands at 50 after frame 50, and frame 51 toggles.
TEST_F(ZcFrameTest, AHeldPadStartTogglesEveryFiftyOneFrames)
{
    frame({padConnected(0), padConnected(1)});
    std::vector<int> toggles;
    frame({padButton(0, 7, true)});
    int last = zcSubState;
    // The -1 makes the comparison fail if the first frame did not toggle.
    toggles.push_back(zcSubState != 0 ? 0 : -1);
    for (int i = 1; i < 160; ++i) {
        frame();
        if (zcSubState != last)
            toggles.push_back(i);
        last = zcSubState;
    }
    EXPECT_EQ(toggles, (std::vector<int>{0, 51, 102, 153}));
    frame({padButton(0, 7, false)});

    // Pad 1's Start counts only while player 2 plays.
    zcSubState = 0;
    // 60 is past the debounce, so the player count alone can hold the toggle back. The later frame
    // without events toggles because the button is still down.
    zcPauseDebounce = 60;
    frame({padButton(1, 7, true)});
    EXPECT_EQ(zcSubState, 0);
    zcTwoPlayers = 1;
    frame();
    EXPECT_EQ(zcSubState, 1);
}

TEST_F(ZcFrameTest, ThePauseKeyClosesTheOptionsAndTheGameStaysPaused)
{
    zcSubState = 1;
    // x 900 lies in the options box, which spans 765 to 1143.
    zcPauseMenuClick(900, 760);
    ASSERT_EQ(zcOptionsOpen, 1);
    ASSERT_TRUE(isOptionsOverlayOpen());
    zcPauseDebounce = 51;
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcOptionsOpen, 0);
    EXPECT_FALSE(isOptionsOverlayOpen());
    EXPECT_EQ(zcSubState, 1);
    // What the overlay changed is kept in the options file.
    EXPECT_EQ(readBytes("data/Sprites/Option/option.txt").size(), 16U);

    // When the overlay closes itself, the level's flag follows it.
    zcPauseMenuClick(900, 760);
    ASSERT_EQ(zcOptionsOpen, 1);
    // The level's own flag stays 1 until the next frame compares it with the overlay.
    setOptionsOverlayOpen(false);
    frame();
    EXPECT_EQ(zcOptionsOpen, 0);
}

// Both menus take y from 734 to 795. On the pause menu resume spans x 140 to 645, while on the
// game-over menu replay spans 304 to 692, so the same point can mean different things.
TEST_F(ZcFrameTest, MenuClicksHitTheirBoxesBoundsIncluded)
{
    struct Case {
        int subState;
        int optionsOpen;
        int x;
        int y;
        int subStateAfter;
        int optionsAfter;
        int stateAfter;
    };
    const Case cases[] = {
        // Pause: resume, options, quit; the gaps and edges between them.
        {1, 0, 645, 734, 0, 0, StateZc},
        {1, 0, 140, 795, 0, 0, StateZc},
        {1, 0, 139, 760, 1, 0, StateZc},
        {1, 0, 646, 760, 1, 0, StateZc},
        {1, 0, 764, 760, 1, 0, StateZc},
        {1, 0, 400, 733, 1, 0, StateZc},
        {1, 0, 400, 796, 1, 0, StateZc},
        {1, 0, 765, 734, 1, 1, StateZc},
        {1, 0, 1143, 795, 1, 1, StateZc},
        {1, 0, 1275, 760, 1, 0, StateZc},
        {1, 0, 1647, 760, 1, 0, StateMainMenu},
        // While the options are open the pause menu takes no click.
        {1, 1, 400, 760, 1, 1, StateZc},
        {1, 1, 1400, 760, 1, 1, StateZc},
        // Game over: replay restarts in play, quit leaves.
        {2, 0, 304, 734, 0, 0, StateZc},
        {2, 0, 692, 795, 0, 0, StateZc},
        {2, 0, 693, 760, 2, 0, StateZc},
        {2, 0, 1213, 760, 2, 0, StateZc},
        {2, 0, 1585, 795, 2, 0, StateMainMenu},
    };
    for (const Case& c : cases) {
        // A quit row leaves the level's state, so each row enters it again.
        changeState(StateZc, nullptr);
        zcSubState = c.subState;
        zcOptionsOpen = c.optionsOpen;
        // 7 differs from the start value 13, which makes a reset visible.
        zcWaveStep = 7;
        if (c.subState == 1)
            zcPauseMenuClick(c.x, c.y);
        else
            zcGameOverMenuClick(c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.subState << " at " << c.x << ", " << c.y);
        EXPECT_EQ(zcSubState, c.subStateAfter);
        EXPECT_EQ(zcOptionsOpen, c.optionsAfter);
        EXPECT_EQ(getState(), c.stateAfter);
        // Leaving sets the schedule back to its start; replay does so before
        // the restart, which keeps 13.
        const bool left = c.stateAfter == StateMainMenu || (c.subState == 2 && c.subStateAfter == 0);
        EXPECT_EQ(zcWaveStep, left ? 13 : 7);
        setOptionsOverlayOpen(false);
    }
}

TEST_F(ZcFrameTest, RestartReplaysTheInterruptedWaveAndPutsTheShipsBack)
{
    // Pairs of step before and after. The schedule counts down, so going back from 4 to 5 makes
    // group 4 come next. The fights -1 and -2 were started by groups 0 and 5 and return to 1 and
    // 6.
    const int waves[][2] = {{1, 2}, {4, 5}, {5, 5}, {9, 10}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {0, 0}, {-1, 1}, {-2, 6}};
    for (const auto& wave : waves) {
        zcWaveStep = wave[0];
        zcRestart();
        EXPECT_EQ(zcWaveStep, wave[1]) << wave[0];
    }

    zcShipTypeP1 = 0;
    zcShipTypeP2 = 1;
    zcCoopSelected = 1;
    zcShip1.x = 700.0f;
    zcShip1.z = 20.0f;
    zcShip1.lives = 1;
    zcShip1.score = 500.0f;
    zcShip2.health = 2;
    zcLoopDx[0] = 10;
    zcLoopDy[0] = -5;
    for (velko::Sprite** sprite : {&zcShip1.shipSprite, &zcShip1.spawnSprite, &zcShip1.droneShadow2, &zcShip2.droneShadow2})
        zcReplaceSprite(*sprite, spriteCreate());
    ZcObject* node = zcObjectPush(new ZcObject{});
    node->type = ZcScroller;
    // Left during the boss's death slow motion, with the autopilot on.
    zcSlowMotionCounter = 120;
    zcAutopilot = 1;
    zcRestart();
    EXPECT_EQ(zcObjectList, nullptr);
    // Not 252: at 251 one gameplay frame is still skipped, then full speed follows.
    EXPECT_EQ(zcSlowMotionCounter, 251) << "the new run starts at full speed";
    EXPECT_EQ(zcAutopilot, 0);
    EXPECT_EQ(zcTwoPlayers, 1);
    EXPECT_EQ(zcShip1.shipType, 0);
    EXPECT_EQ(zcShip2.shipType, 1);
    EXPECT_EQ(zcShip1.x, 64.0f);
    EXPECT_EQ(zcShip1.y, 952.0f);
    EXPECT_EQ(zcShip2.x, 64.0f);
    EXPECT_EQ(zcShip2.y, 800.0f);
    EXPECT_EQ(zcShip1.lives, 3);
    EXPECT_EQ(zcShip1.score, 0.0f);
    EXPECT_EQ(zcShip2.health, 6);
    EXPECT_EQ(zcShip1.spawnTimer, 60);
    EXPECT_EQ(zcShip1.homing, 800);
    EXPECT_EQ(zcScorePanelOffset1, 1.0f);
    // Player 1's picture keeps the loop's shift; the drone shadows differ.
    const sf::Vector2f ship = zcShip1.shipSprite->getPosition();
    // The shift is three times the loop entry: 10 gives 30 and -5 gives -15, so the picture stands
    // at (94, 957).
    EXPECT_EQ(ship, sf::Vector2f(64.0f + 30.0f, 952.0f + 20.0f - 15.0f));
    EXPECT_EQ(zcShip1.spawnSprite->getPosition(), sf::Vector2f(0.0f, 952.0f - 64.0f + 20.0f));
    EXPECT_EQ(zcShip1.droneShadow2->getPosition(), sf::Vector2f(64.0f + 85.0f, 952.0f + 85.0f));
    EXPECT_EQ(zcShip2.droneShadow2->getPosition(), sf::Vector2f(64.0f + 85.0f, 800.0f + 115.0f));
    // Put back by hand so that later tests do not start with a shifted ship or a second player.
    zcLoopDx[0] = 0;
    zcLoopDy[0] = 0;
    zcShipTypeP1 = 1;
    zcCoopSelected = 0;
}

TEST_F(ZcFrameTest, RespawnsTakeFromTheSharedLivesAndNeverBelowZero)
{
    zcShip1.lives = 3;
    zcShip2.x = 900.0f;
    zcShip2.y = 300.0f;
    zcShip2.health = 0;
    zcShip2.hasDrones = 1;
    zcShip2.homing = 0;
    zcShipRespawn(2);
    // Player 2's respawn is paid from zcShip1.lives, the one counter for both.
    EXPECT_EQ(zcShip1.lives, 2);
    EXPECT_EQ(zcShip2.x, 64.0f);
    EXPECT_EQ(zcShip2.y, 800.0f);
    EXPECT_EQ(zcShip2.spawning, 1);
    EXPECT_EQ(zcShip2.spawnTimer, 60);
    EXPECT_EQ(zcShip2.health, 6);
    EXPECT_EQ(zcShip2.hasDrones, 0);
    EXPECT_EQ(zcShip2.homing, 800);
    ASSERT_NE(zcShip2.explosionSprite, nullptr);
    // The explosion belongs to the place of death, (900, 300) less (120, 240), so it has to be
    // placed before the ship goes back to (64, 800).
    EXPECT_EQ(zcShip2.explosionSprite->getPosition(), sf::Vector2f(780.0f, 60.0f));

    zcShipRespawn(1);
    EXPECT_EQ(zcShip1.lives, 1);
    EXPECT_EQ(zcShip1.y, 952.0f);
    // 3 is no player and costs no life.
    zcShipRespawn(3);
    EXPECT_EQ(zcShip1.lives, 1);
    zcShipRespawn(1);
    zcShipRespawn(2);
    EXPECT_EQ(zcShip1.lives, 0);
}

TEST_F(ZcFrameTest, AfterTheBossDiesGameplayRunsAtHalfRateThenSkipsOneFrame)
{
    zcSlowMotionCounter = 0;
    for (int counter = 0; counter < 260; ++counter) {
        // zcBossFrame serves as the witness: it moves on exactly when the gameplay step ran.
        const int before = zcBossFrame;
        frame();
        const bool ran = zcBossFrame != before;
        // Even counters from 0 to 250 run, 251 is skipped, and from 252 on each frame runs.
        const bool expected = (counter < 251 && counter % 2 == 0) || counter > 251;
        EXPECT_EQ(ran, expected) << counter;
    }
    EXPECT_EQ(zcSlowMotionCounter, 260);
}

TEST_F(ZcFrameTest, WhileAVideoRunsNothingElseDoes)
{
    zcVideoKind = 2;
    zcSubState = 0;
    const int bossFrame = zcBossFrame;
    const int slowMotion = zcSlowMotionCounter;
    zcPauseDebounce = 60;
    frame({key(sf::Keyboard::Escape, true)});
    EXPECT_EQ(zcVideoKind, 2);
    EXPECT_EQ(zcBossFrame, bossFrame);
    EXPECT_EQ(zcSlowMotionCounter, slowMotion);
    EXPECT_EQ(zcSubState, 0);
    // The debounce is the one counter here that goes on during a video.
    EXPECT_EQ(zcPauseDebounce, 61);
    zcVideoKind = 0;
}

TEST(ZcScoreTest, PointsByObjectType)
{
    const int points[][2] = {{1, 10}, {2, 30}, {3, 0}, {4, 0}, {5, 150}, {6, 5}, {7, 200}, {8, 0}, {12, 40}, {13, 0}, {14, 5}, {15, 0}};
    for (const auto& entry : points) {
        zcShip1.score = 0.0f;
        zcShip2.score = 0.0f;
        ZcObject node{};
        node.type = entry[0];
        zcAddScore(2, &node);
        // Player 3 does not exist; if this call scored, one of the two totals below would be
        // wrong.
        zcAddScore(3, &node);
        EXPECT_EQ(zcShip2.score, static_cast<float>(entry[1])) << entry[0];
        EXPECT_EQ(zcShip1.score, 0.0f);
    }
}

} // namespace
