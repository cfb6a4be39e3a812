/*
 * Drives an animation cursor by a fixed clock and checks which frame it shows, whether it plays
 * on, and when it reports a change. A test builds an animation first, attaches a cursor to it,
 * sets speed, range or direction, and then lets time pass through updateAfter or playFrames. The
 * clock is the shared window manager, so the fixture destroys that instance after each test. Times
 * go in as seconds while pauses and elapsed times are milliseconds: 0.250 s passes two frames of
 * 100 and leaves 50 on the third.
 */
#include "velko/graphic/animation/basics/animationcursor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationframe.h"

namespace {

// An animation of frames without images, pauses in milliseconds, numbered
// from _first.
struct FakeAnimation {
    // The number of pauses sets the number of frames.
    explicit FakeAnimation(const std::vector<float>& _pauses, int _loops, int _first = 0)
    {
        animation.setLoops(_loops);
        for (std::size_t i = 0; i < _pauses.size(); ++i) {
            velko::AnimationFrame* frame = new velko::AnimationFrame();
            frame->setPause(_pauses[i]);
            // Numbers run on without gaps: four pauses with _first 3 give frames 3, 4, 5 and 6.
            animation.addFrame(_first + static_cast<int>(i), frame);
        }
    }
    velko::Animation animation;
};

// One update after a frame of _seconds on the window manager's fixed clock.
void updateAfter(velko::AnimationCursor& _cursor, float _seconds)
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    // The step has to be set before the tick, and the tick has to come before the update, so that
    // the cursor sees this frame's time and not the previous one's.
    manager->setFixedFrameStep(_seconds);
    manager->tick();
    _cursor.update();
}

// The frames shown after each of _updates updates of _seconds.
std::vector<int> playFrames(velko::AnimationCursor& _cursor, int _updates, float _seconds)
{
    std::vector<int> frames;
    for (int i = 0; i < _updates; ++i) {
        updateAfter(_cursor, _seconds);
        frames.push_back(_cursor.getCurrentFrame());
    }
    return frames;
}

class AnimationCursorTest : public ::testing::Test {
protected:
    // The clock's step lives in the singleton; destroying it keeps one test's frame time out of
    // the next.
    void TearDown() override { velko::SFMLManager::destroyInstance(); }
};

