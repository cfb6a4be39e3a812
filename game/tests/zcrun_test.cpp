// The third level played through the game, on the generated data.
#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "third/zclevel.h"
#include "third/zcchoices.h"
#include "third/zcresources.h"
#include "third/zcsounds.h"
#include "third/zcworld.h"

#include "gamerunfixture.h"
#include "velko/graphic/image.h"
#include "velko_c/resources.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a visit of the level made that it should make only once.
struct Kept {
    std::vector<velko::Sprite*> sprites;
    std::vector<sf::Sound*> sounds;
};

Kept keptNow()
{
    Kept kept;
    for (int i = 0; i < zcKeptSpriteCount(); ++i)
        kept.sprites.push_back(zcKeptSprite(i));
    for (int code = 0; code < ZcEffectCount; ++code)
        kept.sounds.push_back(zcEffectSound(code));
    return kept;
}

class ZcRunTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        setGameMode(0xFF);
        setSelectedLevel(0);
        setPlayerCount(0);
        setOptionsOverlayOpen(false);
        // The story reached the third level.
        writeFile("data/save/savegame.bla", std::string("\x07\0\0\0", 4));
        m_shots = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        fs::create_directories(m_shots);
    }

    void TearDown() override
    {
        loadingSetFrameHook({});
        setOptionsOverlayOpen(false);
        playerSlotsClear();
        GameRunTest::TearDown();
    }

    Step keep(const std::string& _name) { return shot(m_shots / ("third_" + _name + ".png")); }

    sf::Image picture(const std::string& _name) const
    {
        sf::Image image;
        EXPECT_TRUE(image.loadFromFile((m_shots / ("third_" + _name + ".png")).string())) << _name;
        return image;
    }

    // From the main menu through the lobby (story, the third level) and the
    // ship selection (one player on the keyboard) into the level.
    static void enterLevel(std::vector<Step>& _steps, bool _lightShip = false)
    {
        _steps.push_back(act([] { moveMouse(1000, 1040); }));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(idle());
        // The level group, hovered: two steps from the first level.
        _steps.push_back(act([] { moveMouse(500, 600); }));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(idle());
        _steps.push_back(act([] { moveMouse(1664, 936); }));
        click(_steps, 1664, 936);
        _steps.push_back(waitFor(StateShipSelect));
        _steps.push_back(act([] { moveMouse(1000, 200); }));
        _steps.push_back(idle());
        if (_lightShip)
            press(_steps, sf::Keyboard::Right);
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateZc));
    }

    static void hold(std::vector<Step>& _steps, const std::vector<sf::Keyboard::Key>& _keys, int _frames)
    {
        _steps.push_back(act([_keys] {
            for (sf::Keyboard::Key key : _keys)
                injectKey(key);
        }));
        for (int i = 0; i < _frames; ++i)
            _steps.push_back(idle());
        _steps.push_back(act([_keys] {
            for (sf::Keyboard::Key key : _keys)
                injectKey(key, false);
        }));
    }

    static void frames(std::vector<Step>& _steps, int _count)
    {
        for (int i = 0; i < _count; ++i)
            _steps.push_back(idle());
    }

    // Waits the pause key's 50 frames out.
    static void settle(std::vector<Step>& _steps)
    {
        _steps.push_back([] { return zcPauseDebounce > 50; });
    }

    // Back into the level from the main menu, as the state machine does.
    static void visitAgain(std::vector<Step>& _steps)
    {
        _steps.push_back(act([] {
            mainMenuExit();
            changeState(StateZc, zcInit);
        }));
        _steps.push_back(idle());
    }

    fs::path m_shots;
};

