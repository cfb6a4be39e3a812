/*
 * Plays the vertical level's dialogues frame by frame and checks their page times, their opening
 * and closing box, the skip key, reopening and the boss marker. The dialogue module keeps its
 * state globally, so the fixture reloads it before each test, and tests that go through several
 * kinds reload it between them. Tests advance the clock with frames, read the dialogue records and
 * sprites through accessors, and learn what was drawn from an observer on the window.
 */
#include "vertical/dialogvertical.h"
#include "vertical/timelinevertical.h"

#include "verticalfighttest.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/windowmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DialogTest : public VerticalFightTest {
protected:
    void SetUp() override
    {
        VerticalFightTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // dialogues would still be loaded.
        if (IsSkipped())
            return;
        // Fresh records, once-only flags and sprites for each test.
        dialogVerticalFree();
        dialogVerticalLoad();
    }

    void TearDown() override
    {
        // The observer set in drawn() refers to a local vector there, so none may stay installed
        // after the test.
        windowSetDrawObserver({});
        VerticalFightTest::TearDown();
    }

    static void update() { frame([] { dialogVerticalUpdate(); }); }

    static bool pageShows(const char* _key)
    {
        // Compares addresses: the page matches only when its sprite holds the very image object
        // that the lookup returns.
        return spriteGetImage(dialogPageSprite()) == imageGet(_key).get();
    }

    // What one draw hands to the window.
    static std::vector<velko::Graphic*> drawn()
    {
        std::vector<velko::Graphic*> graphics;
        windowSetDrawObserver([&graphics](velko::Graphic* _graphic) { graphics.push_back(_graphic); });
        dialogVerticalDraw();
        // Must come before the return, since the lambda holds a reference to the local vector.
        windowSetDrawObserver({});
        return graphics;
    }

    static bool contains(const std::vector<velko::Graphic*>& _graphics, velko::Sprite* _sprite)
    {
        for (velko::Graphic* graphic : _graphics)
            if (graphic == _sprite)
                return true;
        return false;
    }
};

TEST_F(DialogTest, PagesTurnOnTheirTimesThenTheBoxClosesAfterTheLast)
{
    dialogVerticalOpen(0);
    ASSERT_EQ(dialogVertical(0).active, 1);
    EXPECT_TRUE(pageShows("Intro00"));
    std::vector<float> turns;
    int page = 0;
    // The 30 second limit, well past the expected 23, ends the loop if the dialogue never closes.
    while (dialogVertical(0).active == 1 && windowGetElapsedTime() < 30.0f) {
        update();
        if (dialogVertical(0).page != page) {
            page = dialogVertical(0).page;
            turns.push_back(windowGetElapsedTime());
            EXPECT_TRUE(pageShows(("Intro0" + std::to_string(page)).c_str())) << page;
        }
    }
    // Running sums of the page times: 6, then 4 more gives 10, then 3 more gives 13, and so on.
    // They are compared with the window's clock itself, so the dialogue has to open with that
    // clock near zero.
    const std::vector<float> expected = {6, 10, 13, 15, 17, 19, 21};
    ASSERT_EQ(turns.size(), expected.size());
    // A page lasts its time and up to a frame more.
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_GE(turns[i], expected[i]) << i;
        // The overshoot adds up from page to page: the third turn (i = 2) may come up to three
        // frames after 13 seconds. The last term allows for float rounding.
        EXPECT_LE(turns[i], expected[i] + static_cast<float>(i + 1) * kDt + 1e-3f) << i;
    }
    // Intro07's two seconds, then the closing box plays once and goes.
    EXPECT_NEAR(windowGetElapsedTime(), 23.0f, 9 * kDt);
    EXPECT_EQ(dialogVertical(0).page, 7);
    velko::Sprite* closing = dialogClosingSprite();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(spriteGetAnimationCursor(closing)->getAnimationName(), "FondDialoguesReverse");
    int draws = 0;
    // dialogVerticalUpdate is not called in this loop, so the closing box has to finish and
    // disappear through its animation and the draws alone.
    while (dialogClosingSprite() != nullptr && draws < 600) {
        frame([] {});
        spriteUpdateAnimation(dialogClosingSprite());
        const std::vector<velko::Graphic*> graphics = drawn();
        EXPECT_FALSE(contains(graphics, dialogPageSprite()));
        ++draws;
    }
    EXPECT_EQ(dialogClosingSprite(), nullptr);
    EXPECT_GT(draws, 1);
}

