#include "frontend/buttons.h"
#include "frontend/gamemode.h"
#include "frontend/playerslots.h"
#include "frontend/shipselect.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "horizontal/playerhorizontal.h"
#include "third/zcchoices.h"
#include "vertical/playervertical.h"

#include "gamerunfixture.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/windowevent.h"
#include "velko/graphic/image.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Every frame lasts this long, so the countdown goes down by exact quarters.
constexpr float kStep = 0.25f;

// A lobby stand-in: it enters the ship selection when asked, through the
// state machine's own deferred change.
bool g_enterShipSelect = false;
int g_lobbyInits = 0;

void stubLobbyInit()
{
    ++g_lobbyInits;
}

void stubLobbyUpdate()
{
    if (g_enterShipSelect) {
        g_enterShipSelect = false;
        changeState(StateShipSelect, nullptr);
    }
    stateEndOfFrame(StateLobby);
}

struct Pad {
    static void connect(unsigned _id, bool _connected = true)
    {
        sf::Event event;
        event.type = _connected ? sf::Event::JoystickConnected : sf::Event::JoystickDisconnected;
        event.joystickConnect.joystickId = _id;
        velko::EventManager::getInstance()->injectEvent(event);
    }

    static void button(unsigned _id, unsigned _button, bool _pressed = true)
    {
        sf::Event event;
        event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
        event.joystickButton.joystickId = _id;
        event.joystickButton.button = _button;
        velko::EventManager::getInstance()->injectEvent(event);
    }
};

class ShipSelectRunTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        stateTableSet(StateLobby, StateHandlers{stubLobbyInit, stubLobbyUpdate, nullptr});
        g_enterShipSelect = false;
        g_lobbyInits = 0;
    }

    void TearDown() override
    {
        playersVerticalClear();
        playersHorizontalClear();
        playerSlotsClear();
        setPlayerCount(0);
        setSelectedLevel(0);
        GameRunTest::TearDown();
    }

    // Runs the game from the intro through the main menu's Play to the ship
    // selection for the given players and level, with the given pads
    // connected; _step is then called after every frame with the frames
    // since the ship selection was entered (0: entered, nothing run yet)
    // and answers whether to go on.
    void runShipSelect(int _players, int _level, std::initializer_list<unsigned> _pads,
                       const std::function<bool(int)>& _step)
    {
        int menuFrame = 0;
        int enterFrame = 0;
        const std::vector<unsigned> pads(_pads);
        velko::Game game;
        m_game = &game;
        gameInstallHooks(game);
        int frame = 0;
        game.setUpdateHook([&]() {
            const bool running = gameUpdateHook();
            ++frame;
            if (frame == 1)
                velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
            if (frame == 2)
                injectText('x');
            if (enterFrame == 0) {
                if (getState() == StateMainMenu && menuFrame == 0) {
                    menuFrame = frame;
                    for (unsigned id : pads)
                        Pad::connect(id);
                }
                if (menuFrame != 0 && frame == menuFrame + 1)
                    injectKey(sf::Keyboard::Return);
                if (menuFrame != 0 && frame == menuFrame + 2)
                    injectKey(sf::Keyboard::Return, false);
                if (getState() == StateLobby && !g_enterShipSelect && g_lobbyInits == 1) {
                    setPlayerCount(_players);
                    setSelectedLevel(static_cast<std::int8_t>(_level));
                    g_enterShipSelect = true;
                }
                if (getState() != StateShipSelect)
                    return running && frame < 600;
                enterFrame = frame;
            }
            const int step = frame - enterFrame;
            return _step(step) && running && step < 400;
        });
        ASSERT_TRUE(game.init("velko.cfg", "resources.cfg"));
        game.run();
        game.quit();
        m_game = nullptr;
        EXPECT_NE(enterFrame, 0) << "the ship selection was never entered";
    }

    // Presses at _step and releases one frame later.
    static void tapKey(int _now, int _step, sf::Keyboard::Key _key)
    {
        if (_now == _step)
            injectKey(_key);
        if (_now == _step + 1)
            injectKey(_key, false);
    }

    static void tapPad(int _now, int _step, unsigned _id, unsigned _button)
    {
        if (_now == _step)
            Pad::button(_id, _button);
        if (_now == _step + 1)
            Pad::button(_id, _button, false);
    }

    static void tapMouse(int _now, int _step, int _x, int _y)
    {
        if (_now == _step)
            injectClick(_x, _y);
        if (_now == _step + 1)
            injectRelease(_x, _y);
    }

    static PlayerSlot* j1() { return playerSlotAt(playerSlotCount() - 1); }
    static PlayerSlot* j2() { return playerSlotCount() == 2 ? playerSlotsFirst() : nullptr; }

    static bool playing(int _effect)
    {
        return soundSlotGet(_effect) != nullptr && soundSlotGet(_effect)->getStatus() == sf::Sound::Playing;
    }

    // Stops an effect and makes it loop, so that a later play still sounds
    // when a slow frame looks at it; false ends the loop again.
    static void holdEffect(int _effect, bool _hold)
    {
        stopSoundSlot(_effect);
        if (sf::Sound* sound = soundSlotGet(_effect))
            sound->setLoop(_hold);
    }

    static bool menuMusicPlaying()
    {
        return musicSlotGet(0) != nullptr && musicSlotGet(0)->getStatus() == sf::Music::Playing;
    }

    static std::string picturePath(int _index)
    {
        velko::Sprite* picture = shipSelectGetPicture(_index);
        velko::Image* image = picture != nullptr ? spriteGetImage(picture) : nullptr;
        return image != nullptr ? image->getPath() : std::string();
    }

    struct Started {
        int state = -1;
        int slots = -1;
        bool music = true;
        // The horizontal players as the level found them (its exit frees them).
        struct Player {
            int number;
            int shipType;
            int pad;
        };
        std::vector<Player> horizontal;
        int horizontalLives = -1;
        int verticalPlayers = -1;
    };

    // Two players, J1 on the keyboard and J2 on pad 0, swap ships (J1 light,
    // J2 heavy), confirm and wait for the level.
    Started startTwoPlayers(int _level)
    {
        Started started;
        runShipSelect(2, _level, {0}, [&](int _step) {
            tapKey(_step, 1, sf::Keyboard::Right);
            tapPad(_step, 1, 0, 5);
            tapKey(_step, 3, sf::Keyboard::Return);
            tapPad(_step, 3, 0, 0);
            if (getState() != StateShipSelect) {
                started.state = getState();
                started.slots = playerSlotCount();
                started.music = menuMusicPlaying();
                for (const HorizontalPlayer* p = horizontalPlayersFirst(); p != nullptr; p = p->next)
                    started.horizontal.push_back({p->playerNumber, p->shipType, p->pad});
                started.horizontalLives = getHorizontalLives();
                started.verticalPlayers = verticalPlayerCount();
                return false;
            }
            return _step < 40;
        });
        return started;
    }
};

// The frame before the confirmation left 3.75: fifteen quarter-second frames
// down to 0 (sixteen when the clock's float steps leave a crumb), and the
// level starts in the frame after.
void expectCountdownFrom(int _confirmStep, int _zeroStep, int _startStep)
{
    EXPECT_GE(_zeroStep, _confirmStep + 14);
    EXPECT_LE(_zeroStep, _confirmStep + 15);
    EXPECT_EQ(_startStep, _zeroStep + 1);
}

// The texts shown, one entry per change.
void recordChange(std::vector<std::string>& _texts, const std::string& _text)
{
    if (!_text.empty() && (_texts.empty() || _texts.back() != _text))
        _texts.push_back(_text);
}

