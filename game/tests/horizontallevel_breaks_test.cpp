// The horizontal level's game over left by each of its roads, then the level
// played again from the lobby: its second game over plays the death video
// from its start, as the first did.
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/horizontallevel.h"

#include "horizontalrunfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Leave { EscapeAfterTheVideo, EscapeDuringTheVideo, MainMenuButton };

struct LeaveCase {
    const char* name;
    Leave leave;
};

class HorizontalGameOverLeft : public HorizontalRunTest, public testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override { setUpLevelRun(); }
};

TEST_P(HorizontalGameOverLeft, TheNextVisitsGameOverPlaysTheDeathVideoAgain)
{
    const Leave leave = GetParam().leave;
    writeProgress(6);
    int firstVideoState = 0, armedAtSecond = -1, playedAtSecond = 0;
    bool titleBeforeVideo = false;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(idle());
    steps.push_back(act([&] { firstVideoState = deathVideoGetState(); }));
    if (leave == Leave::EscapeDuringTheVideo) {
        press(steps, sf::Keyboard::Escape);
    } else {
        // Return skips the video; the game-over menu comes.
        press(steps, sf::Keyboard::Return);
        steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
        steps.push_back(idle());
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
    steps.push_back(act([&] {
        horizontalSetSubState(HorizontalGameOver);
        armedAtSecond = deathVideoGetState();
    }));
    // The video plays, or the game-over picture comes first.
    steps.push_back([&] {
        if (deathVideoGetState() == 2)
            ++playedAtSecond;
        if (horizontalGameOverSprite() != nullptr && playedAtSecond == 0)
            titleBeforeVideo = true;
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

INSTANTIATE_TEST_SUITE_P(Roads, HorizontalGameOverLeft,
                         testing::Values(LeaveCase{"EscapeAfterTheVideo", Leave::EscapeAfterTheVideo},
                                         LeaveCase{"EscapeDuringTheVideo", Leave::EscapeDuringTheVideo},
                                         LeaveCase{"MainMenuButton", Leave::MainMenuButton}),
                         [](const testing::TestParamInfo<LeaveCase>& _info) { return std::string(_info.param.name); });

class HorizontalRoads : public HorizontalRunTest {
protected:
    void SetUp() override { setUpLevelRun(); }
};

// Replay, a second game over, its menu left by Escape, the editor (P, F12,
// Escape), then the level again: P and Escape pause and resume it.
TEST_F(HorizontalRoads, ReplayEditorAndTheLevelAgainKeepTheirKeys)
{
    writeProgress(6);
    std::map<std::string, int> seen;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    steps.push_back(idle());
    click(steps, 303 + 195, 734 + 35);
    steps.push_back([] { return getState() == StateHorizontal && horizontalGetSubState() == HorizontalPlay; });
    steps.push_back(idle());
    steps.push_back(act([&] {
        seen["armed after replay"] = deathVideoGetState();
        horizontalSetSubState(HorizontalGameOver);
    }));
    steps.push_back(idle());
    steps.push_back(act([&] { seen["second video"] = deathVideoGetState(); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    press(steps, sf::Keyboard::P);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["P at game over"] = horizontalGetSubState(); }));
    click(steps, 1213 + 195, 735 + 35);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    click(steps, 400, 600);
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(idle());
    press(steps, sf::Keyboard::P);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["editor P"] = horizontalGetSubState(); }));
    press(steps, sf::Keyboard::F12);
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(act([&] { seen["F12 picture"] = std::filesystem::exists(file("data/PlayerScreen/test.png")) ? 1 : 0; }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([] { moveMouse(408, 478); }));
    steps.push_back(idle());
    enterLevel(steps, Entry::Story);
    steps.push_back(idle());
    press(steps, sf::Keyboard::P);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["P pauses"] = horizontalGetSubState(); }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["Escape resumes"] = horizontalGetSubState(); }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["Escape pauses"] = horizontalGetSubState(); }));
    // The pause's Main menu button.
    click(steps, 1275 + 190, 733 + 48);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    steps.push_back(act([&] { seen["armed at the menu"] = deathVideoGetState(); }));

    const std::string console = runScript(steps, 3000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos) << console;
    EXPECT_EQ(seen["armed after replay"], 1);
    EXPECT_EQ(seen["second video"], 2);
    EXPECT_EQ(seen["P at game over"], HorizontalGameOver);
    EXPECT_EQ(seen["editor P"], HorizontalPlay);
    EXPECT_EQ(seen["F12 picture"], 1);
    EXPECT_EQ(seen["P pauses"], HorizontalPause);
    EXPECT_EQ(seen["Escape resumes"], HorizontalPlay);
    EXPECT_EQ(seen["Escape pauses"], HorizontalPause);
    EXPECT_EQ(seen["armed at the menu"], 1);
}

} // namespace