TEST_F(ZcRunTest, LevelLoadsBehindTheLoadingScreenAndItsMenusWork)
{
    std::map<std::string, int> seen;
    Kept firstVisit;
    Kept secondVisit;
    sf::Image loading;
    bool heavyPictureIsTheFirst = false;

    // A loading frame, taken on the loading thread before it is shown.
    int loadingFrames = 0;
    loadingSetFrameHook([&](sf::RenderWindow& _window) {
        if (++loadingFrames != 5)
            return;
        sf::Texture texture;
        if (texture.create(_window.getSize().x, _window.getSize().y)) {
            texture.update(_window);
            loading = texture.copyToImage();
        }
    });

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    s.push_back(act([&] {
        firstVisit = keptNow();
        seen["level"] = getSelectedLevel();
        seen["players"] = zcTwoPlayers;
        seen["ship1 type"] = zcShip1.shipType == zcShipTypeP1 ? 1 : 0;
        seen["lives"] = zcShip1.lives;
        const velko::Image* held = dynamic_cast<velko::Image*>(imageGet("ZC_ImageVaiseau2").get());
        sf::Image tk7;
        if (held != nullptr && tk7.loadFromFile("../data/Sprites/ZC_Images/tk7.png")) {
            const sf::Image shown = held->copyToImage();
            heavyPictureIsTheFirst = shown.getSize() == tk7.getSize() && shown.getPixel(64, 64) == tk7.getPixel(64, 64) &&
                shown.getPixel(40, 70) == tk7.getPixel(40, 70);
        }
    }));
    s.push_back(idle());

    // Pause, with the resume button lit under the mouse.
    press(s, sf::Keyboard::Escape);
    s.push_back(act([&] { seen["paused"] = zcSubState; }));
    s.push_back(act([] { moveMouse(1500, 1000); }));
    s.push_back(idle());
    s.push_back(keep("pause"));
    s.push_back(act([] { moveMouse(400, 760); }));
    s.push_back(idle());
    s.push_back(keep("pause_resume_lit"));

    // Options over the pause menu; the pause key closes them, the game stays paused.
    click(s, 950, 760);
    s.push_back([] { return optionsScreen().phase == OptionsPhaseOpen; });
    s.push_back(idle());
    s.push_back(keep("options"));
    s.push_back(act([&] { seen["options"] = zcOptionsOpen; }));
    settle(s);
    press(s, sf::Keyboard::Escape);
    s.push_back(act([&] {
        seen["options closed"] = zcOptionsOpen;
        seen["overlay closed"] = isOptionsOverlayOpen() ? 0 : 1;
        seen["still paused"] = zcSubState;
    }));

    // Quit to the main menu, and come back: nothing kept is made again.
    click(s, 1400, 760);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([&] { seen["wave after quit"] = zcWaveStep; }));
    visitAgain(s);
    s.push_back(act([&] { secondVisit = keptNow(); }));
    s.push_back(idle());

    // The game-over menu: replay restarts the level in play.
    s.push_back(act([] {
        zcSubState = 2;
        moveMouse(500, 760);
    }));
    s.push_back(idle());
    s.push_back(keep("gameover"));
    click(s, 500, 760);
    s.push_back(act([&] { seen["replayed"] = zcSubState; }));
    s.push_back(act([] { zcSubState = 2; }));
    click(s, 1400, 760);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 1500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos) << console;

    EXPECT_EQ(seen["level"], 2);
    EXPECT_EQ(seen["players"], 0);
    EXPECT_EQ(seen["ship1 type"], 1);
    EXPECT_EQ(seen["lives"], 3);
    EXPECT_TRUE(heavyPictureIsTheFirst);
    EXPECT_EQ(seen["paused"], 1);
    EXPECT_EQ(seen["options"], 1);
    EXPECT_EQ(seen["options closed"], 0);
    EXPECT_EQ(seen["overlay closed"], 1);
    EXPECT_EQ(seen["still paused"], 1);
    EXPECT_EQ(seen["wave after quit"], 13);
    EXPECT_EQ(seen["replayed"], 0);

    ASSERT_EQ(firstVisit.sprites.size(), secondVisit.sprites.size());
    for (std::size_t i = 0; i < firstVisit.sprites.size(); ++i) {
        EXPECT_NE(firstVisit.sprites[i], nullptr) << i;
        EXPECT_EQ(firstVisit.sprites[i], secondVisit.sprites[i]) << i;
    }
    for (std::size_t i = 0; i < firstVisit.sounds.size(); ++i) {
        EXPECT_NE(firstVisit.sounds[i], nullptr) << i;
        EXPECT_EQ(firstVisit.sounds[i], secondVisit.sounds[i]) << i;
    }

    // The loading screen, the pause menu (its resume button lit under the
    // mouse), the options over it and the game-over menu.
    ASSERT_EQ(loading.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(distinctSamples(loading), 10);
    loading.saveToFile((m_shots / "third_loading.png").string());
    const sf::Image pause = picture("pause");
    const sf::Image lit = picture("pause_resume_lit");
    const sf::Image options = picture("options");
    const sf::Image over = picture("gameover");
    for (const sf::Image* image : {&pause, &lit, &options, &over})
        ASSERT_EQ(image->getSize(), sf::Vector2u(1920, 1080));
    EXPECT_NE(pause.getPixel(400, 764), lit.getPixel(400, 764));
    EXPECT_EQ(pause.getPixel(1000, 764), lit.getPixel(1000, 764));
    EXPECT_NE(options.getPixel(960, 540), pause.getPixel(960, 540));
    EXPECT_NE(over.getPixel(500, 764), pause.getPixel(500, 764));
}

} // namespace

