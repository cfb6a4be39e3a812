#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/lobby.h"
#include "frontend/optionsfile.h"
#include "frontend/optionsoverlay.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"

#include "gamerunfixture.h"
#include "shownboxes.h"
#include "velko/graphic/image.h"
#include "velko_c/resources.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game on its private copy of the generated data (see the fixture),
// whose progress file the tests write.
class LobbyTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeProgress(5);

        clearMenuChoices();
    }

    void TearDown() override
    {
        setOptionsOverlayOpen(false);
        GameRunTest::TearDown();
    }

    // A negative value leaves the file empty.
    static void writeProgress(std::int32_t _value)
    {
        std::ofstream out("../data/save/savegame.bla", std::ios::binary | std::ios::trunc);
        if (_value >= 0)
            out.write(reinterpret_cast<const char*>(&_value), sizeof _value);
    }

    // Skips the intro, enters the lobby with Return on the menu's Play and
    // then runs the steps, one per frame; returns the console output.
    std::string runLobby(const std::vector<Step>& _steps)
    {
        std::vector<Step> steps;
        skipIntro(steps);
        press(steps, sf::Keyboard::Return);
        steps.push_back(waitFor(StateLobby));
        steps.insert(steps.end(), _steps.begin(), _steps.end());
        return runScript(steps);
    }
};

// The progress file decides what each mode may play; every visit reads it
// again, and an empty file counts as a new one. The visits leave by Escape,
// pad B and the Back button, and the last ones are entered by a click on the
// menu's Play.
TEST_F(LobbyTest, UnlockRuleFollowsTheProgressFile)
{
    struct Visit {
        std::int32_t progress = 0;
        int state = -1;
        std::int32_t unlocked = 0;
        int modeAtEntry = -1;
        bool story[3] = {};
        bool arcade[3] = {};
        std::uint8_t arcadeMode = 0;
        int stateAfterExit = -1;
        bool freedAfterExit = false;
    };
    const std::int32_t progressValues[] = {5, 6, 7, 8, -1};
    constexpr int kVisits = 5;
    Visit visits[kVisits];
    std::vector<Step> steps;
    for (int v = 0; v < kVisits; ++v) {
        Visit* visit = &visits[v];
        visit->progress = progressValues[v];
        steps.push_back(waitFor(StateLobby));
        steps.push_back(act([visit] {
            visit->state = getState();
            visit->unlocked = lobbyGetUnlocked();
            visit->modeAtEntry = lobbyGetModeToggle();
            for (int level = 0; level < 3; ++level)
                visit->story[level] = lobbyLevelPlayable(level);
            moveMouse(1000, 20);
            lobbySetFocus(LobbyGroupMode);
        }));
        press(steps, sf::Keyboard::Return);
        steps.push_back(act([visit] {
            visit->arcadeMode = getGameMode();
            for (int level = 0; level < 3; ++level)
                visit->arcade[level] = lobbyLevelPlayable(level);
        }));
        press(steps, sf::Keyboard::Return);
        switch (v) {
        case 0:
            steps.push_back(act([] { padConnect(); }));
            press(steps, sf::Keyboard::Escape);
            break;
        case 1:
            padButton(steps, 1);
            break;
        default:
            click(steps, 256, 936);
            break;
        }
        steps.push_back(act([visit] {
            visit->stateAfterExit = getState();
            visit->freedAfterExit = !lobbyIsBuilt();
        }));
        if (v == kVisits - 1)
            break;
        const std::int32_t progress = progressValues[v + 1];
        steps.push_back(act([progress] { writeProgress(progress); }));
        if (v < 2) {
            press(steps, sf::Keyboard::Return);
        } else {
            // Over the menu's Play entry, then a click there.
            steps.push_back(act([] { moveMouse(400, 470); }));
            steps.push_back(idle());
            click(steps, 400, 470);
        }
    }
    writeProgress(5);
    const std::string console = runLobby(steps);
    EXPECT_EQ(missingLines(console), "");

    for (const Visit& visit : visits) {
        SCOPED_TRACE("progress " + std::to_string(visit.progress));
        const int unlocked = visit.progress < 0 ? 1 : visit.progress - 4;
        EXPECT_EQ(visit.state, StateLobby);
        EXPECT_EQ(visit.unlocked, unlocked);
        EXPECT_EQ(visit.modeAtEntry, 0);
        EXPECT_EQ(visit.arcadeMode, 1);
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(visit.story[level], level < unlocked) << "story, level " << level;
            EXPECT_EQ(visit.arcade[level], level < unlocked - 1) << "arcade, level " << level;
        }
        EXPECT_EQ(visit.stateAfterExit, StateMainMenu);
        EXPECT_TRUE(visit.freedAfterExit);
    }
    EXPECT_EQ(getGameMode(), 0);
}

