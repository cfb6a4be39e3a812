// The whole front end as a player goes through it, on the generated data.
#include "frontend/credits.h"
#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/mainmenu.h"
#include "frontend/optionsfile.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/shipselect.h"
#include "frontend/statemachine.h"
#include "vertical/playervertical.h"

#include "gamerunfixture.h"
#include "platform/browser.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string optionBytes(std::int32_t _language, std::int32_t _difficulty, float _effects, float _music)
{
    const OptionsFile record{_language, _difficulty, _effects, _music};
    std::string bytes(sizeof record, '\0');
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Samples of a grid where two pictures differ.
int differingSamples(const sf::Image& _a, const sf::Image& _b, unsigned _left, unsigned _top, unsigned _right,
                     unsigned _bottom)
{
    int differing = 0;
    for (unsigned x = _left; x < _right; x += 37)
        for (unsigned y = _top; y < _bottom; y += 31)
            differing += _a.getPixel(x, y) != _b.getPixel(x, y) ? 1 : 0;
    return differing;
}

// What the level found when a game started.
struct LevelStart {
    int players = -1;
    std::vector<float> x;
    std::vector<int> ships;
    std::vector<int> pads;
};

class FrontEndTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        clearMenuChoices();
        platform::setUrlOpener([this](const std::string& _url) {
            m_opened.push_back(_url);
            return true;
        });
        keepScreenshots("frontend_");
    }

    void TearDown() override
    {
        platform::setUrlOpener({});
        setOptionsOverlayOpen(false);
        playersVerticalClear();
        playerSlotsClear();
        GameRunTest::TearDown();
    }

    // Clicks the centre of an options button once the overlay has grown.
    static void clickOptionsBox(std::vector<Step>& _steps, int _box)
    {
        _steps.push_back(act([_box] {
            const OptionsHitBox& box = optionsHitBox(_box);
            injectClick(box.x + box.w / 2, box.y + box.h / 2);
        }));
        _steps.push_back(act([_box] {
            const OptionsHitBox& box = optionsHitBox(_box);
            injectRelease(box.x + box.w / 2, box.y + box.h / 2);
        }));
    }

    // Escape pauses the level; its Main menu button leaves it.
    static void leaveLevel(std::vector<Step>& _steps)
    {
        press(_steps, sf::Keyboard::Escape);
        click(_steps, 1465, 780);
        _steps.push_back(waitFor(StateMainMenu));
    }

    // Waits for the level to start and notes its players.
    static Step levelStarts(LevelStart& _start)
    {
        return [&_start] {
            if (getState() != StateVertical)
                return false;
            _start.players = 0;
            for (const VerticalPlayer* p = verticalPlayersFirst(); p != nullptr; p = p->next) {
                ++_start.players;
                _start.x.push_back(p->position.getX());
                _start.ships.push_back(p->shipType);
                _start.pads.push_back(p->pad);
            }
            return true;
        };
    }

    static Step until(std::function<bool()> _condition) { return _condition; }

    std::vector<std::string> m_opened;
};