TEST_F(DialogTest, BoxOpensBeforeThePagesShow)
{
    dialogVerticalOpen(6);
    EXPECT_TRUE(pageShows("MiniBoss00"));
    EXPECT_TRUE(dialogBackgroundShown());
    std::vector<velko::Graphic*> graphics = drawn();
    EXPECT_TRUE(contains(graphics, dialogBackgroundSprite()));
    EXPECT_FALSE(contains(graphics, dialogPageSprite()));
    EXPECT_EQ(placeOf(dialogBackgroundSprite()), std::make_pair(687.0f, 843.0f));
    ASSERT_TRUE(framesUntil([] { spriteUpdateAnimation(dialogBackgroundSprite()); },
                            [] { return spriteGetAnimationCursor(dialogBackgroundSprite())->isFinished(); }, 600));
    // The draw after the animation ends clears the shown flag and already includes the page. Only
    // the following draw is required to leave the box out.
    graphics = drawn();
    EXPECT_FALSE(dialogBackgroundShown());
    EXPECT_TRUE(contains(graphics, dialogPageSprite()));
    EXPECT_EQ(placeOf(dialogPageSprite()), std::make_pair(687.0f, 843.0f));
    graphics = drawn();
    EXPECT_FALSE(contains(graphics, dialogBackgroundSprite()));
}

TEST_F(DialogTest, SkipMovesEveryTimelineEventEarlierByWhatThePageHadLeft)
{
    verticalTimelineStart();
    // The times are copied because the skip changes the events themselves.
    std::vector<float> before;
    for (const TimelineEvent& event : verticalTimelineEvents())
        before.push_back(event.time);
    ASSERT_FALSE(before.empty());
    dialogVerticalOpen(0);
    const float opened = windowGetElapsedTime();
    ASSERT_TRUE(framesUntil([] { update(); }, [opened] { return windowGetElapsedTime() - opened >= 1.0f; }, 600));
    const float elapsed = windowGetElapsedTime() - opened;
    // The skip runs in the frame after the one whose time it reads.
    frame([] { dialogVerticalUpdate(); }, {key(sf::Keyboard::K)});
    // With 6 seconds for the first page and a skip about 1 second in, some 5 seconds are left, so
    // an event due at 40 would move to about 35.
    const float left = 6.0f - (elapsed + kDt);
    const std::vector<TimelineEvent>& after = verticalTimelineEvents();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].time, before[i] - left, 1e-3) << i;
    EXPECT_NEAR(left, 5.0f, 4 * kDt);
    // The skip does not turn the page itself: it sets the page's time to zero, and the next update
    // turns it.
    EXPECT_EQ(dialogVertical(0).durations[0], 0.0f);
    update();
    EXPECT_EQ(dialogVertical(0).page, 1);
    EXPECT_TRUE(pageShows("Intro01"));
    // Without a dialogue open, K shifts nothing.
    dialogVerticalFree();
    dialogVerticalLoad();
    const float first = verticalTimelineEvents()[0].time;
    frame([] { dialogVerticalUpdate(); }, {key(sf::Keyboard::K)});
    // Exact equality is intended, as no subtraction should have touched the time.
    EXPECT_EQ(verticalTimelineEvents()[0].time, first);
}

