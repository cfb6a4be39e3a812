/*
 * Drives the intro, ending, boss and death video screens through their start and update calls and
 * checks the state, flags and console text they leave. One fixture runs them with no clip to load,
 * so the outcome shows after an update or two. The other plays generated clips: each frame ticks a
 * fixed clock, refreshes input and events, then runs the screen's step. The screens keep their
 * progress in global state, so fixtures and tests put it back to known values around each run.
 */
#include "frontend/mainmenu.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "filetestdir.h"
#include "gamerunfixture.h"

#include "platform/time.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velko/video/video.h"

#include <SFML/Window/Event.hpp>

#include <functional>
#include <string>

namespace {

// Without the video files: every screen goes on as if its video had ended.
class MissingVideoTest : public FileTestDir {
protected:
    void SetUp() override
    {
        // The state table is shared by the whole program, so it is reset once the base fixture is
        // ready and again before the base goes down. A state entered by one test then never
        // reaches the next.
        FileTestDir::SetUp();
        stateTableReset();
    }
    void TearDown() override
    {
        stateTableReset();
        FileTestDir::TearDown();
    }
};

TEST_F(MissingVideoTest, IntroGoesToTheMenu)
{
    // The capture has to begin before introInit, which prints the load failure itself. Init leaves
    // the state on the intro; the first introStep moves on to the menu.
    testing::internal::CaptureStdout();
    introInit();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Can't load ../data/animation/animatic\n");
    EXPECT_EQ(introGetVideo(), nullptr);
    EXPECT_EQ(getState(), StateIntro);
    introStep();
    EXPECT_EQ(getState(), StateMainMenu);
}

TEST_F(MissingVideoTest, EndingGoesToTheMenu)
{
    changeState(StateEnding, nullptr);
    testing::internal::CaptureStdout();
    endingInit();
    // The text is compared whole and has no newline at its end, unlike the intro's message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No ending cinematic load!!!");
    EXPECT_EQ(getEndingPlaying(), 1);
    endingUpdate();
    EXPECT_EQ(getEndingPlaying(), 0);
    EXPECT_EQ(getState(), StateMainMenu);
}

TEST_F(MissingVideoTest, BossVideoTellsTheLevelOnTheNextUpdate)
{
    struct Case {
        int state;
        const char* message;
        // Returns a reference, so the table can both clear and read the done flag of the level in
        // question.
        std::uint8_t& (*flag)();
    };
    const Case cases[] = {
        {StateVertical, "No cinematic for boss vertical load\n", verticalLevelDoneFlag},
        {StateHorizontal, "No cinematic for boss horizontal load\n", horizontalLevelDoneFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        changeState(c.state, nullptr);
        c.flag() = 0;
        testing::internal::CaptureStdout();
        bossVideoStart();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(bossVideoPlayingFlag(), 1);
        // The start raises only the playing flag. The level's flag must still be 0 here, because
        // the next update is what hands control back to the level.
        EXPECT_EQ(c.flag(), 0);
        bossVideoUpdate();
        EXPECT_EQ(c.flag(), 1);
        EXPECT_EQ(bossVideoPlayingFlag(), 0);
        // The flag outlives the loop, so it goes back to 0 for later tests.
        c.flag() = 0;
    }
}

TEST_F(MissingVideoTest, DeathVideoWithoutClipKeepsWaiting)
{
    // From state 1 an update creates the video object and goes to 2; from 3 it frees the object
    // and goes to 4, where it stays. With no clip to end, the test sets 3 by hand. It leaves 4
    // behind, so a later death video has to set 1 first.
    EXPECT_EQ(deathVideoGetState(), 1);
    deathVideoUpdate();
    EXPECT_EQ(deathVideoGetState(), 2);
    ASSERT_NE(deathVideoGetVideo(), nullptr);
    EXPECT_EQ(deathVideoGetVideo()->getClip(), nullptr);
    deathVideoSetState(3);
    deathVideoUpdate();
    EXPECT_EQ(deathVideoGetState(), 4);
    EXPECT_EQ(deathVideoGetVideo(), nullptr);
    deathVideoUpdate();
    EXPECT_EQ(deathVideoGetState(), 4);
}

// The generated clips, played frame by frame on a fixed 0.25 s step, without
// a window and without the rest of the game.
class GeneratedVideoTest : public GameRunTest {
protected:
    // A quarter of a second is exact in binary, so the summed frame times carry no rounding.
    static constexpr float kStep = 0.25f;

    void SetUp() override
    {
        GameRunTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the managers are touched.
        if (IsSkipped())
            return;
        velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
        velko::SFMLManager::getInstance()->startClock();
        velko::InputManager::getInstance()->init();
    }
    void TearDown() override
    {
        // Googletest calls this after a failed or skipped test too, so each screen is freed here
        // whether or not the test played it out. The videos go before the managers, and the base
        // fixture goes last.
        bossVideoFree();
        bossVideoPlayingFlag() = 0;
        deathVideoFree();
        deathVideoSetState(1);
        endingExit();
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
        GameRunTest::TearDown();
    }

    // One frame: the clock, the input with the given key pressed, then the
    // screen's step.
    static void frame(const std::function<void()>& _step, sf::Keyboard::Key _key = sf::Keyboard::Unknown)
    {
        velko::SFMLManager::getInstance()->tick();
        velko::InputManager::getInstance()->update();
        velko::EventManager* events = velko::EventManager::getInstance();
        // The key goes in after the old events are cleared, or it would be cleared with them, and
        // before the poll, so that the step of this same frame sees it.
        events->clearEvents();
        if (_key != sf::Keyboard::Unknown)
            injectKey(_key);
        events->pollEvents(nullptr);
        _step();
    }

    // Frames until the condition holds (the decoder runs on its own thread,
    // so frames wait a little for it); the number of frames, -1 on timeout.
    static int framesUntil(const std::function<void()>& _step, const std::function<bool()>& _done)
    {
        // The limit of 120 s is on the real clock: the fixed one moves only with the frames and
        // would not bound a stalled decoder.
        const double start = platform::steadySeconds();
        for (int frames = 1; platform::steadySeconds() - start < 120.0; ++frames) {
            frame(_step);
            if (_done())
                return frames;
            platform::sleepMilliseconds(5);
        }
        // A timeout fails the callers' lower bound of kClipSteps frames.
        return -1;
    }
};

// Every generated clip lasts two seconds or more: eight steps of 0.25 s.
constexpr int kClipSteps = 8;

TEST_F(GeneratedVideoTest, BossVideosPlayToTheirEndThenTellTheLevel)
{
    struct Case {
        int state;
        std::uint8_t& (*flag)();
    };
    const Case cases[] = {{StateVertical, verticalLevelDoneFlag}, {StateHorizontal, horizontalLevelDoneFlag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        changeState(c.state, nullptr);
        c.flag() = 0;
        bossVideoStart();
        EXPECT_EQ(bossVideoPlayingFlag(), 1);
        const int frames = framesUntil(bossVideoUpdate, [&] { return c.flag() == 1; });
        EXPECT_GE(frames, kClipSteps);
        EXPECT_EQ(bossVideoPlayingFlag(), 0);
        c.flag() = 0;
    }
}

TEST_F(GeneratedVideoTest, EndingPlaysToItsEndThenTheMainMenu)
{
    changeState(StateEnding, nullptr);
    endingInit();
    EXPECT_EQ(getEndingPlaying(), 1);
    const int frames = framesUntil(endingUpdate, [] { return getState() == StateMainMenu; });
    EXPECT_GE(frames, kClipSteps);
    EXPECT_EQ(getEndingPlaying(), 0);
    // The state has moved on to the main menu, which TearDown does not leave, so the test does it.
    mainMenuExit();
}

TEST_F(GeneratedVideoTest, DeathVideoFillsTheViewAndEndsOnItsOwnOrByAKey)
{
    struct Case {
        sf::Keyboard::Key key; // pressed on the fifth frame (before the clip's end); Unknown: none
        int atLeast;           // frames to the end
        int atMost;
    };
    const Case cases[] = {
        {sf::Keyboard::Unknown, kClipSteps, 100000},
        {sf::Keyboard::Escape, 5, 5},
        {sf::Keyboard::Return, 5, 5},
        {sf::Keyboard::Space, 5, 5},
        {sf::Keyboard::Left, kClipSteps, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        deathVideoSetState(1);
        frame(deathVideoUpdate);
        EXPECT_EQ(deathVideoGetState(), 2);
        ASSERT_NE(deathVideoGetVideo(), nullptr);
        ASSERT_NE(deathVideoGetVideo()->getClip(), nullptr);
        // The 960x540 clip is scaled to the 1920x1080 view.
        EXPECT_EQ(deathVideoGetVideo()->getScale(), sf::Vector2f(2.0f, 2.0f));
        // The frame that opened the video is not counted. Four frames run without a key and the
        // fifth carries the case's key: 5 * 0.25 s = 1.25 s, short of the clip's two seconds, so
        // an end at exactly 5 comes from the key.
        int frames = 0;
        for (; frames < 4 && deathVideoGetState() == 2; ++frames)
            frame(deathVideoUpdate);
        if (deathVideoGetState() == 2) {
            frame(deathVideoUpdate, c.key);
            ++frames;
        }
        if (deathVideoGetState() == 2)
            frames += framesUntil(deathVideoUpdate, [] { return deathVideoGetState() != 2; });
        EXPECT_GE(frames, c.atLeast);
        EXPECT_LE(frames, c.atMost);
        // Both kinds of end stop at state 3 with the video still held; one more update frees it
        // and goes to 4.
        EXPECT_EQ(deathVideoGetState(), 3);
        frame(deathVideoUpdate);
        EXPECT_EQ(deathVideoGetState(), 4);
        EXPECT_EQ(deathVideoGetVideo(), nullptr);
    }
}

} // namespace