TEST_F(ShipSelectRunTest, OnePlayerOnTheKeyboardCountsDownAndStartsTheVerticalLevel)
{
    int slotsAtStart = -1;
    int padAtStart = -1;
    float countdownAtStart = -1.0f;
    std::vector<int> shipAfter(20, -1);
    bool lockPlayed = false;
    bool lockPlayedBeforeConfirm = true;
    float countdownAfterConfirm = -1.0f;
    std::vector<std::string> texts;
    int startStep = 0;
    int zeroStep = 0;
    int verticalPlayers = -1;
    float startX = -1.0f;
    float startY = -1.0f;
    bool hudMade = false;
    int playerPad = 0;
    int slotsInLevel = -1;
    bool musicInLevel = true;
    int menuStep = 0;
    runShipSelect(1, 0, {}, [&](int _step) {
        if (_step == 1) {
            slotsAtStart = playerSlotCount();
            padAtStart = j1() != nullptr ? j1()->pad : -1;
            countdownAtStart = shipSelectGetCountdown();
        }
        if (_step < 20 && j1() != nullptr)
            shipAfter[_step] = j1()->ship;
        tapKey(_step, 2, sf::Keyboard::Right);
        tapKey(_step, 4, sf::Keyboard::Left);
        tapKey(_step, 6, sf::Keyboard::Right);
        if (_step == 8) {
            holdEffect(5, true);
            lockPlayedBeforeConfirm = playing(5);
        }
        tapKey(_step, 8, sf::Keyboard::Return);
        if (_step == 9) {
            lockPlayed = playing(5);
            holdEffect(5, false);
            countdownAfterConfirm = shipSelectGetCountdown();
        }
        if (getState() == StateShipSelect) {
            recordChange(texts, shipSelectGetCountdownText());
            if (shipSelectGetCountdown() == 0.0f && zeroStep == 0)
                zeroStep = _step;
        }
        if (getState() == StateVertical && startStep == 0) {
            startStep = _step;
            verticalPlayers = verticalPlayerCount();
            if (VerticalPlayer* player = verticalPlayersFirst()) {
                startX = player->position.getX();
                startY = player->position.getY();
                hudMade = player->hud != nullptr;
                playerPad = player->pad;
            }
            slotsInLevel = playerSlotCount();
            musicInLevel = menuMusicPlaying();
        }
        // The level is left through its pause menu's Main menu button.
        if (startStep != 0) {
            tapKey(_step, startStep + 1, sf::Keyboard::Escape);
            tapMouse(_step, startStep + 3, 1465, 780);
        }
        if (startStep != 0 && getState() == StateMainMenu) {
            menuStep = _step;
            return false;
        }
        return _step < 80;
    });
    EXPECT_EQ(slotsAtStart, 1);
    EXPECT_EQ(padAtStart, 255);
    // Reset to 4.0 every frame until the player confirms, and stepped once
    // in each frame.
    EXPECT_FLOAT_EQ(countdownAtStart, 4.0f - kStep);
    // Right, Left and Right flip the ship; Return locks it with the lock sound.
    EXPECT_EQ(shipAfter[2], 0);
    EXPECT_EQ(shipAfter[3], 1);
    EXPECT_EQ(shipAfter[5], 0);
    EXPECT_EQ(shipAfter[7], 1);
    EXPECT_FALSE(lockPlayedBeforeConfirm);
    EXPECT_TRUE(lockPlayed);
    EXPECT_FLOAT_EQ(countdownAfterConfirm, 4.0f - 2 * kStep);
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "0"}));
    expectCountdownFrom(9, zeroStep, startStep);
    EXPECT_EQ(verticalPlayers, 1);
    EXPECT_EQ(startX, 960.0f);
    EXPECT_EQ(startY, 824.0f);
    EXPECT_TRUE(hudMade);
    EXPECT_EQ(playerPad, -1);
    EXPECT_EQ(getVerticalLives(), 3);
    // Going to a level keeps the slots and stops the menu music.
    EXPECT_EQ(slotsInLevel, 1);
    EXPECT_FALSE(musicInLevel);
    // Escape pauses the level and the click on its Main menu button leaves it.
    EXPECT_EQ(menuStep, startStep + 4);
    EXPECT_EQ(shipSelectGetPicture(0), nullptr);
}

