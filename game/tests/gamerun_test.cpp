#include "frontend/credits.h"
#include "frontend/gamemain.h"
#include "frontend/gamemode.h"
#include "frontend/mainmenu.h"
#include "frontend/optionsoverlay.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"

#include "gamerunfixture.h"
#include "platform/browser.h"
#include "platform/time.h"
#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velko_c/sound.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST_F(GameRunTest, PrivatePathsAreCopiesTheTestOwns)
{
    namespace fs = std::filesystem;
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    setPrivatePaths({"run/resources.cfg", "data/Sprites/Menu/MainMenu", "data/Unmade/Folder"});

    struct Case {
        const char* path;
        bool own; // a real file or folder of the test, not a link
    };
    const Case cases[] = {
        {"run/resources.cfg", true},
        {"run/ZC_Images", false},
        {"data/Sprites/Menu", true},
        {"data/Sprites/Menu/MainMenu", true},
        {"data/Sprites/Menu/SelectPerso", false},
        {"data/Sprites/Loading", false},
        {"data/Unmade", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(fs::exists(file(c.path)));
        EXPECT_EQ(fs::is_symlink(file(c.path)), !c.own);
    }
    EXPECT_FALSE(fs::exists(file("data/Unmade/Folder")));
    EXPECT_FALSE(fs::exists(build / "data/Unmade"));

    // The copies hold what the build holds, and the test's writes stay its own.
    std::ifstream original(build / "run/resources.cfg", std::ios::binary);
    EXPECT_EQ(readFile("run/resources.cfg"),
              std::string(std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(fs::is_regular_file(file("data/Sprites/Menu/MainMenu/Fond.png")));
    EXPECT_FALSE(fs::is_symlink(file("data/Sprites/Menu/MainMenu/Fond.png")));
    EXPECT_EQ(fs::file_size(file("data/Sprites/Menu/MainMenu/Fond.png")),
              fs::file_size(build / "data/Sprites/Menu/MainMenu/Fond.png"));
    writeFile("data/Sprites/Menu/MainMenu/Fond.png", "");
    writeFile("run/resources.cfg", "");
    EXPECT_GT(fs::file_size(build / "data/Sprites/Menu/MainMenu/Fond.png"), 0U);
    EXPECT_GT(fs::file_size(build / "run/resources.cfg"), 0U);
}

TEST_F(GameRunTest, IntroPlaysToTheMainMenu)
{
    const double start = platform::steadySeconds();
    bool videoShown = false;
    bool musicLoaded = false;
    int menuFrame = 0;
    runGame([&](int _frame) {
        if (_frame == 1) {
            videoShown = introGetVideo() != nullptr;
            musicLoaded = musicSlotGet(0) != nullptr;
        }
        if (getState() == StateMainMenu) {
            menuFrame = _frame;
            return false;
        }
        return platform::steadySeconds() - start < 120.0;
    });
    EXPECT_TRUE(videoShown);
    EXPECT_TRUE(musicLoaded);
    EXPECT_GT(menuFrame, 10);
    EXPECT_EQ(introGetVideo(), nullptr);
}

// Without a sound device (the audio library told to use a driver that does
// not exist or one that finds no card, or its device gone after a first
// look) the game says so in one line and plays on silently: the intro
// video and the menu music make no sound and print nothing. A driver that
// finds no card may print one line of its own first.
TEST_F(GameRunTest, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysSilently)
{
    if (ownProcess()) {
        bool introShown = false;
        bool musicSilent = false;
        std::vector<Step> s;
        s.push_back(act([&] { introShown = introGetVideo() != nullptr; }));
        for (int i = 0; i < 90; ++i)
            s.push_back(idle());
        s.push_back(act([] { injectText('x'); }));
        s.push_back(waitFor(StateMainMenu));
        for (int i = 0; i < 90; ++i)
            s.push_back(idle());
        s.push_back(act([&] { musicSilent = musicGetStatus(musicSlotGet(0)) != 2; }));
        press(s, sf::Keyboard::Escape);
        const std::string console = runScript(s, 1000);
        std::cout << console;
        EXPECT_TRUE(introShown);
        EXPECT_TRUE(musicSilent);
        return;
    }
    // A sound card driver that is there but finds no card (as on a machine
    // without one): its device is a file that does not exist.
    writeFile("alsoft.conf", "[oss]\ndevice = " + file("no_such_dsp").string() + "\n");
    // No device at all; a device that opens for a first look and then no
    // more (taken by another program), under the null driver that opens;
    // a driver that does not find its card: one line. A user who asks for
    // the audio library's own lines gets them too.
    struct Case {
        std::string environment;
        bool libraryLines;
    };
    const Case cases[] = {
        {"ALSOFT_DRIVERS=no_such_driver", false},
        {"ALSOFT_DRIVERS=null LD_PRELOAD=" ZMARA_SOUND_DEVICE_ONCE " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0",
         false},
        {"ALSOFT_DRIVERS=oss ALSOFT_CONF='" + file("alsoft.conf").string() + "'", false},
        {"ALSOFT_DRIVERS=oss ALSOFT_CONF='" + file("alsoft.conf").string() + "' ALSOFT_LOGLEVEL=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        const std::string output = runInOwnProcess(c.environment);
        std::string soundLines;
        int count = 0;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::string lower = line;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char _c) { return std::tolower(_c); });
            for (const char* word : {"sound", "audio", "openal", "al lib", "alsa"})
                if (lower.find(word) != std::string::npos && line.find("WithoutASoundDevice") == std::string::npos) {
                    // The first lines are enough to see what went wrong.
                    if (++count <= 20)
                        soundLines += line + "\n";
                    break;
                }
        }
        if (c.libraryLines) {
            EXPECT_GT(count, 1) << soundLines;
        } else {
            EXPECT_EQ(count, 1) << soundLines;
        }
        EXPECT_NE(soundLines.find("No sound device: the game plays on without sound\n"), std::string::npos)
            << soundLines;
    }
}

TEST_F(GameRunTest, TypedCharacterSkipsTheIntro)
{
    int menuFrame = 0;
    runGame([&](int _frame) {
        if (_frame == 3) {
            sf::Event arrow;
            arrow.type = sf::Event::KeyPressed;
            arrow.key = sf::Event::KeyEvent{sf::Keyboard::Left, false, false, false, false};
            inject(arrow);
        }
        if (_frame == 6) {
            sf::Event typed;
            typed.type = sf::Event::TextEntered;
            typed.text.unicode = 'x';
            inject(typed);
        }
        if (getState() == StateMainMenu) {
            menuFrame = _frame;
            return false;
        }
        return _frame < 200;
    });
    // Injected after frame 6, seen by frame 7: the arrow key did not skip.
    EXPECT_EQ(menuFrame, 7);
    EXPECT_EQ(introGetVideo(), nullptr);
}

TEST_F(GameRunTest, MainMenuKeysWrapSlideAndQuit)
{
    struct Press {
        int step;
        sf::Keyboard::Key key;
    };
    // Up from Play, Down back to Play, Down twice to Options, Return there,
    // then Escape.
    const Press presses[] = {{2, sf::Keyboard::Up}, {6, sf::Keyboard::Down}, {10, sf::Keyboard::Down},
        {12, sf::Keyboard::Down}, {40, sf::Keyboard::Return}, {44, sf::Keyboard::Escape}};
    int menuFrame = 0;
    int lastStep = 0;
    std::vector<int> selected(50, -1);
    std::vector<float> barY(50, -1.0f);
    std::vector<int> state(50, -1);
    runGame([&](int _frame) {
        if (_frame == 2)
            injectText('x');
        if (getState() == StateMainMenu && menuFrame == 0)
            menuFrame = _frame;
        if (menuFrame == 0)
            return _frame < 400;
        const int step = _frame - menuFrame;
        lastStep = step;
        if (step < 50) {
            selected[step] = mainMenuGetSelected();
            barY[step] = mainMenuGetBarY();
            state[step] = getState();
        }
        for (const Press& p : presses) {
            if (step == p.step)
                injectKey(p.key);
            if (step == p.step + 1)
                injectKey(p.key, false);
        }
        return step < 60;
    });
    ASSERT_GT(menuFrame, 0);
    EXPECT_EQ(selected[1], 0);
    EXPECT_EQ(barY[1], 416.0f);
    // Up from Play selects Replay; the bar slides toward it, it does not jump.
    EXPECT_EQ(selected[4], 5);
    EXPECT_GT(barY[4], 416.0f);
    EXPECT_LT(barY[4], 930.0f);
    // Down from Replay selects Play, and the bar jumps there.
    EXPECT_EQ(selected[8], 0);
    EXPECT_EQ(barY[8], 416.0f);
    EXPECT_EQ(selected[14], 2);
    EXPECT_EQ(barY[38], 664.0f);
    // Return on Options does nothing.
    EXPECT_EQ(state[43], StateMainMenu);
    EXPECT_EQ(selected[43], 2);
    // Escape ends the game on the next frame.
    EXPECT_EQ(lastStep, 45);
    EXPECT_EQ(getGameRunning(), 0);
}

TEST_F(GameRunTest, MainMenuEditorEntryStartsTheEditorLevelAndEscapeComesBack)
{
    setGameMode(0xFF);
    int modeInEditor = -1;
    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(idle());
    press(steps, sf::Keyboard::Down);
    press(steps, sf::Keyboard::Return);
    // The horizontal level hosts the level editor.
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(act([&] { modeInEditor = getGameMode(); }));
    steps.push_back(idle());
    // Escape goes back to the menu.
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    const std::string console = runScript(steps, 600);
    EXPECT_EQ(modeInEditor, 2);
    EXPECT_EQ(getGameRunning(), 1);
    EXPECT_EQ(missingLines(console), "");
    setGameMode(0xFF);
}

TEST_F(GameRunTest, MainMenuMouseLogoAndOptions)
{
    std::vector<std::string> opened;
    platform::setUrlOpener([&](const std::string& _url) {
        opened.push_back(_url);
        return true;
    });
    setOptionsOverlayOpen(false);
    int menuFrame = 0;
    bool overlayBefore = true;
    bool overlayAfter = false;
    int stateAfterReturn = -1;
    size_t openedAfterLogo = 0;
    runGame([&](int _frame) {
        if (_frame == 2)
            injectText('x');
        if (getState() == StateMainMenu && menuFrame == 0)
            menuFrame = _frame;
        if (menuFrame == 0)
            return _frame < 400;
        const int step = _frame - menuFrame;
        if (step == 2)
            injectClick(1600, 860);     // left of the logo: nothing
        if (step == 4)
            injectClick(1750, 880);     // on the logo
        if (step == 6) {
            openedAfterLogo = opened.size();
            overlayBefore = isOptionsOverlayOpen();
            injectClick(400, 700);      // Options
        }
        if (step == 8) {
            overlayAfter = isOptionsOverlayOpen();
            injectKey(sf::Keyboard::Return);   // no menu input while the overlay is open
        }
        if (step == 10)
            stateAfterReturn = getState();
        return step < 11;
    });
    setOptionsOverlayOpen(false);
    platform::setUrlOpener({});
    ASSERT_GT(menuFrame, 0);
    EXPECT_EQ(openedAfterLogo, 1U);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened[0].rfind("file:///", 0), 0U) << opened[0];
    EXPECT_FALSE(overlayBefore);
    EXPECT_TRUE(overlayAfter);
    EXPECT_EQ(stateAfterReturn, StateMainMenu);
    EXPECT_EQ(opened.size(), 1U);
}

