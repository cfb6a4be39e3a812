// The front end's screens on the generated data look the same, pixel for
// pixel, whether sprite draws leave out the work that changes no pixel or
// draw everything.
#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/statemachine.h"

#include "gamerunfixture.h"

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct FramePicture {
    std::string name;
    std::uint64_t hash = 0;
    int distinct = 0;
};

// FNV-1a over the frame's pixels.
std::uint64_t pixelHash(const sf::Image& _picture)
{
    std::uint64_t hash = 14695981039346656037ull;
    const sf::Uint8* pixels = _picture.getPixelsPtr();
    const std::size_t bytes = static_cast<std::size_t>(_picture.getSize().x) * _picture.getSize().y * 4;
    for (std::size_t i = 0; i < bytes; ++i) {
        hash ^= pixels[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

class ScreenPixelsTest : public GameRunTest {
protected:
    void TearDown() override
    {
        velko::Sprite::setDrawShortcuts(true);
        setOptionsOverlayOpen(false);
        playerSlotsClear();
        GameRunTest::TearDown();
    }

    // The frame drawn so far by the state's update, before it is shown.
    static Step capture(std::vector<FramePicture>& _pictures, const std::string& _name)
    {
        return act([&_pictures, _name] {
            sf::RenderTexture* frame = velko::SFMLManager::getInstance()->getRenderTexture();
            ASSERT_NE(frame, nullptr);
            frame->display();
            const sf::Image picture = frame->getTexture().copyToImage();
            _pictures.push_back(FramePicture{_name, pixelHash(picture), distinctSamples(picture)});
        });
    }

    static void wait(std::vector<Step>& _steps, int _frames)
    {
        for (int i = 0; i < _frames; ++i)
            _steps.push_back(idle());
    }

    // The main menu (its fogs drifting by fractions of a pixel), the
    // credits, the lobby (its background scrolling), the ship selection and
    // the options panel growing and open.
    std::vector<FramePicture> screens(bool _shortcuts)
    {
        velko::Sprite::setDrawShortcuts(_shortcuts);
        setOptionsOverlayOpen(false);
        // Each run starts from the same game state.
        stateTableReset();
        setGameMode(0xFF);
        setSelectedLevel(0);
        setPlayerCount(0);
        playerSlotsClear();
        lobbySetFocus(LobbyGroupMode);
        velkp::TrigTable::setFixedSeed(20261214);
        std::vector<FramePicture> pictures;
        std::vector<Step> s;
        skipIntro(s);
        s.push_back(act([] { moveMouse(1000, 200); }));
        for (const char* name : {"menu 1", "menu 2", "menu 3"}) {
            wait(s, 17);
            s.push_back(capture(pictures, name));
        }
        click(s, 400, 850);
        s.push_back(waitFor(StateCredits));
        wait(s, 2);
        s.push_back(capture(pictures, "credits"));
        // Away from the menu's entries before it comes back.
        s.push_back(act([] { moveMouse(1000, 1040); }));
        press(s, sf::Keyboard::Escape);
        s.push_back(waitFor(StateMainMenu));
        s.push_back(idle());
        press(s, sf::Keyboard::Return);
        s.push_back(waitFor(StateLobby));
        for (const char* name : {"lobby 1", "lobby 2"}) {
            wait(s, 13);
            s.push_back(capture(pictures, name));
        }
        click(s, 1664, 936);
        s.push_back(waitFor(StateShipSelect));
        s.push_back(act([] { moveMouse(1000, 200); }));
        wait(s, 5);
        s.push_back(capture(pictures, "ships"));
        press(s, sf::Keyboard::Escape);
        s.push_back(waitFor(StateLobby));
        press(s, sf::Keyboard::Escape);
        s.push_back(waitFor(StateMainMenu));
        click(s, 400, 700);
        wait(s, 3);
        s.push_back(capture(pictures, "options growing"));
        s.push_back([] { return optionsScreen().phase == OptionsPhaseOpen; });
        wait(s, 11);
        s.push_back(capture(pictures, "options open"));
        runScript(s);
        return pictures;
    }
};

TEST_F(ScreenPixelsTest, ScreensAreTheSameWithAndWithoutDrawShortcuts)
{
    const std::uint64_t before = velko::Sprite::getShortcutDraws();
    const std::vector<FramePicture> full = screens(false);
    ASSERT_EQ(velko::Sprite::getShortcutDraws(), before) << "shortcuts taken while turned off";
    const std::vector<FramePicture> quick = screens(true);
    EXPECT_GT(velko::Sprite::getShortcutDraws(), before) << "no draw took a shortcut";

    ASSERT_EQ(full.size(), 9u);
    ASSERT_EQ(quick.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(quick[i].name, full[i].name);
        EXPECT_EQ(quick[i].hash, full[i].hash) << full[i].name << " differs";
        // Real pictures, not a cleared frame.
        EXPECT_GT(full[i].distinct, 20) << full[i].name;
    }
    // The menu's fogs move between the captures.
    EXPECT_NE(full[0].hash, full[1].hash);
    EXPECT_NE(full[1].hash, full[2].hash);
}

} // namespace