// A first run: story plays level 0 only; in arcade the lock shows, Play does
// not leave, and pad Start starts anyway. Screenshots of both looks.
TEST_F(LobbyTest, FirstRunArcadeIsLockedButPadStartStarts)
{
    const fs::path storyShot = m_root / "lobby_story.png";
    const fs::path arcadeShot = m_root / "lobby_arcade.png";
    bool storyLock = true;
    bool arcadeLock = false;
    bool lockWhileLoading = true;
    int flagAfterLoading = -1;
    bool lockAfterLoading = false;
    bool levelOneLock = false;
    int stateAfterPlay = -1;
    int stateAfterStart = -1;
    int playersAfterStart = -1;
    std::uint8_t modeAfterStart = 0;
    std::vector<Step> steps;
    steps.push_back(act([] { moveMouse(1000, 20); }));
    for (int i = 0; i < 3; ++i)
        steps.push_back(idle());
    steps.push_back(shot(storyShot));
    steps.push_back(act([&] {
        storyLock = lobbyLockDrawn();
        lobbySetFocus(LobbyGroupMode);
    }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(idle());
    steps.push_back(shot(arcadeShot));
    steps.push_back(act([&] {
        arcadeLock = lobbyLockDrawn();
        loadingSetFlag(1);
    }));
    // The frame after a loading screen is not drawn, and clears the flag.
    steps.push_back(act([&] {
        lockWhileLoading = lobbyLockDrawn();
        flagAfterLoading = loadingGetFlag();
    }));
    steps.push_back(act([&] { lockAfterLoading = lobbyLockDrawn(); }));
    click(steps, 1600, 930);
    steps.push_back(idle());
    steps.push_back(act([&] {
        stateAfterPlay = getState();
        lobbySetFocus(LobbyGroupLevel);
    }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(act([&] {
        levelOneLock = lobbyLockDrawn() && getSelectedLevel() == 1;
        padConnect();
    }));
    padButton(steps, 7);
    steps.push_back(act([&] {
        stateAfterStart = getState();
        playersAfterStart = getPlayerCount();
        modeAfterStart = getGameMode();
    }));
    steps.push_back(idle());

    writeProgress(5);
    const std::string console = runLobby(steps);

    EXPECT_EQ(missingLines(console), "");
    EXPECT_FALSE(storyLock);
    EXPECT_TRUE(arcadeLock);
    EXPECT_FALSE(lockWhileLoading);
    EXPECT_EQ(flagAfterLoading, 0);
    EXPECT_TRUE(lockAfterLoading);
    EXPECT_EQ(stateAfterPlay, StateLobby);
    EXPECT_TRUE(levelOneLock);
    EXPECT_EQ(stateAfterStart, StateShipSelect);
    EXPECT_EQ(playersAfterStart, 1);
    EXPECT_EQ(modeAfterStart, 1);

    sf::Image story;
    sf::Image arcade;
    ASSERT_TRUE(story.loadFromFile(storyShot.string()));
    ASSERT_TRUE(arcade.loadFromFile(arcadeShot.string()));
    ASSERT_EQ(story.getSize(), sf::Vector2u(1920, 1080));
    ASSERT_EQ(arcade.getSize(), sf::Vector2u(1920, 1080));
    for (const sf::Image* picture : {&story, &arcade}) {
        EXPECT_GT(distinctSamples(*picture), 10);
        // The mode toggle's left arrow, light blue.
        const sf::Color arrow = picture->getPixel(158, 150);
        EXPECT_GT(arrow.b, 200) << int(arrow.r) << "," << int(arrow.g) << "," << int(arrow.b);
        EXPECT_GT(arrow.b, arrow.r + 40);
        // The level picture's frame, blue.
        const sf::Color frame = picture->getPixel(130, 556);
        EXPECT_GT(frame.b, 150) << int(frame.r) << "," << int(frame.g) << "," << int(frame.b);
        EXPECT_GT(frame.b, frame.r + 50);
    }
    // The lock's golden padlock over level 0 in arcade only.
    const sf::Color padlock = arcade.getPixel(576, 520);
    EXPECT_GT(padlock.r, 180) << int(padlock.r) << "," << int(padlock.g) << "," << int(padlock.b);
    EXPECT_LT(padlock.b, 110);
    EXPECT_NE(story.getPixel(576, 520), padlock);
}

// Return activates the focused group: the toggles flip, the level cycles, the
// options group does nothing; the pad's A does the same, and a click on the
// options group opens the overlay, which stops the lobby's input and has its
// volumes applied every frame.
TEST_F(LobbyTest, GroupsActivateWithReturnPadAndMouse)
{
    std::vector<std::vector<int>> seen; // mode, players, level, overlay, state
    auto record = [&] {
        return act([&] {
            seen.push_back({lobbyGetModeToggle(), lobbyGetPlayersToggle(), getSelectedLevel(),
                isOptionsOverlayOpen() ? 1 : 0, getState()});
        });
    };
    auto focus = [](LobbyGroup _group) { return act([_group] { lobbySetFocus(_group); }); };
    std::vector<Step> steps;
    steps.push_back(act([] { moveMouse(1000, 20); }));
    steps.push_back(focus(LobbyGroupMode));
    press(steps, sf::Keyboard::Return);
    steps.push_back(record());                       // 0: arcade
    press(steps, sf::Keyboard::Return);
    steps.push_back(record());                       // 1: story again
    steps.push_back(focus(LobbyGroupPlayers));
    press(steps, sf::Keyboard::Space);
    steps.push_back(record());                       // 2: co-op
    steps.push_back(focus(LobbyGroupLevel));
    for (int i = 0; i < 3; ++i) {
        press(steps, sf::Keyboard::Return);
        steps.push_back(record());                   // 3, 4, 5: levels 1, 2, 0
    }
    steps.push_back(focus(LobbyGroupOptions));
    press(steps, sf::Keyboard::Return);
    steps.push_back(record());                       // 6: nothing changed
    steps.push_back(act([] { padConnect(); }));
    padButton(steps, 0);
    steps.push_back(record());                       // 7: pad A on options: nothing
    steps.push_back(focus(LobbyGroupLevel));
    padButton(steps, 0);
    steps.push_back(record());                       // 8: pad A on the level: level 1
    steps.push_back(act([] { moveMouse(1500, 150); }));
    steps.push_back(idle());
    std::int8_t hoverFocus = -1;
    steps.push_back(act([&] { hoverFocus = lobbyGetFocus(); }));
    click(steps, 1500, 150);
    steps.push_back(record());                       // 9: the overlay is open
    OptionsFile saved{};
    steps.push_back(act([&] {
        saved = optionsRecord();
        optionsRecord().musicVolume = 0.25f;
        optionsRecord().effectsVolume = 0.5f;
        lobbySetFocus(LobbyGroupMode);
    }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(record());                       // 10: no input under the overlay
    float music = -1.0f;
    float effects = -1.0f;
    steps.push_back(act([&] {
        music = getStoredMusicVolume();
        effects = getStoredEffectsVolume();
        optionsRecord() = saved;
        setOptionsOverlayOpen(false);
    }));
    // The level group focused under the mouse: its frame round the picture.
    keepScreenshots("lobby_");
    steps.push_back(act([] { moveMouse(578, 560); }));
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(keep("level_focus"));
    // The mode group focused under the mouse: its frame, the story toggle,
    // the Back button and its pad badge as a frame draws them.
    shownboxes::DrawNotes notes;
    const auto image = [](const char* _key) { return dynamic_cast<velko::Image*>(imageGet(_key).get()); };
    shownboxes::Box modeFrame, storyToggle, back, backBadge, play, playBadge;
    steps.push_back(act([] { moveMouse(400, 120); }));
    steps.push_back(idle());
    steps.push_back(act([&] { notes.listen(); }));
    steps.push_back(keep("mode_focus"));
    steps.push_back(act([&] {
        notes.stop();
        // The frame's ring, without its glow.
        modeFrame = notes.drew(image("bouton_groupe_gamemode_actif"))
                        ? shownboxes::pictureBox(notes.spriteOf(image("bouton_groupe_gamemode_actif")), 200)
                        : shownboxes::Box{};
        storyToggle = notes.pictureBoxOf(image("bouton_histoire"));
        back = notes.pictureBoxOf(image("bouton_retour_inactif"));
        backBadge = notes.pictureBoxOf(image("retour_manette"));
        play = notes.pictureBoxOf(image("bouton_jouer_inactif"));
        playBadge = notes.pictureBoxOf(image("jouer_manette"));
    }));

    const std::string console = runLobby(steps);
    EXPECT_EQ(missingLines(console), "");
    const std::vector<std::vector<int>> expected = {
        {1, 0, 0, 0, StateLobby}, {0, 0, 0, 0, StateLobby}, {0, 1, 0, 0, StateLobby},
        {0, 1, 1, 0, StateLobby}, {0, 1, 2, 0, StateLobby}, {0, 1, 0, 0, StateLobby},
        {0, 1, 0, 0, StateLobby}, {0, 1, 0, 0, StateLobby}, {0, 1, 1, 0, StateLobby},
        {0, 1, 1, 1, StateLobby}, {0, 1, 1, 1, StateLobby},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(hoverFocus, LobbyGroupOptions);
    EXPECT_FLOAT_EQ(music, 25.0f);
    EXPECT_FLOAT_EQ(effects, 50.0f);

    // The level picture shows at x 128..1028, y 280..856; the frame's ring
    // runs 8 to 14 pixels outside it on all four sides.
    const sf::Image framed = picture("level_focus");
    const auto ring = [&](unsigned _x, unsigned _y) {
        const sf::Color c = framed.getPixel(_x, _y);
        return c.b > 200 && c.g > 150 && c.r < 150;
    };
    struct Probe {
        const char* side;
        unsigned x, y;
    };
    const Probe probes[] = {{"left", 117, 568}, {"right", 1039, 568}, {"top", 578, 269}, {"bottom", 578, 867}};
    for (const Probe& p : probes)
        EXPECT_TRUE(ring(p.x, p.y)) << p.side;

    // The mode group's frame goes round the story toggle as far on the left
    // as on the right; each pad badge lies on its button.
    ASSERT_FALSE(modeFrame.empty());
    ASSERT_FALSE(storyToggle.empty());
    EXPECT_TRUE(modeFrame.holds(storyToggle)) << storyToggle << " in " << modeFrame;
    EXPECT_NEAR(storyToggle.left - modeFrame.left, modeFrame.right - storyToggle.right, 2.0f)
        << storyToggle << " in " << modeFrame;
    EXPECT_TRUE(back.holds(backBadge)) << backBadge << " on " << back;
    EXPECT_TRUE(play.holds(playBadge)) << playBadge << " on " << play;
}

// The pad's axis 6 moves the focus only on exactly +100 or -100, once until it
// reads exactly 0; down from the level group wraps to the mode group without
// touching the mode toggle. Pad B goes back to the menu.
TEST_F(LobbyTest, PadFocusMovesOnceOnFullPushes)
{
    const float pushes[] = {-100.0f, -100.0f, -50.0f, -100.0f, 0.0f, -100.0f, 0.0f, 50.0f, 100.0f, 0.0f,
        100.0f, 0.0f, 100.0f, 0.0f, -100.0f, 0.0f};
    const std::vector<int> expected = {1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 0, 3, 3, 0, 0};
    std::vector<int> focus;
    std::vector<int> modes;
    int stateAfterBack = -1;
    std::vector<Step> steps;
    steps.push_back(act([] {
        moveMouse(1000, 20);
        padConnect();
        lobbySetFocus(LobbyGroupMode);
    }));
    for (float push : pushes) {
        steps.push_back(act([push] { padAxis(push); }));
        steps.push_back(act([&] {
            focus.push_back(lobbyGetFocus());
            modes.push_back(lobbyGetModeToggle());
        }));
    }
    padButton(steps, 1);
    steps.push_back(act([&] { stateAfterBack = getState(); }));

    const std::string console = runLobby(steps);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(focus, expected);
    EXPECT_EQ(modes, std::vector<int>(expected.size(), 0));
    EXPECT_EQ(stateAfterBack, StateMainMenu);
}

// Play starts the ship selection with the chosen player count; coming back
// shows the same level, mode and players toggle. The background scrolls by whole
// pixels: one per frame at 60 frames a second, none at 200.
TEST_F(LobbyTest, StartAndComeBackKeepsTheChoices)
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    int stateAfterPlay = -1;
    int players = -1;
    bool builtInShipSelect = true;
    int playersToggle = -1;
    int level = -1;
    int mode = -1;
    std::vector<Step> steps;
    steps.push_back(act([&] {
        moveMouse(1000, 20);
        x0 = lobbyGetBackgroundX(0);
    }));
    for (int i = 0; i < 9; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        x1 = lobbyGetBackgroundX(0);
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.005f);
    }));
    for (int i = 0; i < 5; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        x2 = lobbyGetBackgroundX(0);
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
        lobbySetFocus(LobbyGroupPlayers);
    }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(act([] { lobbySetFocus(LobbyGroupMode); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(act([] { lobbySetFocus(LobbyGroupLevel); }));
    press(steps, sf::Keyboard::Return);
    press(steps, sf::Keyboard::Return);
    click(steps, 1600, 930);
    steps.push_back(act([&] {
        stateAfterPlay = getState();
        players = getPlayerCount();
        builtInShipSelect = lobbyIsBuilt();
        moveMouse(1000, 20);
    }));
    // Back from the ship selection: its Escape, or the same change of state
    // completed by its end-of-frame check while that screen is not built.
    press(steps, sf::Keyboard::Escape);
    steps.push_back(idle());
    steps.push_back(act([] {
        if (getState() == StateShipSelect) {
            changeState(StateLobby, nullptr);
            stateEndOfFrame(StateShipSelect);
        }
    }));
    steps.push_back(waitFor(StateLobby));
    steps.push_back(act([&] {
        playersToggle = lobbyGetPlayersToggle();
        level = getSelectedLevel();
        mode = lobbyGetModeToggle();
    }));

    writeProgress(8);
    const std::string console = runLobby(steps);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(x0 - x1, 10.0f);
    EXPECT_EQ(x2, x1);
    EXPECT_EQ(stateAfterPlay, StateShipSelect);
    EXPECT_EQ(players, 2);
    EXPECT_FALSE(builtInShipSelect);
    EXPECT_EQ(playersToggle, 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(mode, 1);
}

} // namespace