TEST_F(DialogTest, WarningsOpenOncePerLoadOthersReopenKeepingTheirPage)
{
    struct Case {
        int kind;
        bool reopens;
    };
    const std::vector<Case> cases = {{0, true}, {1, true}, {2, false}, {3, false},
                                     {4, false}, {5, false}, {6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        dialogVerticalOpen(c.kind);
        ASSERT_EQ(dialogVertical(c.kind).active, 1);
        // Run the first page out, then the dialogue closes or turns.
        ASSERT_TRUE(framesUntil([] { update(); },
                                [&c] { return dialogVertical(c.kind).active == 0 || dialogVertical(c.kind).page == 1; },
                                1000));
        // Read before reopening: a dialogue that ran out is inactive here, while one that turned
        // to page 1 is still active. A kind that opens only once must keep whichever value it had.
        const int page = dialogVertical(c.kind).page;
        const int active = dialogVertical(c.kind).active;
        velko::Sprite* box = dialogBackgroundSprite();
        // Lets the box's animation catch up with the elapsed time, so that frame 0 after reopening
        // points to a restart.
        spriteUpdateAnimation(box);
        dialogVerticalOpen(c.kind);
        // The box starts over whatever the kind.
        EXPECT_NE(dialogBackgroundSprite(), nullptr);
        EXPECT_EQ(spriteGetAnimationCursor(dialogBackgroundSprite())->getCurrentFrame(), 0);
        EXPECT_EQ(dialogVertical(c.kind).active, c.reopens ? 1 : active);
        EXPECT_EQ(dialogVertical(c.kind).page, page);
        dialogVerticalFree();
        dialogVerticalLoad();
    }
    // Kind 7 is one past the last case above, and opening it must leave all the records inactive.
    dialogVerticalOpen(7);
    for (int kind = 0; kind < kVerticalDialogues; ++kind)
        EXPECT_EQ(dialogVertical(kind).active, 0);
}

TEST_F(DialogTest, MarkerBlinksAtHalfScaleOnlyDuringTheBossWarnings)
{
    for (int kind = 0; kind < kVerticalDialogues; ++kind) {
        SCOPED_TRACE(kind);
        dialogVerticalOpen(kind);
        const bool warning = kind >= 3 && kind <= 5;
        std::vector<int> alphas;
        // No update runs between these draws, so the alpha has to change with each draw and not
        // with the clock.
        for (int i = 0; i < 3; ++i) {
            const std::vector<velko::Graphic*> graphics = drawn();
            EXPECT_EQ(contains(graphics, dialogMarkerSprite()), warning);
            alphas.push_back(spriteGetColor(dialogMarkerSprite()).a);
        }
        if (warning) {
            EXPECT_EQ(placeOf(dialogMarkerSprite()), std::make_pair(675.5f, 275.0f));
            EXPECT_EQ(spriteGetScaleV(dialogMarkerSprite()).getX(), 0.5f);
            EXPECT_NE(alphas[0], alphas[1]);
            EXPECT_NE(alphas[1], alphas[2]);
        }
        dialogVerticalFree();
        dialogVerticalLoad();
    }
    // Centred on the view at half scale.
    const float width = static_cast<float>(spriteGetImage(dialogMarkerSprite())->getSize().x);
    // The sprite is placed by its left edge, and half of a half-scaled width is a quarter of the
    // image's width. An image 1138 pixels wide gives 675.5 + 284.5 = 960, the middle of a 1920
    // pixel view.
    EXPECT_NEAR(675.5f + width * 0.25f, 960.0f, 1.0f);
}

TEST_F(DialogTest, OpeningDrawingAndFreeingWithoutLoadedDialoguesDoNotAbort)
{
    dialogVerticalFree();
    EXPECT_EQ(dialogPageSprite(), nullptr);
    dialogVerticalOpen(3);
    dialogVerticalUpdate();
    // The list is ignored, as this only has to return without the sprites being loaded.
    drawn();
    dialogVerticalFree();
    // Freed twice in a row on purpose: a second call with nothing loaded must do no harm.
    dialogVerticalFree();
    EXPECT_EQ(dialogBackgroundSprite(), nullptr);
}

} // namespace
