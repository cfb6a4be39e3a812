// The vertical level as a player reaches it from the lobby, on the generated data.
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/statemachine.h"
#include "vertical/enemiesvertical.h"
#include "vertical/mapvertical.h"
#include "vertical/playervertical.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"
#include "velko_c/sprite.h"

#include <gtest/gtest.h>
#include <chrono>
#include <iostream>

namespace {

class VerticalLevelTest : public GameRunTest {
protected:
    void TearDown() override
    {
        playersVerticalClear();
        playerSlotsClear();
        setPlayerCount(0);
        GameRunTest::TearDown();
    }

    // From the intro to the level's first frame, one player on the keyboard.
    static void enterLevel(std::vector<Step>& _steps)
    {
        skipIntro(_steps);
        _steps.push_back(act([] { moveMouse(1000, 1040); }));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(act([] { moveMouse(1664, 936); }));
        click(_steps, 1664, 936);
        _steps.push_back(waitFor(StateShipSelect));
        _steps.push_back(act([] { std::cerr << "shipselect" << std::endl; }));
        // A coarse clock through the countdown.
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateVertical));
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    }
};

TEST_F(VerticalLevelTest, Smoke)
{
    std::vector<Step> s;
    auto t0 = std::chrono::steady_clock::now();
    auto stamp = [&](const char* w) { return act([&, w] { std::cerr << w << " " << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << std::endl; }); };
    s.push_back(stamp("start"));
    enterLevel(s);
    s.push_back(stamp("level"));
    float tileY0 = 0.0f, tileY1 = 0.0f;
    int enemies = 0;
    s.push_back(act([&] { tileY0 = spriteGetPositionV(mapVerticalTile(0)).getY(); }));
    s.push_back(act([&] { tileY1 = spriteGetPositionV(mapVerticalTile(0)).getY(); }));
    s.push_back([&] { return verticalTimelineClock() > 2.5f; });
    s.push_back(act([&] { enemies = enemiesCount(); }));
    s.push_back(stamp("waves"));
    for (int i = 0; i < 60; ++i)
        s.push_back(idle());
    s.push_back(shot("/tmp/vt/waves.png"));
    press(s, sf::Keyboard::Escape);
    s.push_back(shot("/tmp/vt/pause.png"));
    s.push_back(idle());
    click(s, 1275 + 190, 733 + 48);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(stamp("menu"));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);
    const std::string console = runScript(s, 3000);
    EXPECT_EQ(missingLines(console), "");
    std::cout << console.substr(0, 3000) << std::endl;
    EXPECT_EQ(tileY1 - tileY0, 5.0f);
    EXPECT_GT(enemies, 0);
}

} // namespace
