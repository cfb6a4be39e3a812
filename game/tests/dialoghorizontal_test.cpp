#include "horizontal/dialoghorizontal.h"
#include "horizontal/levelstream.h"

#include "frontend/spritefinished.h"
#include "verticaltestdata.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The horizontal level's dialogue window on the generated data, with the
// stream's screen set by hand and no window: a frame ticks the clock, runs
// the update and steps the window's animation when it was drawn, as drawing
// it into a window would.
class DialogHorizontalTest : public VerticalDataTest {
protected:
    void SetUp() override
    {
        VerticalDataTest::SetUp();
        if (IsSkipped())
            return;
        resetTriggers();
        setStreamScreen(1);
        dialogHorizontalFree();
        dialogHorizontalLoad();
    }

    void TearDown() override
    {
        windowSetDrawObserver({});
        if (!IsSkipped()) {
            dialogHorizontalFree();
            resetTriggers();
            setStreamScreen(1);
        }
        VerticalDataTest::TearDown();
    }

    static void resetTriggers()
    {
        for (std::int16_t& trigger : horizontalDialogTriggers)
            trigger = 0;
    }

    // One frame; returns what it drew.
    static std::vector<velko::Graphic*> frame()
    {
        std::vector<velko::Graphic*> graphics;
        windowSetDrawObserver([&graphics](velko::Graphic* _graphic) { graphics.push_back(_graphic); });
        frames(1, 1.0f / 60.0f, [] { dialogHorizontalUpdate(); });
        windowSetDrawObserver({});
        velko::Sprite* window = dialogHorizontal().window;
        if (window != nullptr && drew(graphics, window))
            spriteUpdateAnimation(window);
        return graphics;
    }

    static bool drew(const std::vector<velko::Graphic*>& _graphics, velko::Sprite* _sprite)
    {
        return _sprite != nullptr && std::find(_graphics.begin(), _graphics.end(), _sprite) != _graphics.end();
    }

    static velko::Sprite* text(int _number) { return dialogHorizontal().texts[_number - 1]; }

    static bool windowOpening()
    {
        return dialogHorizontal().window != nullptr && !spriteAnimationFinished(dialogHorizontal().window);
    }

    static std::pair<float, float> placeOf(velko::Sprite* _sprite)
    {
        const velkp::Vector2<float> position = spriteGetPositionV(_sprite);
        return {position.getX(), position.getY()};
    }

    // Frames until the window has opened; the frames it took.
    static int openWindow()
    {
        int count = 0;
        while (windowOpening() && count < 600) {
            frame();
            ++count;
        }
        return count;
    }

    // Screens 2 to 5 one frame each: the step ends at 0, events may open.
    static void passTheStory()
    {
        for (std::int32_t screen = 2; screen <= 5; ++screen) {
            setStreamScreen(screen);
            frame();
        }
        setStreamScreen(6);
        frame();
        ASSERT_EQ(dialogHorizontal().step, 0);
    }
};