namespace {

// Pixels of a colour family near a point: blue (player 1), red (player 2),
// green (a full gauge).
int near(const sf::Image& _image, float _x, float _y, int _radius, char _family)
{
    int count = 0;
    for (int dy = -_radius; dy <= _radius; dy += 2)
        for (int dx = -_radius; dx <= _radius; dx += 2) {
            const int x = static_cast<int>(_x) + dx, y = static_cast<int>(_y) + dy;
            if (x < 0 || y < 0 || x >= 1920 || y >= 1080)
                continue;
            const sf::Color c = _image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            const bool match = _family == 'b' ? c.b > c.r + 40 && c.b > c.g : _family == 'r' ? c.r > c.g + 60 && c.r > c.b + 60
                                                                                           : c.g > c.r + 60 && c.g > c.b + 40;
            count += match ? 1 : 0;
        }
    return count;
}

// Where a ship's picture was when a screenshot was asked for: its position
// and height, and the loop's picture offsets.
struct ShipSeen {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float loopX = 0.0f;
    float loopY = 0.0f;
};

ShipSeen seenOf(const ZcShip& _ship, int _player)
{
    return {_ship.x, _ship.y, _ship.z, static_cast<float>(zcLoopDx[_player - 1]), static_cast<float>(zcLoopDy[_player - 1])};
}

int whiteNear(const sf::Image& _image, int _x, int _y, int _radius)
{
    int count = 0;
    for (int y = _y - _radius; y <= _y + _radius; y += 3)
        for (int x = _x - _radius; x <= _x + _radius; x += 3) {
            const sf::Color c = _image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            count += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    return count;
}

TEST_F(ZcRunTest, OneThenTwoShipsFlyOverTheScrollingCanyon)
{
    std::map<std::string, float> seen;
    ShipSeen flight1, coop1, coop2, looping;

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s, true);
    s.push_back(act([&] {
        seen["type"] = static_cast<float>(zcShip1.shipType);
        seen["start x"] = zcShip1.x;
    }));
    frames(s, 62);
    // Right and up along the road, then one layer lower.
    hold(s, {sf::Keyboard::D, sf::Keyboard::Z}, 20);
    hold(s, {sf::Keyboard::B}, 3);
    frames(s, 3);
    s.push_back([&, screenshot = keep("flight")] {
        flight1 = seenOf(zcShip1, 1);
        seen["camera"] = zcCameraX;
        return screenshot();
    });
    frames(s, 30);
    s.push_back(keep("flight_later"));
    // A loop.
    hold(s, {sf::Keyboard::K}, 2);
    frames(s, 12);
    s.push_back([&, screenshot = keep("loop")] {
        looping = seenOf(zcShip1, 1);
        seen["loop timer"] = static_cast<float>(zcShip1.loopTimer);
        return screenshot();
    });
    frames(s, 30);

    // Player 2 joins with pad 1's Back (its ship turns heavy), both carry
    // drones, player 2 moves and raises its bubble.
    s.push_back(act([] { padConnect(1); }));
    s.push_back(idle());
    padButton(s, 6, 1);
    s.push_back(act([&] {
        seen["two players"] = static_cast<float>(zcTwoPlayers);
        seen["type 2"] = static_cast<float>(zcShip2.shipType);
        zcShip1.hasDrones = 1;
        zcShip2.hasDrones = 1;
        padAxis(100.0f, sf::Joystick::X, 1);
    }));
    frames(s, 65);
    s.push_back(act([] { padAxis(0.0f, sf::Joystick::X, 1); }));
    padButton(s, 3, 1);
    frames(s, 3);
    s.push_back([&, screenshot = keep("coop")] {
        coop1 = seenOf(zcShip1, 1);
        coop2 = seenOf(zcShip2, 2);
        seen["bubble"] = static_cast<float>(zcShip2.bubbleTimer);
        return screenshot();
    });

    // The pause menu over the level.
    press(s, sf::Keyboard::Escape);
    s.push_back(act([] { moveMouse(1800, 1000); }));
    s.push_back(idle());
    s.push_back(keep("pause_over_level"));
    click(s, 1400, 760);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 2000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos);

