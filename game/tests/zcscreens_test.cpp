// The third level's screens: its videos (a file that does not load waits
// for a key), the dialogue panels and the pad-driven ship menu.
#include "frontend/gamemode.h"
#include "frontend/progressfile.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "third/zcchoices.h"
#include "third/zclevel.h"
#include "third/zcresources.h"
#include "third/zcshipmenu.h"
#include "third/zcvideos.h"

#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"
#include "zctesthelpers.h"

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

namespace {

class ZcScreensTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        stateTableReset();
        changeState(StateZc, nullptr);
        setGameMode(0xFF);
        // Named when drawn: a later frame may have replaced the sprite.
        windowSetDrawObserver([this](velko::Graphic* _graphic) {
            if (auto* sprite = dynamic_cast<velko::Sprite*>(_graphic))
                m_drawn.push_back({pictureOf(sprite), sprite->getPosition()});
        });
    }

    void TearDown() override
    {
        windowSetDrawObserver({});
        zcVideoFree();
        zcVideoKind = 0;
        zcSlowMotionCounter = 251;
        zcWaveStep = 13;
        zcHelpStep = 0;
        zcHelpTimer = 0;
        stateTableReset();
        ZcLogicTest::TearDown();
    }

    // Pictures and positions of what was drawn since the last call.
    std::vector<std::string> drawn()
    {
        std::vector<std::string> names;
        for (const auto& sprite : m_drawn)
            names.push_back(sprite.first);
        m_drawn.clear();
        return names;
    }

    std::vector<std::pair<std::string, sf::Vector2f>> m_drawn;
};

TEST_F(ZcScreensTest, TheEndingVideosRunOnePerReturnPressThenTheMainMenu)
{
    progressWrite(true);
    // No video files here: each video waits for its key.
    zcVideoStart(ZcVideoEndingFirst);
    ASSERT_NE(zcVideoGet(), nullptr);
    int kind = 1;
    for (int i = 0; i < 5; ++i) {
        inputStep();
        kind = zcVideoStep(kind);
    }
    EXPECT_EQ(kind, 1);

    // Return: the second video, the progress at the level.
    inputStep({key(sf::Keyboard::Return)});
    kind = zcVideoStep(kind);
    EXPECT_EQ(kind, 3);
    EXPECT_NE(zcVideoGet(), nullptr);
    std::int32_t progress = 0;
    progressRead(progress);
    EXPECT_EQ(progress, StateZc);
    EXPECT_EQ(getState(), StateZc);
    // Held, it skips nothing more.
    for (int i = 0; i < 3; ++i) {
        inputStep();
        kind = zcVideoStep(kind);
    }
    EXPECT_EQ(kind, 3);
    inputStep({key(sf::Keyboard::Return, false)});
    kind = zcVideoStep(kind);
    EXPECT_EQ(kind, 3);
    // Escape ends the second one: the main menu.
    inputStep({key(sf::Keyboard::Escape)});
    kind = zcVideoStep(kind);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(zcVideoGet(), nullptr);
    EXPECT_EQ(getState(), StateMainMenu);
}

TEST_F(ZcScreensTest, TheGameOverVideoEndsIntoTheLevel)
{
    zcVideoStart(ZcVideoGameOver);
    inputStep();
    EXPECT_EQ(zcVideoStep(2), 2);
    inputStep({key(sf::Keyboard::Return)});
    EXPECT_EQ(zcVideoStep(2), 0);
    EXPECT_EQ(zcVideoGet(), nullptr);
    EXPECT_EQ(getState(), StateZc);
    // Without a video the kind stays.
    EXPECT_EQ(zcVideoStep(2), 2);
}

// Until a video has its first picture (here none comes: no files), each
// frame still shows the level, also once the second ending follows the first.
TEST_F(ZcScreensTest, UntilAVideoHasAPictureTheLevelStaysShown)
{
    loadPictures({"lives"});
    zcShip1.lives = 2;
    zcReplaceSprite(zcLivesPictures[2], spriteCreateFromImage("lives"));
    const std::vector<std::string> level{"lives"};
    zcVideoStart(ZcVideoGameOver);
    for (int i = 0; i < 3; ++i) {
        inputStep();
        drawn();
        EXPECT_EQ(zcVideoStep(2), 2);
        EXPECT_EQ(drawn(), level) << i;
    }
    zcVideoStart(ZcVideoEndingFirst);
    int kind = 1;
    for (int i = 0; i < 3; ++i) {
        inputStep(i == 2 ? std::vector<sf::Event>{key(sf::Keyboard::Return)} : std::vector<sf::Event>{});
        drawn();
        kind = zcVideoStep(kind);
        EXPECT_EQ(drawn(), level) << i;
    }
    ASSERT_EQ(kind, 3);
    inputStep({key(sf::Keyboard::Return, false)});
    drawn();
    EXPECT_EQ(zcVideoStep(kind), 3);
    EXPECT_EQ(drawn(), level);
    zcReplaceSprite(zcLivesPictures[2], nullptr);
}