TEST_F(FrontEndTest, AsAPlayerGoesThroughIt)
{
    // The vertical level is finished: story offers levels 0 and 1, arcade level 0.
    writeFile("data/save/savegame.bla", std::string("\x06\0\0\0", 4));
    const std::string defaults = optionBytes(optionsLanguageFromLocale(), 0, 1.0f, 1.0f);
    std::string optionsAtStart;
    std::string optionsAfterOverlay;
    std::map<std::string, int> seen;
    LevelStart solo;
    LevelStart duo;

    std::vector<Step> s;
    skipIntro(s);
    s.push_back(act([&] { optionsAtStart = readFile("data/Sprites/Option/option.txt"); }));
    s.push_back(keep("menu"));

    // Options: hard, music down twice, effects down once, then back.
    click(s, 400, 700);
    s.push_back(until([] { return optionsScreen().phase == OptionsPhaseOpen; }));
    s.push_back(idle());
    clickOptionsBox(s, OptionsBoxHard);
    clickOptionsBox(s, OptionsBoxMusicMinus);
    clickOptionsBox(s, OptionsBoxMusicMinus);
    clickOptionsBox(s, OptionsBoxEffectsMinus);
    s.push_back(keep("options"));
    s.push_back(idle());
    clickOptionsBox(s, OptionsBoxBack);
    s.push_back(until([] { return !isOptionsOverlayOpen(); }));
    s.push_back(act([&] { optionsAfterOverlay = readFile("data/Sprites/Option/option.txt"); }));

    // Credits: a click on a name opens its page, Escape comes back.
    s.push_back(act([] { moveMouse(1000, 200); }));
    click(s, 400, 850);
    s.push_back(waitFor(StateCredits));
    s.push_back(idle());
    s.push_back(keep("credits"));
    click(s, 300, 478);
    press(s, sf::Keyboard::Escape);
    s.push_back(waitFor(StateMainMenu));

    // Lobby, by Return on Play, with the mouse away from the entries and
    // from the lobby's groups.
    s.push_back(act([] { moveMouse(1000, 1040); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(waitFor(StateLobby));
    s.push_back(idle());
    s.push_back(act([&] {
        seen["unlocked"] = lobbyGetUnlocked();
        seen["story level 1"] = lobbyLevelPlayable(1) ? 1 : 0;
    }));
    // Arcade (Return on the focused mode group), then the level group by
    // hovering it, and Return to level 1, which arcade keeps locked.
    press(s, sf::Keyboard::Return);
    s.push_back(act([] { moveMouse(500, 600); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(idle());
    s.push_back(act([&] {
        seen["arcade"] = lobbyGetModeToggle();
        seen["arcade level"] = getSelectedLevel();
        seen["arcade lock"] = lobbyLockDrawn() ? 1 : 0;
    }));
    s.push_back(keep("lobby"));
    click(s, 1664, 936);
    s.push_back(idle());
    s.push_back(act([&] { seen["locked play state"] = getState(); }));
    // Back to level 0 (through 2) and story, then Play.
    press(s, sf::Keyboard::Return);
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(act([] { moveMouse(300, 150); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(idle());
    s.push_back(act([&] {
        seen["story"] = lobbyGetModeToggle();
        seen["story level"] = getSelectedLevel();
    }));
    s.push_back(act([] { moveMouse(1664, 936); }));
    click(s, 1664, 936);
    s.push_back(waitFor(StateShipSelect));

    // One player on the keyboard: the light ship, confirmed; the countdown
    // starts the level, left through its pause menu, then back to the lobby.
    s.push_back(act([] { moveMouse(1000, 200); }));
    s.push_back(idle());
    s.push_back(act([&] { seen["solo count"] = getPlayerCount(); }));
    press(s, sf::Keyboard::Right);
    press(s, sf::Keyboard::Return);
    s.push_back(until([] { return shipSelectGetCountdownText() == "3"; }));
    s.push_back(levelStarts(solo));
    leaveLevel(s);
    s.push_back(act([] { moveMouse(1000, 1040); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(waitFor(StateLobby));

    // Two players with one pad: J1 on the keyboard, J2 on pad 0.
    s.push_back(act([] { padConnect(0); }));
    s.push_back(act([] { moveMouse(900, 150); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(idle());
    s.push_back(act([&] { seen["coop"] = lobbyGetPlayersToggle(); }));
    s.push_back(act([] { moveMouse(1664, 936); }));
    click(s, 1664, 936);
    s.push_back(waitFor(StateShipSelect));
    s.push_back(act([] { moveMouse(1000, 100); }));
    s.push_back(idle());
    padButton(s, 5);
    s.push_back(idle());
    s.push_back(keep("ships"));
    press(s, sf::Keyboard::Return);
    padButton(s, 0);
    s.push_back(levelStarts(duo));

    // Back to the menu and quit.
    leaveLevel(s);
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 4000);

    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(getGameRunning(), 0);

    // The options file: written with the defaults at start, then with the
    // overlay's changes when it closed.
    EXPECT_EQ(optionsAtStart, defaults);
    EXPECT_EQ(optionsAfterOverlay,
              optionBytes(optionsLanguageFromLocale(), 2, 1.0f - 0.1f, 1.0f - 0.1f - 0.1f));
    EXPECT_EQ(readFile("data/Sprites/Option/option.txt"), optionsAfterOverlay);

    ASSERT_EQ(m_opened.size(), 1U);
    EXPECT_EQ(m_opened[0].rfind("file:///", 0), 0U) << m_opened[0];
    EXPECT_NE(m_opened[0].find("credits.html#social-1-0"), std::string::npos) << m_opened[0];

    EXPECT_EQ(seen["unlocked"], 2);
    EXPECT_EQ(seen["story level 1"], 1);
    EXPECT_EQ(seen["arcade"], 1);
    EXPECT_EQ(seen["arcade level"], 1);
    EXPECT_EQ(seen["arcade lock"], 1);
    EXPECT_EQ(seen["locked play state"], StateLobby);
    EXPECT_EQ(seen["story"], 0);
    EXPECT_EQ(seen["story level"], 0);
    EXPECT_EQ(seen["solo count"], 1);
    EXPECT_EQ(seen["coop"], 1);

    EXPECT_EQ(solo.players, 1);
    EXPECT_EQ(solo.x, std::vector<float>{960.0f});
    EXPECT_EQ(solo.ships, std::vector<int>{1});
    EXPECT_EQ(solo.pads, std::vector<int>{-1});
    ASSERT_EQ(duo.players, 2);
    // J1 (keyboard, heavy) at 480, J2 (pad 0, flipped to heavy) at 1440.
    EXPECT_EQ(duo.x, (std::vector<float>{480.0f, 1440.0f}));
    EXPECT_EQ(duo.pads, (std::vector<int>{-1, 0}));
    EXPECT_EQ(duo.ships, (std::vector<int>{0, 0}));
    // The progress file is read, never lowered.
    EXPECT_EQ(readFile("data/save/savegame.bla"), std::string("\x06\0\0\0", 4));

    // The pictures: none blank; the overlay over the menu's middle (the
    // menu's fog drifts, so only the middle is compared); the two
    // ship columns over the selection's background.
    const sf::Image menu = picture("menu");
    const sf::Image options = picture("options");
    const sf::Image credits = picture("credits");
    const sf::Image lobby = picture("lobby");
    const sf::Image ships = picture("ships");
    for (const sf::Image* image : {&menu, &options, &credits, &lobby, &ships}) {
        ASSERT_EQ(image->getSize(), sf::Vector2u(1920, 1080));
        EXPECT_GT(distinctSamples(*image), 10);
    }
    EXPECT_GT(differingSamples(menu, options, 560, 200, 1360, 880), 100);
    EXPECT_NE(ships.getPixel(480, 450), ships.getPixel(960, 450));
    EXPECT_NE(ships.getPixel(1440, 450), ships.getPixel(960, 450));
}

} // namespace