TEST_F(ShipSelectRunTest, EscapeUnconfirmsEveryoneOrLeavesAndUnconfirmingResetsTheCountdown)
{
    struct Seen {
        int ship = -1;
        int confirmed = -1;
        float countdown = -1.0f;
        std::string text;
        int state = -1;
    };
    std::vector<Seen> seen(40);
    int slotsInLobby = -1;
    bool musicInLobby = false;
    bool picturesLoadedInLobby = true;
    runShipSelect(1, 0, {}, [&](int _step) {
        if (_step < 40) {
            seen[_step].state = getState();
            seen[_step].countdown = shipSelectGetCountdown();
            seen[_step].text = shipSelectGetCountdownText();
            if (j1() != nullptr) {
                seen[_step].ship = j1()->ship;
                seen[_step].confirmed = j1()->confirmed;
            }
        }
        tapKey(_step, 1, sf::Keyboard::Return);      // confirm
        tapKey(_step, 3, sf::Keyboard::Right);       // locked: no flip
        tapKey(_step, 8, sf::Keyboard::Escape);      // all confirmed: unconfirm
        tapKey(_step, 12, sf::Keyboard::Space);      // confirm again
        tapKey(_step, 20, sf::Keyboard::Return);     // unconfirm during the countdown
        tapKey(_step, 24, sf::Keyboard::Escape);     // not confirmed: back to the lobby
        if (getState() == StateLobby) {
            slotsInLobby = playerSlotCount();
            musicInLobby = menuMusicPlaying();
            picturesLoadedInLobby = imageGet("j1lourdnready").get() != nullptr;
            return false;
        }
        return _step < 40;
    });
    EXPECT_EQ(seen[1].confirmed, 0);
    EXPECT_FLOAT_EQ(seen[1].countdown, 4.0f - kStep);
    EXPECT_EQ(seen[1].text, "");
    EXPECT_EQ(seen[2].confirmed, 1);
    EXPECT_FLOAT_EQ(seen[2].countdown, 4.0f - 2 * kStep);
    EXPECT_EQ(seen[2].text, "3");
    // A locked ship does not change.
    EXPECT_EQ(seen[4].ship, 0);
    EXPECT_FLOAT_EQ(seen[8].countdown, 4.0f - 8 * kStep);
    EXPECT_EQ(seen[8].text, "2");
    // Escape with everyone confirmed unconfirms instead of leaving; the
    // countdown is back at 4.0 from the next frame.
    EXPECT_EQ(seen[9].state, StateShipSelect);
    EXPECT_EQ(seen[9].confirmed, 0);
    EXPECT_FLOAT_EQ(seen[10].countdown, 4.0f - kStep);
    EXPECT_EQ(seen[10].text, "");
    EXPECT_FLOAT_EQ(seen[12].countdown, 4.0f - kStep);
    // Confirming again starts over.
    EXPECT_EQ(seen[13].confirmed, 1);
    EXPECT_FLOAT_EQ(seen[13].countdown, 4.0f - 2 * kStep);
    EXPECT_FLOAT_EQ(seen[15].countdown, 4.0f - 4 * kStep);
    EXPECT_EQ(seen[15].text, "3");
    // Unconfirming during the countdown stops it.
    EXPECT_EQ(seen[21].confirmed, 0);
    EXPECT_FLOAT_EQ(seen[21].countdown, 4.0f - kStep);
    EXPECT_EQ(seen[21].text, "");
    EXPECT_FLOAT_EQ(seen[23].countdown, 4.0f - kStep);
    // Escape while not everyone has confirmed leaves for the lobby, which
    // clears the slots and keeps the menu music.
    EXPECT_EQ(seen[25].state, StateLobby);
    EXPECT_EQ(slotsInLobby, 0);
    EXPECT_TRUE(musicInLobby);
    EXPECT_FALSE(picturesLoadedInLobby);
    EXPECT_EQ(g_lobbyInits, 2);
}

