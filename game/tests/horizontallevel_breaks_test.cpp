// The horizontal level's game over left by each of its roads, then the level
// played again from the lobby: its second game over plays the death video
// from its start, as the first did.
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/editortimeline.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/leveleditor.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"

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
    void SetUp() override
    {
        setUpLevelRun();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The editor writes its screens and pictures in the run's own copy.
        setPrivatePaths({"data/savedevstory", "data/Screenshots", "data/PlayerScreen"});
    }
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

// A horizontal game over left by Escape, then the story's first level from
// the lobby: its game over plays the player-death video first, as the
// README's vertical game-over menu says.
TEST_F(HorizontalRoads, TheVerticalGameOverAfterAHorizontalOneLeftByEscapePlaysTheVideo)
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
    steps.push_back(act([] { setSelectedLevel(0); }));
    steps.push_back(act([] { moveMouse(1664, 936); }));
    click(steps, 1664, 936);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(act([] { moveMouse(1000, 100); }));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateVertical));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    steps.push_back([] { return verticalTimelineClock() > 1.0f; });
    steps.push_back(act([&] {
        verticalSetSubState(VerticalGameOver);
        armed = deathVideoGetState();
    }));
    int frames = 0;
    steps.push_back([&] {
        played += deathVideoGetState() == 2 ? 1 : 0;
        menuBeforeVideo = played == 0 && deathVideoGetState() == 4;
        return played > 0 || menuBeforeVideo || ++frames > 30;
    });

    const std::string console = runScript(steps, 3000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(armed, 1) << "the death video is not armed at the vertical game over (state " << armed << ")";
    EXPECT_GT(played, 0) << "the vertical game over shows no death video";
    EXPECT_FALSE(menuBeforeVideo);
}

// A game over left by Escape, then the editor's own keys and buttons: Ctrl+S
// saves, the timeline opens and F1 closes it, the help opens and a click
// closes it, F12 saves a picture; nothing of the game over is printed.
TEST_F(HorizontalRoads, TheEditorsKeysAfterAGameOverLeftByEscape)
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
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    click(steps, 400, 600);
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(idle());
    steps.push_back(act([] { injectKey(sf::Keyboard::LControl); }));
    press(steps, sf::Keyboard::S);
    steps.push_back(act([] { injectKey(sf::Keyboard::LControl, false); }));
    steps.push_back(idle());
    steps.push_back(act([&] { seen["Ctrl+S"] = readFile("data/save/Nombre_de_save").empty() ? 0 : 1; }));
    click(steps, 190, 20);
    steps.push_back([] { return getTimelineMode() == 1; });
    steps.push_back(idle());
    press(steps, sf::Keyboard::F1);
    steps.push_back(idle());
    steps.push_back(act([&] { seen["timeline after F1"] = getTimelineMode(); }));
    click(steps, 240, 20);
    steps.push_back(act([&] { seen["help"] = editorHelpShown() ? 1 : 0; }));
    click(steps, 700, 500);
    steps.push_back(act([&] { seen["help after click"] = editorHelpShown() ? 1 : 0; }));
    press(steps, sf::Keyboard::F12);
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(act([&] { seen["F12 picture"] = std::filesystem::exists(file("data/PlayerScreen/test.png")) ? 1 : 0; }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 2500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos) << console;
    EXPECT_EQ(seen["Ctrl+S"], 1);
    EXPECT_EQ(seen["timeline after F1"], 0);
    EXPECT_EQ(seen["help"], 1);
    EXPECT_EQ(seen["help after click"], 0);
    EXPECT_EQ(seen["F12 picture"], 1);
}

} // namespace