TEST_F(DialogHorizontalTest, StoryTextsFollowTheScreensTwoToFive)
{
    ASSERT_NE(text(1), nullptr);
    ASSERT_EQ(spriteGetScaledSize(text(1)).getX(), 546.0f);
    struct Case {
        std::int32_t screen;
        int text; // 0: none
        std::int32_t stepAfter;
        float windowScale;
    };
    // Screen 1 and the screens past 5 show nothing; each screen of the
    // story opens the window anew and then shows its text.
    const Case cases[] = {{1, 0, 2, 0.0f}, {2, 1, 3, 1.1f}, {3, 2, 4, 1.0f}, {4, 3, 5, 1.0f},
                          {5, 4, 0, 1.0f}, {6, 0, 0, 0.0f}, {7, 0, 0, 0.0f}, {30, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        setStreamScreen(c.screen);
        std::vector<velko::Graphic*> graphics = frame();
        EXPECT_EQ(dialogHorizontal().step, c.stepAfter);
        if (c.text == 0) {
            for (int i = 0; i < 30; ++i)
                graphics = frame();
            EXPECT_TRUE(graphics.empty());
            for (int n = 1; n <= kDialogTextCount; ++n)
                EXPECT_FALSE(dialogHorizontalTextShown(n)) << n;
            continue;
        }
        // The opening window, centred by d1's width, then the text alone.
        velko::Sprite* window = dialogHorizontal().window;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(spriteGetAnimationCursor(window)->getAnimationName(), "FondDialogues");
        EXPECT_EQ(graphics, std::vector<velko::Graphic*>{window});
        EXPECT_EQ(placeOf(window), std::make_pair(687.0f, 0.0f));
        EXPECT_EQ(spriteGetScaleV(window).getX(), c.windowScale);
        EXPECT_FALSE(dialogHorizontalTextShown(c.text));
        const int opening = openWindow();
        EXPECT_GT(opening, 5);
        EXPECT_LT(opening, 60);
        graphics = frame();
        EXPECT_EQ(graphics, std::vector<velko::Graphic*>{text(c.text)});
        EXPECT_EQ(placeOf(text(c.text)), std::make_pair(687.0f, 0.0f));
        EXPECT_TRUE(dialogHorizontalTextShown(c.text));
        EXPECT_EQ(dialogHorizontal().windowOpen, 1);
        // It stays for as long as its screen.
        for (int i = 0; i < 300; ++i)
            frame();
        EXPECT_TRUE(dialogHorizontalTextShown(c.text));
        EXPECT_EQ(dialogHorizontal().step, c.stepAfter);
    }
    // Every window but the last was destroyed when the next one was made
    // (the leak check reports any left), and the last goes with the free.
    dialogHorizontalFree();
    EXPECT_EQ(dialogHorizontal().window, nullptr);
}

TEST_F(DialogHorizontalTest, AnEventDuringAStoryTextShowsThroughItsWindow)
{
    for (std::int32_t screen : {2, 3}) {
        setStreamScreen(screen);
        frame();
        openWindow();
    }
    frame();
    ASSERT_TRUE(dialogHorizontalTextShown(2));
    ASSERT_EQ(dialogHorizontal().step, 4);
    // The mini-boss arrives: its text shows at once over the story's.
    horizontalDialogTriggers[5] = 1;
    std::vector<velko::Graphic*> graphics = frame();
    EXPECT_FALSE(windowOpening()) << "no new opening";
    EXPECT_EQ(graphics, (std::vector<velko::Graphic*>{text(2), text(10)}));
    EXPECT_EQ(dialogHorizontal().step, 4);
    int frames = 1;
    while (horizontalDialogTriggers[5] == 1 && frames < 1000) {
        graphics = frame();
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    EXPECT_EQ(horizontalDialogTriggers[5], 2);
    EXPECT_EQ(dialogHorizontal().eventTimer, 0);
    EXPECT_EQ(dialogHorizontal().step, 0);
    graphics = frame();
    EXPECT_EQ(graphics, std::vector<velko::Graphic*>{text(2)});
    // The next screens' texts show without their windows: the step was taken.
    setStreamScreen(4);
    graphics = frame();
    EXPECT_EQ(graphics, std::vector<velko::Graphic*>{text(3)});
}

TEST_F(DialogHorizontalTest, TwoPendingTriggersShowInTurnForTwoHundredFramesEach)
{
    passTheStory();
    horizontalDialogTriggers[2] = 1;
    horizontalDialogTriggers[3] = 1;
    struct Turn {
        int trigger;
        int text;
    };
    for (const Turn& turn : {Turn{2, 7}, Turn{3, 8}}) {
        SCOPED_TRACE(turn.text);
        std::vector<velko::Graphic*> graphics = frame();
        EXPECT_EQ(dialogHorizontal().step, 1);
        EXPECT_TRUE(windowOpening()) << "each event opens its own window";
        EXPECT_EQ(graphics, std::vector<velko::Graphic*>{dialogHorizontal().window});
        int frames = 1;
        int shown = 0;
        while (horizontalDialogTriggers[turn.trigger] == 1 && frames < 1000) {
            graphics = frame();
            ++frames;
            shown += dialogHorizontalTextShown(turn.text) ? 1 : 0;
            EXPECT_FALSE(dialogHorizontalTextShown(turn.text + 1));
        }
        EXPECT_EQ(frames, 200);
        EXPECT_GT(shown, 150);
        EXPECT_EQ(horizontalDialogTriggers[turn.trigger], 2);
        EXPECT_EQ(dialogHorizontal().step, 0);
    }
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(dialogHorizontal().step, 0);
}

TEST_F(DialogHorizontalTest, TheWarningBlinksAtHalfScaleAndItsAlphaOvershootsAndWraps)
{
    passTheStory();
    horizontalDialogTriggers[0] = 1;
    horizontalDialogTriggers[1] = 1;
    velko::Sprite* warning = dialogHorizontal().warning;
    ASSERT_NE(warning, nullptr);
    struct Sample {
        int frame;
        std::int16_t alpha;
    };
    // Up by 11 to 264 (drawn as 8), on up to 319 (drawn as 63) as the step
    // shrinks, then back down.
    const Sample samples[] = {{1, 11}, {23, 253}, {24, 264}, {25, 274}, {34, 319}, {35, 319}, {36, 318}};
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    for (int f = 1; f <= 200; ++f) {
        SCOPED_TRACE(f);
        const std::vector<velko::Graphic*> graphics = frame();
        ASSERT_TRUE(drew(graphics, warning));
        const std::int16_t alpha = dialogHorizontal().warningAlpha;
        EXPECT_EQ(spriteGetColor(warning).a, static_cast<std::uint8_t>(alpha & 0xFF));
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
        for (const Sample& sample : samples) {
            if (sample.frame == f) {
                EXPECT_EQ(alpha, sample.alpha);
            }
        }
    }
    EXPECT_EQ(placeOf(warning), std::make_pair(675.5f, 275.0f));
    EXPECT_EQ(spriteGetScaleV(warning).getX(), 0.5f);
    EXPECT_EQ(highest, 319);
    EXPECT_LT(lowest, 0) << "it overshoots below 0 too";
    // Trigger 1's text has no warning.
    EXPECT_EQ(horizontalDialogTriggers[0], 2);
    const std::vector<velko::Graphic*> graphics = frame();
    EXPECT_EQ(horizontalDialogTriggers[1], 1);
    EXPECT_FALSE(drew(graphics, warning));
}

TEST_F(DialogHorizontalTest, FreeDestroysTheSpritesAndResetsAllButTheTriggers)
{
    passTheStory();
    horizontalDialogTriggers[0] = 1;
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_NE(dialogHorizontal().window, nullptr);
    dialogHorizontalFree();
    const HorizontalDialog& dialog = dialogHorizontal();
    for (velko::Sprite* sprite : dialog.texts)
        EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(dialog.warning, nullptr);
    EXPECT_EQ(dialog.window, nullptr);
    EXPECT_EQ(dialog.step, 2);
    EXPECT_EQ(dialog.windowOpen, 0);
    EXPECT_EQ(dialog.eventTimer, 0);
    EXPECT_EQ(dialog.warningAlpha, 0);
    EXPECT_EQ(dialog.warningStep, 10);
    EXPECT_EQ(horizontalDialogTriggers[0], 1);
    // Without its sprites a pending warning draws nothing, and it frees
    // again safely; a load makes them again.
    EXPECT_TRUE(frame().empty());
    dialogHorizontalFree();
    dialogHorizontalLoad();
    for (int n = 1; n <= kDialogTextCount; ++n)
        EXPECT_NE(text(n), nullptr) << n;
    EXPECT_NE(dialogHorizontal().warning, nullptr);
}

} // namespace