TEST_F(ShipSelectRunTest, TwoPlayersWithOnePadStartSideBySide)
{
    // The fixture's private folder (the run folder's parent) keeps the picture.
    const std::filesystem::path shot = std::filesystem::current_path().parent_path() / "two.png";
    int j1Pad = -1;
    int j1Keyboard = -1;
    int j2Pad = -1;
    int j2Ship = -1;
    bool arrowSound = false;
    int j2ShipAfterPad = -1;
    int confirmedAfterBoth = -1;
    int startStep = 0;
    std::vector<float> starts;
    std::vector<int> startPads;
    int huds = 0;
    int zeroStep = 0;
    runShipSelect(2, 0, {0}, [&](int _step) {
        if (_step == 1) {
            j1Pad = j1()->pad;
            j1Keyboard = j1()->keyboard;
            j2Pad = j2()->pad;
            j2Ship = j2()->ship;
        }
        if (_step == 3) {
            m_game->requestScreenshot(shot.string(), 1920, 1080);
            holdEffect(4, true);
        }
        tapPad(_step, 3, 0, 4);                     // J2 flips with the pad's left button
        if (_step == 4) {
            arrowSound = playing(4);
            holdEffect(4, false);
            j2ShipAfterPad = j2()->ship;
        }
        tapKey(_step, 5, sf::Keyboard::Return);     // J1 on the keyboard
        tapPad(_step, 5, 0, 0);                     // J2 with A
        if (_step == 6)
            confirmedAfterBoth = j1()->confirmed + j2()->confirmed;
        if (getState() == StateShipSelect && shipSelectGetCountdown() == 0.0f && zeroStep == 0)
            zeroStep = _step;
        if (getState() == StateVertical && startStep == 0) {
            startStep = _step;
            for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next) {
                starts.push_back(player->position.getX());
                startPads.push_back(player->pad);
                huds += player->hud != nullptr ? 1 : 0;
            }
            return false;
        }
        return _step < 60;
    });
    // J1 on the keyboard, J2 on pad 0; J2 starts on the light ship.
    EXPECT_EQ(j1Pad, 255);
    EXPECT_EQ(j1Keyboard, 1);
    EXPECT_EQ(j2Pad, 0);
    EXPECT_EQ(j2Ship, 1);
    EXPECT_TRUE(arrowSound);
    EXPECT_EQ(j2ShipAfterPad, 0);
    EXPECT_EQ(confirmedAfterBoth, 2);
    expectCountdownFrom(6, zeroStep, startStep);
    // Player 1 (first in the list) on the left column, player 2 on the right.
    EXPECT_EQ(starts, (std::vector<float>{480.0f, 1440.0f}));
    EXPECT_EQ(startPads, (std::vector<int>{-1, 0}));
    EXPECT_EQ(huds, 2);
    EXPECT_EQ(getVerticalLives(), 5);

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(shot.string()));
    ASSERT_EQ(picture.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(distinctSamples(picture), 10);
    // The two ship pictures stand out from the background between them.
    const sf::Color between = picture.getPixel(960, 450);
    EXPECT_NE(picture.getPixel(480, 450), between);
    EXPECT_NE(picture.getPixel(1440, 450), between);
    // The two columns show different players' colours.
    EXPECT_NE(picture.getPixel(480, 450), picture.getPixel(1440, 450));
    // Each press-start button stands centred under its card: along the row
    // through its middle, its panel's ends lie as far left as right of the
    // card's centre.
    for (const int cx : {480, 1440}) {
        const sf::Color background = picture.getPixel(static_cast<unsigned>(cx - 200), 877);
        const auto onButton = [&](int _x) {
            const sf::Color c = picture.getPixel(static_cast<unsigned>(_x), 877);
            return std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60;
        };
        int left = cx - 190;
        while (left < cx && !onButton(left))
            ++left;
        int right = cx + 190;
        while (right > cx && !onButton(right))
            --right;
        EXPECT_LT(left, cx - 80) << cx;
        EXPECT_NEAR((left + right) / 2.0, cx, 3.0) << cx << ": " << left << ".." << right;
    }
    std::filesystem::remove(shot);
}

