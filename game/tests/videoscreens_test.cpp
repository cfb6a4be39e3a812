#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "filetestdir.h"

#include "velko/video/video.h"

#include <string>

namespace {

// Without the video files: every screen goes on as if its video had ended.
class MissingVideoTest : public FileTestDir {
protected:
    void SetUp() override
    {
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
        EXPECT_EQ(c.flag(), 0);
        bossVideoUpdate();
        EXPECT_EQ(c.flag(), 1);
        EXPECT_EQ(bossVideoPlayingFlag(), 0);
        c.flag() = 0;
    }
}

TEST_F(MissingVideoTest, DeathVideoWithoutClipKeepsWaiting)
{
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

} // namespace