TEST_F(AnimationCursorTest, AttachStartsOnTheFirstFrameAndPlaysOnlyWhatCanMove)
{
    struct Case {
        int frames;
        int loops;
        bool playing;
    };
    // A loop count of -1 plays without end and 0 does not play. A single frame has nowhere to go,
    // so even endless loops leave the cursor stopped. Numbering from 3 tells the animation's first
    // frame apart from a plain 0.
    const Case cases[] = {{4, 1, true}, {4, -1, true}, {4, 0, false}, {1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, loops " << c.loops);
        FakeAnimation fake(std::vector<float>(c.frames, 100.0f), c.loops, 3);
        velko::AnimationCursor cursor(&fake.animation);
        EXPECT_EQ(cursor.getCurrentFrame(), 3);
        EXPECT_EQ(cursor.getLoops(), c.loops);
        EXPECT_EQ(cursor.isPlaying(), c.playing);
        // Attaching counts as a change of frame, before any update has run.
        EXPECT_TRUE(cursor.hasFrameChanged());
        EXPECT_EQ(cursor.getAnimationName(), "DefaultAnimation");
    }
}

TEST_F(AnimationCursorTest, OneLongFrameTimePassesSeveralFramesAndStopsOnTheLast)
{
    struct Case {
        float speed;
        float seconds;
        int frame;
        bool playing;
        float elapsed;
    };
    // Speed divides the pause and leaves elapsed time in real milliseconds. At speed 2 a pause of
    // 100 lasts 50, so 125 ms pass two frames and leave 25. On the last frame elapsed stops at the
    // pause: 450 ms at speed 1 pass three frames, and of the 150 left only 100 are kept.
    const Case cases[] = {
        {1.0f, 0.450f, 3, false, 100.0f},
        {1.0f, 0.250f, 2, true, 50.0f},
        {2.0f, 0.225f, 3, false, 50.0f},
        {2.0f, 0.125f, 2, true, 25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.seconds << " s");
        FakeAnimation fake({100.0f, 100.0f, 100.0f, 100.0f}, 1);
        velko::AnimationCursor cursor(&fake.animation);
        cursor.setSpeed(c.speed);
        updateAfter(cursor, c.seconds);
        EXPECT_EQ(cursor.getCurrentFrame(), c.frame);
        EXPECT_EQ(cursor.isPlaying(), c.playing);
        EXPECT_NEAR(cursor.getElapsed(), c.elapsed, 0.01f);
        EXPECT_TRUE(cursor.hasFrameChanged());
        EXPECT_EQ(cursor.isFinished(), !c.playing);
        // One more millisecond is too short to leave a frame (50 + 1 of 100, or 25 + 1 of 50), so
        // the flag must drop: it tells of the latest update only.
        updateAfter(cursor, 0.001f);
        EXPECT_FALSE(cursor.hasFrameChanged());
    }
}

TEST_F(AnimationCursorTest, PausedSpeedsOnlyClearTheChangeFlag)
{
    // Speeds this near to zero, of either sign, count as paused. At 0.00005 a pause of 100 would
    // last 2,000,000 ms, so 5 s would not change the frame anyway; it is the elapsed time staying
    // at 0 that shows the pause.
    for (float speed : {0.0f, 0.00005f, -0.00005f}) {
        SCOPED_TRACE(speed);
        FakeAnimation fake({100.0f, 100.0f}, -1);
        velko::AnimationCursor cursor(&fake.animation);
        cursor.setSpeed(speed);
        updateAfter(cursor, 5.0f);
        EXPECT_EQ(cursor.getCurrentFrame(), 0);
        EXPECT_FALSE(cursor.hasFrameChanged());
        EXPECT_EQ(cursor.getElapsed(), 0.0f);
    }
}

TEST_F(AnimationCursorTest, RangesLoopsAndDirections)
{
    struct Case {
        const char* name;
        int frames;
        int first;
        int loops;
        // A start or end of -1 means unset and falls back to the animation's own first or last
        // frame.
        int start;
        int end;
        bool reverse;
        std::vector<int> shown;
        bool playingAtEnd;
    };
    // Two loops over 2 to 5 start on 2, show 3, 4, 5, wrap to 2, and then stay on 5 and stop. In
    // reverse with end 3, play starts on 3 and goes down to 0. With start 3 and end 1 of five
    // frames, a pass is 3, 4, 0, 1.
    const Case cases[] = {
        {"endless wraps", 4, 0, -1, -1, -1, false, {1, 2, 3, 0, 1, 2, 3, 0}, true},
        {"range of two loops", 8, 0, 2, 2, 5, false, {3, 4, 5, 2, 3, 4, 5, 5}, false},
        {"reverse to the first frame", 6, 0, 2, -1, 3, true, {2, 1, 0, 3, 2, 1, 0, 0}, false},
        {"numbered from one", 3, 1, -1, -1, -1, false, {2, 3, 1, 2, 3, 1}, true},
        {"end frame before the last wraps through it", 5, 0, -1, 3, 1, false, {4, 0, 1, 3, 4, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAnimation fake(std::vector<float>(c.frames, 100.0f), c.loops, c.first);
        velko::AnimationCursor cursor(&fake.animation);
        // These are set after attaching, which would clear the direction. The restart then puts
        // the cursor on the starting frame of the new range.
        cursor.setStartFrame(c.start);
        cursor.setEndFrame(c.end);
        cursor.setReverse(c.reverse);
        cursor.restart();
        // Each update is 1 ms longer than a pause, so it passes one frame. Even carried over, the
        // spare milliseconds add up to 8 at most in eight updates, far from another pause.
        std::vector<int> shown = playFrames(cursor, static_cast<int>(c.shown.size()), 0.101f);
        // The first update shows the frame after the starting one.
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(cursor.isPlaying(), c.playingAtEnd);
    }
}

TEST_F(AnimationCursorTest, AttachingClearsTheDirection)
{
    FakeAnimation fake({100.0f, 100.0f, 100.0f}, -1);
    velko::AnimationCursor cursor;
    cursor.setReverse(true);
    cursor.setAnimation(&fake.animation);
    // The direction set earlier still picks the starting frame, the last one, and is cleared
    // afterwards. The next update therefore goes forward from 2 and wraps to 0.
    EXPECT_EQ(cursor.getCurrentFrame(), 2);
    EXPECT_FALSE(cursor.isReverse());
    updateAfter(cursor, 0.101f);
    EXPECT_EQ(cursor.getCurrentFrame(), 0);
}

TEST_F(AnimationCursorTest, FramesWithoutTimeAdvanceAtMostOnePassPerUpdate)
{
    struct Case {
        const char* name;
        std::vector<float> pauses;
        float speed;
    };
    // None of these frames uses up any time, and the loops are endless, so catching up has nothing
    // to stop it but a limit per update. The frame reached is left open; what counts is that
    // update returns and reports a change.
    const Case cases[] = {
        {"zero pauses", {0.0f, 0.0f, 0.0f}, 1.0f},
        {"negative speed", {100.0f, 100.0f, 100.0f}, -1.0f},
        {"negative pauses", {-5.0f, -5.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAnimation fake(c.pauses, -1);
        velko::AnimationCursor cursor(&fake.animation);
        cursor.setSpeed(c.speed);
        for (int i = 0; i < 3; ++i) {
            updateAfter(cursor, 0.016f);
            EXPECT_TRUE(cursor.hasFrameChanged());
        }
        EXPECT_TRUE(cursor.isPlaying());
    }
}

TEST_F(AnimationCursorTest, MissingFrameNumbersAreSkippedWithoutHanging)
{
    velko::Animation animation;
    for (int index : {0, 3}) {
        velko::AnimationFrame* frame = new velko::AnimationFrame();
        frame->setPause(100.0f);
        animation.addFrame(index, frame);
    }
    // Two frames held, numbered 0 and 3: the last frame number is 1, which
    // has no frame and so no pause.
    velko::AnimationCursor cursor(&animation);
    // Of the 150 ms, frame 0 takes 100, frame 1 takes none, and the wrap ends on frame 0 with 50
    // left.
    updateAfter(cursor, 0.150f);
    EXPECT_EQ(cursor.getCurrentFrame(), 0);
    for (int i = 0; i < 4; ++i)
        updateAfter(cursor, 0.150f);
    EXPECT_TRUE(cursor.isPlaying());
}

TEST_F(AnimationCursorTest, ADeclaredCountBeyondTheFramesHeldDoesNotDriveTheCatchUp)
{
    // One frame listed under a count of a million: the frame numbers after
    // it have no frame and no pause.
    velko::Animation animation;
    // The body lists one frame with a pause of 100, while the count it declares is what
    // getFrameCount gives back.
    std::istringstream body("loops 1\nFrames 1000000 {\nnone.png -1 -1 -1 100\n}\n}\n");
    animation.read(body);
    animation.endLoad();
    ASSERT_EQ(animation.getFrameCount(), 1000000);
    velko::AnimationCursor cursor(&animation);
    ASSERT_TRUE(cursor.isPlaying());
    for (int update = 1; update <= 3; ++update) {
        // An hour would cover far more steps than one, yet each update moves on a single frame:
        // the work is bounded by the frames held, not by the declared million.
        updateAfter(cursor, 3600.0f);
        EXPECT_EQ(cursor.getCurrentFrame(), update);
        EXPECT_TRUE(cursor.isPlaying());
    }
}

TEST_F(AnimationCursorTest, RangeFramesOutsideTheAnimationAreRefused)
{
    FakeAnimation fake({100.0f, 100.0f, 100.0f, 100.0f, 100.0f}, 1);
    velko::AnimationCursor cursor(&fake.animation);
    struct Case {
        int frame;
        int kept;
    };
    // The frames are 0 to 4, so 5 is the first number out of range. A refused number leaves the -1
    // set just before, and -1 itself is accepted as unset.
    const Case cases[] = {{7, -1}, {-3, -1}, {5, -1}, {2, 2}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        cursor.setStartFrame(-1);
        cursor.setEndFrame(-1);
        cursor.setStartFrame(c.frame);
        cursor.setEndFrame(c.frame);
        EXPECT_EQ(cursor.getStartFrame(), c.kept);
        EXPECT_EQ(cursor.getEndFrame(), c.kept);
    }
    // Frames stored before attaching are checked when the animation comes.
    velko::AnimationCursor early;
    early.setStartFrame(9);
    early.setEndFrame(3);
    early.setAnimation(&fake.animation);
    // Each end is checked by itself: 9 lies past frame 4 and falls back to unset, while 3 is kept.
    EXPECT_EQ(early.getStartFrame(), -1);
    EXPECT_EQ(early.getEndFrame(), 3);
}

TEST_F(AnimationCursorTest, CurrentFrameSettersAndRewind)
{
    FakeAnimation fake({100.0f, 100.0f, 100.0f, 100.0f, 100.0f}, 2);
    velko::AnimationCursor cursor("walk", &fake.animation);
    EXPECT_EQ(cursor.getAnimationName(), "walk");
    // Here -1 has no special meaning: like 7, it is out of range and leaves the current frame
    // alone.
    cursor.setCurrentFrame(7);
    EXPECT_EQ(cursor.getCurrentFrame(), 0);
    cursor.setCurrentFrame(-1);
    EXPECT_EQ(cursor.getCurrentFrame(), 0);
    cursor.setCurrentFrame(3);
    EXPECT_EQ(cursor.getCurrentFrame(), 3);
    cursor.setReverse(true);
    cursor.rewind();
    EXPECT_EQ(cursor.getCurrentFrame(), 4);
    cursor.setReverse(false);
    cursor.rewind();
    EXPECT_EQ(cursor.getCurrentFrame(), 0);
    // The count comes back from the animation, which was made with 2 loops, and not from the
    // cursor's own 0.
    cursor.setLoops(0);
    cursor.resetLoops();
    EXPECT_EQ(cursor.getLoops(), 2);
}

TEST_F(AnimationCursorTest, FinishedComparesWithTheAnimationsOwnLastFrame)
{
    FakeAnimation fake({100.0f, 100.0f, 100.0f, 100.0f}, 1);
    velko::AnimationCursor cursor(&fake.animation);
    cursor.setEndFrame(2);
    // Play stops on the range's end, frame 2, but finished asks for frame 3, the last one of the
    // animation.
    updateAfter(cursor, 1.0f);
    EXPECT_FALSE(cursor.isPlaying());
    EXPECT_EQ(cursor.getCurrentFrame(), 2);
    EXPECT_FALSE(cursor.isFinished());

    // Times in binary fractions so that the sums are exact.
    FakeAnimation endless({125.0f, 125.0f}, -1);
    velko::AnimationCursor early(&endless.animation);
    // 187.5 ms are 125 on frame 0 and 62.5 on frame 1: on the last frame, but only halfway through
    // its pause.
    updateAfter(early, 0.1875f);
    EXPECT_EQ(early.getCurrentFrame(), 1);
    EXPECT_FALSE(early.isFinished());
    velko::AnimationCursor done(&endless.animation);
    // 250 ms use up both pauses exactly. A frame is left only once its pause is exceeded, so the
    // cursor still shows frame 1, finished and playing at once.
    updateAfter(done, 0.25f);
    EXPECT_EQ(done.getCurrentFrame(), 1);
    EXPECT_TRUE(done.isPlaying());
    EXPECT_TRUE(done.isFinished());
}

} // namespace