TEST_F(ShipSelectRunTest, TwoPadsConfirmAndPadBLeavesDuringTheCountdown)
{
    int j1Pad = -1;
    int j2Pad = -1;
    int j1Keyboard = -1;
    float countdownBeforeBack = -1.0f;
    int stateAfterBack = -1;
    int slotsInLobby = -1;
    runShipSelect(2, 0, {0, 1}, [&](int _step) {
        if (_step == 1) {
            j1Pad = j1()->pad;
            j1Keyboard = j1()->keyboard;
            j2Pad = j2()->pad;
        }
        tapPad(_step, 2, 0, 7);     // J1 with Start
        tapPad(_step, 2, 1, 0);     // J2 with A
        if (_step == 6)
            countdownBeforeBack = shipSelectGetCountdown();
        tapPad(_step, 6, 1, 1);     // B on J2's pad
        if (_step == 7) {
            stateAfterBack = getState();
            slotsInLobby = playerSlotCount();
            return false;
        }
        return true;
    });
    EXPECT_EQ(j1Pad, 0);
    EXPECT_EQ(j1Keyboard, 0);
    EXPECT_EQ(j2Pad, 1);
    EXPECT_FLOAT_EQ(countdownBeforeBack, 4.0f - 5 * kStep);
    EXPECT_EQ(stateAfterBack, StateLobby);
    EXPECT_EQ(slotsInLobby, 0);
}

TEST_F(ShipSelectRunTest, OnePlayerPadHandsOverToTheKeyboardWhenUnplugged)
{
    std::vector<int> pad(12, -1);
    std::vector<int> ship(12, -1);
    int confirmed = -1;
    runShipSelect(1, 0, {0}, [&](int _step) {
        if (_step < 12) {
            pad[_step] = j1()->pad;
            ship[_step] = j1()->ship;
        }
        tapPad(_step, 1, 0, 5);                   // right button flips
        if (_step == 4)
            Pad::connect(0, false);
        tapKey(_step, 6, sf::Keyboard::Right);    // the keyboard has it now
        tapKey(_step, 8, sf::Keyboard::Return);
        if (_step == 9) {
            confirmed = j1()->confirmed;
            return false;
        }
        return true;
    });
    EXPECT_EQ(pad[1], 0);
    EXPECT_EQ(ship[2], 1);
    EXPECT_EQ(pad[4], 0);
    EXPECT_EQ(pad[5], 255);
    EXPECT_EQ(ship[7], 0);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(ShipSelectRunTest, MouseOnAnArrowFlipsOnceAndBackLeaves)
{
    std::vector<int> ship(16, -1);
    bool arrowSound = false;
    int confirmedByClick = -1;
    int stateAfterBack = -1;
    MenuButton right{};
    MenuButton left{};
    runShipSelect(1, 0, {}, [&](int _step) {
        if (_step == 1) {
            right = *shipSelectGetArrow(1, true);
            left = *shipSelectGetArrow(1, false);
        }
        if (_step < 16 && j1() != nullptr)
            ship[_step] = j1()->ship;
        if (_step == 2)
            holdEffect(4, true);
        tapMouse(_step, 2, right.x + right.width / 2, right.y + right.height / 2);
        if (_step == 3) {
            arrowSound = playing(4);
            holdEffect(4, false);
        }
        tapMouse(_step, 6, left.x + left.width / 2, left.y + left.height / 2);
        tapMouse(_step, 9, 960 - 124 + 110, 800 + 77);     // J1's press start
        if (_step == 10)
            confirmedByClick = j1()->confirmed;
        tapMouse(_step, 11, 100, 900);                     // Back
        if (_step == 12) {
            stateAfterBack = getState();
            return false;
        }
        return true;
    });
    // Arrows in the single column: right of and left of the centre.
    EXPECT_EQ(right.x, 960 + 208);
    EXPECT_EQ(left.x, 960 - 301);
    EXPECT_EQ(ship[2], 0);
    EXPECT_EQ(ship[3], 1);
    EXPECT_EQ(ship[6], 1);
    EXPECT_EQ(ship[7], 0);
    EXPECT_EQ(ship[9], 0);
    EXPECT_TRUE(arrowSound);
    EXPECT_EQ(confirmedByClick, 1);
    EXPECT_EQ(stateAfterBack, StateLobby);
}

TEST_F(ShipSelectRunTest, LaterVisitsShowTheirOwnLevelsPictures)
{
    // The expected J1 heavy and J2 light pictures (not ready) of each level.
    const char* const expected[3][2] = {
        {"J1/Verti/verti_lourd.png", "J2/Verti/verti_leger.png"},
        {"J1/Horiz/horiz lourd J1.png", "J2/Horiz/horiz leger J2.png"},
        {"J1/Iso/iso lourdJ1.png", "J2/Iso/iso leger.png"},
    };
    std::vector<std::vector<std::string>> paths(3);
    std::vector<int> picturesMade(3, 0);
    std::vector<bool> unloadedOnExit(3, false);
    int visit = 0;
    int entered = 0;
    int visitStart = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runShipSelect(2, 0, {}, [&](int _step) {
        if (getState() == StateShipSelect && entered < visit) {
            entered = visit;
            visitStart = _step;
        }
        if (getState() == StateShipSelect && _step == visitStart + 1) {
            paths[visit] = {picturePath(0), picturePath(5)};
            for (int i = 0; i < 8; ++i)
                picturesMade[visit] += shipSelectGetPicture(i) != nullptr && spriteGetImage(shipSelectGetPicture(i)) != nullptr;
        }
        tapKey(_step, visitStart + 2, sf::Keyboard::Escape);
        if (getState() == StateLobby && _step == visitStart + 3) {
            unloadedOnExit[visit] = imageGet("j1lourdnready").get() == nullptr && imageGet("j2legernready").get() == nullptr;
            if (++visit == 3)
                return false;
            setSelectedLevel(static_cast<std::int8_t>(visit));
            g_enterShipSelect = true;
        }
        return _step < 60;
    });
    const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_EQ(visit, 3);
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(paths[level].size(), 2U) << level;
        for (int player = 0; player < 2; ++player) {
            const std::string& path = paths[level][player];
            const std::string want = expected[level][player];
            EXPECT_TRUE(path.size() >= want.size() && path.compare(path.size() - want.size(), want.size(), want) == 0)
                << "level " << level << ": " << path;
        }
        EXPECT_EQ(picturesMade[level], 8) << level;
        EXPECT_TRUE(unloadedOnExit[level]) << level;
    }
    EXPECT_TRUE(missingFileLines(console).empty()) << console;
}