TEST_F(GameRunTest, MainMenuToCreditsAndBack)
{
    std::vector<std::string> opened;
    platform::setUrlOpener([&](const std::string& _url) {
        opened.push_back(_url);
        return true;
    });
    // The fixture's private folder (the run folder's parent) keeps the pictures.
    const std::filesystem::path shot = std::filesystem::current_path().parent_path() / "credits.png";
    velko::Game* running = nullptr;
    const std::filesystem::path menuShot = std::filesystem::current_path().parent_path() / "menu.png";
    int menuFrame = 0;
    int selectedBeforeReturn = -1;
    int creditsFrame = 0;
    int backFrame = 0;
    bool spriteShown = false;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        velko::Game game;
        running = &game;
        gameInstallHooks(game);
        int frame = 0;
        game.setUpdateHook([&]() {
            const bool alive = gameUpdateHook();
            ++frame;
            if (frame == 2)
                injectText('x');
            // In the menu: Down three times selects Credits, Return opens it.
            if (getState() == StateMainMenu && menuFrame == 0)
                menuFrame = frame;
            if (menuFrame != 0 && creditsFrame == 0) {
                const int step = frame - menuFrame;
                if (step == 1)
                    running->requestScreenshot(menuShot.string(), 1920, 1080);
                if (step == 2 || step == 4 || step == 6)
                    injectKey(sf::Keyboard::Down);
                if (step == 3 || step == 5 || step == 7)
                    injectKey(sf::Keyboard::Down, false);
                if (step == 8)
                    selectedBeforeReturn = mainMenuGetSelected();
                if (step == 8)
                    injectKey(sf::Keyboard::Return);
                if (getState() == StateCredits)
                    creditsFrame = frame;
            }
            if (creditsFrame != 0 && frame == creditsFrame + 3) {
                spriteShown = creditsGetSprite() != nullptr;
                running->requestScreenshot(shot.string(), 1920, 1080);
            }
            if (creditsFrame != 0 && frame == creditsFrame + 5)
                injectClick(300, 478);      // first name of the first column
            if (creditsFrame != 0 && frame == creditsFrame + 7)
                injectClick(600, 478);      // between the columns: nothing
            if (creditsFrame != 0 && frame == creditsFrame + 9)
                injectKey(sf::Keyboard::Escape);
            if (backFrame == 0 && creditsFrame != 0 && getState() == StateMainMenu)
                backFrame = frame;
            return alive && frame < 400 && (backFrame == 0 || frame < backFrame + 2);
        });
        const bool started = game.init("velko.cfg", "resources.cfg");
        if (started) {
            velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
            game.run();
        }
        game.quit();
        running = nullptr;
        EXPECT_TRUE(started);
    }
    const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    platform::setUrlOpener({});

    EXPECT_EQ(selectedBeforeReturn, 3);
    EXPECT_GT(creditsFrame, menuFrame + 8);
    EXPECT_TRUE(spriteShown);
    EXPECT_GT(backFrame, creditsFrame + 9);
    // The exit frees the picture.
    EXPECT_EQ(creditsGetSprite(), nullptr);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0].rfind("file:///", 0), 0U) << opened[0];
    EXPECT_NE(opened[0].find("#social-1-0"), std::string::npos) << opened[0];
    EXPECT_TRUE(missingFileLines(console).empty()) << console;

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(shot.string()));
    ASSERT_EQ(picture.getSize(), sf::Vector2u(1920, 1080));
    // Not a blank frame: the title glows near the top, the corners are dark space.
    EXPECT_GT(distinctSamples(picture), 10);
    int brightest = 0;
    for (unsigned x = 760; x < 1160; x += 2)
        for (unsigned y = 170; y < 230; y += 2) {
            const sf::Color c = picture.getPixel(x, y);
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
    EXPECT_GT(brightest, 600);
    std::filesystem::remove(shot);

    // The menu frame: not blank, and the banner's entries are drawn over the background.
    sf::Image menu;
    ASSERT_TRUE(menu.loadFromFile(menuShot.string()));
    ASSERT_EQ(menu.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(distinctSamples(menu), 10);
    const sf::Color bannerPixel = menu.getPixel(400, 300);
    EXPECT_NE(bannerPixel, menu.getPixel(1000, 300));
    std::filesystem::remove(menuShot);
}

} // namespace