TEST_F(ZcScreensTest, PanelsShowByWaveStepAndTimer)
{
    loadAnimations({"FondDialogues_3", "FondDialogues_4", "FondDialogues_5", "FondDialogues_6"});
    zcDialoguesLoad();
    struct Case {
        int wave;
        int timer;
        int slowMotion;
        std::vector<std::string> panels;
    };
    const Case cases[] = {
        {5, 100, 300, {"FondDialogues_3"}},
        {9, 249, 300, {"FondDialogues_3"}},
        {5, 300, 300, {"FondDialogues_4"}},
        {5, 500, 300, {}},
        {5, 500, 250, {"FondDialogues_6"}},
        {1, 100, 300, {"FondDialogues_5"}},
        {0, 10, 200, {"FondDialogues_5", "FondDialogues_6"}},
        {1, 250, 300, {}},
        {10, 100, 300, {}},
        {12, 100, 300, {}},
    };
    zcHelpStep = 1;
    for (const Case& c : cases) {
        zcWaveStep = c.wave;
        zcHelpTimer = c.timer;
        zcSlowMotionCounter = c.slowMotion;
        drawn();
        zcHelpDraw();
        for (const auto& sprite : m_drawn)
            EXPECT_EQ(sprite.second, sf::Vector2f(736.0f, 0.0f));
        EXPECT_EQ(drawn(), c.panels) << c.wave << " " << c.timer << " " << c.slowMotion;
    }
    // None before the waves.
    zcHelpStep = 0;
    zcSlowMotionCounter = 0;
    zcHelpDraw();
    EXPECT_TRUE(drawn().empty());

    // The timer counts below wave 10 only, and stays 0 on wave 1.
    zcWaveStep = 12;
    zcHelpTimer = 0;
    zcHelpUpdate();
    EXPECT_EQ(zcHelpStep, 0);
    EXPECT_EQ(zcHelpTimer, 0);
    zcWaveStep = 9;
    for (int i = 0; i < 250; ++i)
        zcHelpUpdate();
    EXPECT_EQ(zcHelpStep, 1);
    zcHelpUpdate();
    EXPECT_EQ(zcHelpStep, 2);
    EXPECT_EQ(zcHelpTimer, 251);
    zcWaveStep = 1;
    zcHelpUpdate();
    zcHelpUpdate();
    EXPECT_EQ(zcHelpTimer, 0);
    EXPECT_EQ(zcHelpStep, 4);
}

TEST_F(ZcScreensTest, TheShipMenuRunsOnThePads)
{
    // The menu's pictures where it loads them, told apart by their keys.
    const std::vector<std::pair<std::string, std::string>> pictures = {{"FondMenu", "menu_select_perso.png"}, {"SelectionJoueur", "perso.png"},
        {"SelectionStart", "ecranConnection.png"}, {"BoutonJouer", "bouton_jouer.png"}, {"vaisseauxLeger", "VaisseauLegerJ2.png"},
        {"vaisseauxLourd", "VaisseauxLourdJ1.png"}};
    std::filesystem::create_directories("ZC_Images/Menu");
    sf::Image image;
    image.create(4, 4, sf::Color::Blue);
    for (const auto& picture : pictures)
        ASSERT_TRUE(image.saveToFile("ZC_Images/Menu/" + picture.second));
    inputStep({padConnected(0), padConnected(1)});
    zcShipTypeP1 = 0;
    zcCoopSelected = 1;
    changeState(StateZcMenu, zcShipMenuInit);
    for (const auto& picture : pictures)
        m_pictures[velko::resourceToImage(imageGet(picture.first.c_str()))] = picture.first;
    EXPECT_EQ(zcShipTypeP1, 1);
    EXPECT_EQ(zcShipTypeP2, 1);
    EXPECT_EQ(zcCoopSelected, 0);
    zcShipMenuCounter1 = 100;
    zcShipMenuCounter2 = 100;

    auto frame = [](const std::vector<sf::Event>& _events = {}) {
        inputStep(_events);
        zcShipMenuUpdate();
    };
    frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"FondMenu", "SelectionJoueur", "SelectionStart", "BoutonJouer", "vaisseauxLeger"}));

    // Pad 0's A held: player 1's ship switches every 26 frames.
    std::vector<int> switches;
    int type = zcShipTypeP1;
    frame({padButton(0, 0)});
    for (int f = 0; f < 60; ++f) {
        if (zcShipTypeP1 != type)
            switches.push_back(f);
        type = zcShipTypeP1;
        frame();
    }
    frame({padButton(0, 0, false)});
    EXPECT_EQ(switches, (std::vector<int>{0, 26, 52}));
    EXPECT_EQ(zcShipTypeP1, 0);

    // Player 2 is out: its A does nothing and its ship is not drawn.
    frame({padButton(1, 0)});
    frame({padButton(1, 0, false)});
    EXPECT_EQ(zcShipTypeP2, 1);
    // Start brings it in; its A waits out the shared counter.
    frame({padButton(1, 7)});
    frame({padButton(1, 7, false)});
    EXPECT_EQ(zcCoopSelected, 1);
    drawn();
    frame({padButton(1, 0)});
    const std::vector<std::string> withTwo = drawn();
    EXPECT_EQ(zcShipTypeP2, 1) << "the toggle's counter holds the switch";
    ASSERT_EQ(withTwo.size(), 6u);
    EXPECT_EQ(withTwo[2], "SelectionJoueur");
    EXPECT_EQ(withTwo[4], "vaisseauxLourd");
    EXPECT_EQ(withTwo[5], "vaisseauxLeger");
    int held = 0;
    while (zcShipTypeP2 == 1 && held < 40) {
        frame();
        ++held;
    }
    EXPECT_EQ(zcShipTypeP2, 0);
    EXPECT_EQ(held, 24);
    frame({padButton(1, 0, false)});
    frame();
    drawn();
    frame();
    const std::vector<std::string> heavy = drawn();
    ASSERT_EQ(heavy.size(), 6u);
    EXPECT_EQ(heavy[5], "vaisseauxLourd");

    // Pad 0's B starts the level with the choices made.
    frame({padButton(0, 1)});
    EXPECT_EQ(getState(), StateZc);
    EXPECT_EQ(zcShipTypeP1, 0);
    EXPECT_EQ(zcShipTypeP2, 0);
    EXPECT_EQ(zcCoopSelected, 1);
}

} // namespace