TEST_F(ShipSelectRunTest, HorizontalLevelTakesTheSlots)
{
    const Started started = startTwoPlayers(1);
    EXPECT_EQ(started.state, StateHorizontal);
    EXPECT_EQ(started.slots, 2);
    EXPECT_FALSE(started.music);
    ASSERT_EQ(started.horizontal.size(), 2U);
    // J1 first, on the light ship and the keyboard; J2 heavy on pad 0.
    EXPECT_EQ(started.horizontal[0].number, 1);
    EXPECT_EQ(started.horizontal[0].shipType, 1);
    EXPECT_EQ(started.horizontal[0].pad, -1);
    EXPECT_EQ(started.horizontal[1].shipType, 0);
    EXPECT_EQ(started.horizontal[1].pad, 0);
    EXPECT_EQ(started.horizontalLives, 5);
    EXPECT_EQ(started.verticalPlayers, 0);
    // The level's exit at quit frees its players.
    EXPECT_EQ(horizontalPlayerCount(), 0);
}

TEST_F(ShipSelectRunTest, ThirdLevelTakesTheShipChoices)
{
    zcCoopSelected = 0;
    const Started started = startTwoPlayers(2);
    EXPECT_EQ(started.state, StateZc);
    EXPECT_EQ(started.slots, 2);
    EXPECT_FALSE(started.music);
    EXPECT_EQ(horizontalPlayerCount(), 0);
    EXPECT_EQ(zcCoopSelected, 1);
    EXPECT_EQ(zcShipTypeP1, 1);
    EXPECT_EQ(zcShipTypeP2, 0);
}

