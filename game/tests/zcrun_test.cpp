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
    static void enterLevel(std::vector<Step>& _steps)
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
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateZc));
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
