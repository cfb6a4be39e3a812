// The horizontal level's game over left by each of its roads, then the level
// played again from the lobby: its second game over plays the death video
// from its start, as the first did.
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/horizontallevel.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"

#include "horizontalrunfixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The way out of the first game over. The choice only decides which input steps are queued; every
// way must end at the main menu, and the second visit is then the same for all three.
enum class Leave { EscapeAfterTheVideo, EscapeDuringTheVideo, MainMenuButton };

struct LeaveCase {
    const char* name;
    Leave leave;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LeaveCase's namespace.
// Without it a failing case would print as raw bytes instead of its name.
void PrintTo(const LeaveCase& _case, std::ostream* _out)
{
    *_out << _case.name;
}

class HorizontalGameOverLeft : public HorizontalRunTest, public testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override { setUpLevelRun(); }
};

TEST_P(HorizontalGameOverLeft, TheNextVisitsGameOverPlaysTheDeathVideoAgain)
{
    const Leave leave = GetParam().leave;
    writeProgress(6);
    // Filled in by the steps while the script runs. The -1 is a value no check accepts, so a
    // script that stops before arming is read cannot pass.
    int firstVideoState = 0, armedAtSecond = -1, playedAtSecond = 0;
    bool titleBeforeVideo = false;
    // Steps are only queued here and run inside runScript, so the locals they capture by reference
    // must live until it returns. The value of leave, by contrast, is used while the list is
    // built.
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    // One frame for the level to act on the new sub-state: the video should then have gone from
    // armed (1) to playing (2).
    steps.push_back(idle());
    steps.push_back(act([&] { firstVideoState = deathVideoGetState(); }));
    if (leave == Leave::EscapeDuringTheVideo) {
        press(steps, sf::Keyboard::Escape);
    } else {
        // Return skips the video; the game-over menu comes.
        press(steps, sf::Keyboard::Return);
        // A bare step like this is asked again each frame until it returns true, so the menu input
        // below waits for the game-over picture.
        steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
        steps.push_back(idle());
        // Both ways start from the finished game-over menu; the button is clicked at (1408, 770).
        if (leave == Leave::EscapeAfterTheVideo)
            press(steps, sf::Keyboard::Escape);
        else
            click(steps, 1213 + 195, 735 + 35);
    }
    steps.push_back(waitFor(StateMainMenu));
    // The pointer on the menu's Play entry: Return takes it.
    steps.push_back(act([] { moveMouse(408, 478); }));
    steps.push_back(idle());
    enterLevel(steps, Entry::Story);
    // The state is read in the step that sets the game over, before the level can update: 1 is
    // expected here, where a frame later it would be 2.
    steps.push_back(act([&] {
        horizontalSetSubState(HorizontalGameOver);
        armedAtSecond = deathVideoGetState();
    }));
    // The video plays, or the game-over picture comes first.
    steps.push_back([&] {
        // Counted before the picture is looked at, so a frame with both the video playing and the
        // picture present does not count as picture first.
        if (deathVideoGetState() == 2)
            ++playedAtSecond;
        if (horizontalGameOverSprite() != nullptr && playedAtSecond == 0)
            titleBeforeVideo = true;
        // Either outcome ends the wait, so a missing video is reported by the checks below.
        return playedAtSecond > 0 || titleBeforeVideo;
    });

    const std::string console = runScript(steps, 2500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(firstVideoState, 2) << "the first game over plays the death video";
    EXPECT_EQ(armedAtSecond, 1) << "the death video is not armed at the next visit's game over (state "
                                << armedAtSecond << ")";
    EXPECT_GT(playedAtSecond, 0) << "the next visit's game over shows no death video";
    EXPECT_FALSE(titleBeforeVideo) << "the game-over picture came without the death video";
}

// The last argument makes each case's name its test suffix, such as MainMenuButton, so names must
// be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Roads, HorizontalGameOverLeft,
                         testing::Values(LeaveCase{"EscapeAfterTheVideo", Leave::EscapeAfterTheVideo},
                                         LeaveCase{"EscapeDuringTheVideo", Leave::EscapeDuringTheVideo},
                                         LeaveCase{"MainMenuButton", Leave::MainMenuButton}),
                         [](const testing::TestParamInfo<LeaveCase>& _info) { return std::string(_info.param.name); });

class HorizontalThenVertical : public HorizontalRunTest {
protected:
    void SetUp() override { setUpLevelRun(); }
};

// A horizontal game over left by Escape, then the story's first level from
// the lobby: its game over plays the player-death video first, as the
// README's vertical game-over menu says.
TEST_F(HorizontalThenVertical, TheVerticalGameOverAfterAHorizontalOneLeftByEscapePlaysTheVideo)
{
    writeProgress(6);
    int armed = -1, played = 0;
    bool menuBeforeVideo = false;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    steps.push_back(idle());
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([] { moveMouse(408, 478); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateLobby));
    steps.push_back(idle());
    // Level 0 leads to the vertical level, so the lobby and ship selection are stepped through
    // here instead of by enterLevel.
    steps.push_back(act([] { setSelectedLevel(0); }));
    steps.push_back(act([] { moveMouse(1664, 936); }));
    click(steps, 1664, 936);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(act([] { moveMouse(1000, 100); }));
    // Each frame counts as 0.25 s until the vertical level is entered; the normal step is put back
    // there, before its timeline is timed.
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateVertical));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    steps.push_back([] { return verticalTimelineClock() > 1.0f; });
    steps.push_back(act([&] {
        verticalSetSubState(VerticalGameOver);
        armed = deathVideoGetState();
    }));
    // Limits the wait below. It grows only on polls where neither video nor menu was seen, so the
    // 31st such poll ends the step and leaves played at 0 for the checks.
    int frames = 0;
    steps.push_back([&] {
        played += deathVideoGetState() == 2 ? 1 : 0;
        // Set afresh on each poll, after played is updated; a true value ends the step, so it is
        // still there for the final check.
        menuBeforeVideo = played == 0 && deathVideoGetState() == 4;
        return played > 0 || menuBeforeVideo || ++frames > 30;
    });

    const std::string console = runScript(steps, 3000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(armed, 1) << "the death video is not armed at the vertical game over (state " << armed << ")";
    EXPECT_GT(played, 0) << "the vertical game over shows no death video";
    EXPECT_FALSE(menuBeforeVideo);
}


} // namespace