    EXPECT_EQ(seen["type"], 1.0f);
    EXPECT_EQ(seen["start x"], 64.0f);
    EXPECT_GT(flight1.x, 64.0f + 200.0f);
    EXPECT_LT(flight1.y, 952.0f - 100.0f);
    EXPECT_GT(flight1.z, 0.0f);
    EXPECT_GT(seen["camera"], 100.0f);
    EXPECT_GT(seen["loop timer"], 0.0f);
    EXPECT_EQ(seen["two players"], 1.0f);
    EXPECT_EQ(seen["type 2"], 0.0f);
    EXPECT_GT(coop2.x, 64.0f + 100.0f);
    EXPECT_GT(seen["bubble"], 190.0f);

    const sf::Image flight = picture("flight");
    const sf::Image later = picture("flight_later");
    const sf::Image loop = picture("loop");
    const sf::Image coop = picture("coop");
    const sf::Image pause = picture("pause_over_level");
    for (const sf::Image* image : {&flight, &later, &loop, &coop, &pause}) {
        ASSERT_EQ(image->getSize(), sf::Vector2u(1920, 1080));
        EXPECT_GT(distinctSamples(*image), 40);
    }
    // The canyon scrolls: its floor differs half a second later.
    int moved = 0;
    for (unsigned x = 400; x < 1600; x += 50)
        moved += flight.getPixel(x, 540) != later.getPixel(x, 540) ? 1 : 0;
    EXPECT_GT(moved, 10);
    // The blue fighter at its place, its label, its gauge; the red one with
    // player 2; the loop's picture above the ship.
    EXPECT_GT(near(flight, flight1.x, flight1.y + flight1.z, 40, 'b'), 10);
    EXPECT_GT(near(flight, flight1.x - 75.0f, flight1.y - 24.0f + flight1.z, 12, 'g'), 5);
    EXPECT_GT(near(coop, coop1.x, coop1.y + coop1.z, 40, 'b'), 10);
    EXPECT_GT(near(coop, coop2.x, coop2.y + coop2.z, 40, 'r'), 10);
    EXPECT_GT(near(coop, coop2.x - 96.0f + 24.0f, coop2.y - 40.0f + coop2.z, 16, 'r'), 3) << "player 2's drone";
    EXPECT_GT(near(loop, looping.x + 3.0f * looping.loopX + 50.0f, looping.y + looping.z + 3.0f * looping.loopY - 20.0f, 50, 'b'), 10);
    // The pause menu darkens the level and shows its title.
    EXPECT_LT(pause.getPixel(200, 200).r + pause.getPixel(200, 200).g, coop.getPixel(200, 200).r + coop.getPixel(200, 200).g);
    EXPECT_GT(whiteNear(pause, 960, 420, 60), 20);
}

} // namespace