// The story hand-offs without the screen: the slots as the ship selection
// left them.
TEST(ShipSelectHandOffTest, ThirdLevelChoicesFollowTheSlots)
{
    struct Case {
        int players;
        int j1Ship;
        int j2Ship;
        int two;
        int one;
        int other;
    };
    const Case cases[] = {
        {1, 1, -1, 0, 1, 0},
        {1, 0, -1, 0, 0, 0},
        {2, 1, 0, 1, 1, 0},
        {2, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        zcShipTypeP1 = 0;
        zcShipTypeP2 = 0;
        zcCoopSelected = 7;
        playerSlotsClear();
        setPlayerCount(c.players);
        PlayerSlot* first = playerSlotAdd();
        first->ship = static_cast<std::uint8_t>(c.j1Ship);
        if (c.players == 2)
            playerSlotAdd()->ship = static_cast<std::uint8_t>(c.j2Ship);
        shipSelectSetupZc();
        EXPECT_EQ(zcCoopSelected, c.two) << c.players;
        EXPECT_EQ(zcShipTypeP1, c.one) << c.players << " " << c.j1Ship;
        EXPECT_EQ(zcShipTypeP2, c.other) << c.players << " " << c.j2Ship;
    }
    // Other counts leave the flag as it was.
    setPlayerCount(3);
    shipSelectSetupZc();
    EXPECT_EQ(zcCoopSelected, 1);
    playerSlotsClear();
    setPlayerCount(0);
    velko::InputManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
}

int g_levelInits = 0;

void countLevelInit()
{
    ++g_levelInits;
}

TEST(ShipSelectHandOffTest, StoryGoesOnToTheHorizontalLevelWithTheVerticalLives)
{
    stateTableReset();
    stateTableSet(StateHorizontal, StateHandlers{countLevelInit, nullptr, nullptr});
    g_levelInits = 0;
    struct Case {
        int players;
        bool pad0;
        // J1's pad in the horizontal level.
        int pad;
    };
    // A lone player on the keyboard takes pad 0 when it is connected.
    const Case cases[] = {{1, false, -1}, {1, true, 0}, {2, true, -1}};
    for (const Case& c : cases) {
        velko::InputManager::destroyInstance();
        if (c.pad0) {
            velko::WindowEvent connected;
            connected.type = velko::WindowEvent::JoystickConnected;
            connected.joystickConnect.joystickId = 0;
            velko::InputManager::getInstance()->onWindowEvent(connected);
        }
        playerSlotsClear();
        playersHorizontalClear();
        setPlayerCount(c.players);
        PlayerSlot* j1 = playerSlotAdd();
        j1->pad = kPlayerSlotKeyboard;
        j1->keyboard = 1;
        j1->confirmed = 1;
        if (c.players == 2)
            playerSlotAdd()->confirmed = 0;     // not confirmed: no player
        setVerticalLives(4);
        changeState(StateVertical, nullptr);
        shipSelectStartHorizontal();
        EXPECT_EQ(getState(), StateHorizontal);
        ASSERT_EQ(horizontalPlayerCount(), 1) << c.players;
        EXPECT_EQ(horizontalPlayersFirst()->pad, c.pad) << c.players << " " << c.pad0;
        EXPECT_EQ(j1->keyboard, c.pad == 0 ? 0 : 1);
        // The lives carried over, not the count's own.
        EXPECT_EQ(getHorizontalLives(), 4);
    }
    EXPECT_EQ(g_levelInits, 3);

    stateTableSet(StateZc, StateHandlers{countLevelInit, nullptr, nullptr});
    playerSlotAt(0)->ship = 1;
    shipSelectStartZc();
    EXPECT_EQ(getState(), StateZc);
    EXPECT_EQ(g_levelInits, 4);
    EXPECT_EQ(zcCoopSelected, 1);
    EXPECT_EQ(zcShipTypeP2, 1);

    playersHorizontalClear();
    playerSlotsClear();
    setPlayerCount(0);
    stateTableReset();
    velko::InputManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
}

} // namespace
