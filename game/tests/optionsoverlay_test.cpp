/*
 * Plays the real game frame by frame to test the options overlay, and checks the deletion of saved
 * level screens on files alone. Each overlay test passes a callback that runs after the game's own
 * update; it injects input, samples the overlay's global state and stores what it saw, and the
 * assertions follow once the game has ended. Input injected in one step takes effect in the next,
 * so presses, releases and readings sit on successive steps. Steps are counted from the menu or
 * from the frame the overlay opened, and the order of the blocks inside a callback matters.
 */
#include "frontend/optionsfile.h"
#include "frontend/optionsoverlay.h"
#include "frontend/statemachine.h"
#include "horizontal/levelscreens.h"

#include "filetestdir.h"
#include "gamerunfixture.h"
#include "velko/core/game.h"
#include "velko/graphic/image.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string optionBytes(std::int32_t _language, std::int32_t _difficulty, float _effects, float _music)
{
    OptionsFile record{_language, _difficulty, _effects, _music};
    std::string bytes(sizeof(record), '\0');
    std::memcpy(bytes.data(), &record, sizeof(record));
    return bytes;
}

std::uint8_t alphaOf(int _slot)
{
    // The tests expect 150 for a button that can do nothing more, such as plus at full volume, and
    // 255 for a usable one.
    return spriteGetColor(optionsScreen().slots[_slot]).a;
}

// Whether the slot's sprite shows the image of the key.
bool shows(int _slot, const char* _key)
{
    return spriteGetImage(optionsScreen().slots[_slot]) == velko::resourceToImage(imageGet(_key));
}

// The game on its private copy of the generated data (see the fixture).
class OptionsOverlayTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        // A skip in the base set-up does not leave this function by itself, so it has to be asked
        // for here.
        if (IsSkipped())
            return;
        // The overlay flag and the save count are global and outlive a single game, so they are
        // reset both before and after each test.
        setOptionsOverlayOpen(false);
        levelEditorSetSaveCount(0);
    }

    void TearDown() override
    {
        setOptionsOverlayOpen(false);
        levelEditorSetSaveCount(0);
        GameRunTest::TearDown();
    }

    // Runs the game to the main menu, then calls _step with the frame count
    // since the menu appeared until it answers false. Console output is kept.
    void runFromMenu(const std::function<bool(int)>& _step)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Zero means that the menu has not been reached; frames are counted from 1, so a real
        // value is never 0.
        int menuFrame = 0;
        {
            // The inner block destroys the game before the captured output is read, so messages
            // from its shutdown are included.
            velko::Game game;
            m_game = &game;
            gameInstallHooks(game);
            int frame = 0;
            game.setUpdateHook([&]() {
                // The game updates first, so the callback sees the result of the current frame,
                // and what it injects waits for the next one.
                const bool running = gameUpdateHook();
                ++frame;
                if (frame == 2)
                    injectText('x');
                if (menuFrame == 0 && getState() == StateMainMenu)
                    menuFrame = frame;
                // Gives up after 400 frames if the menu never appears, which the final check on
                // menuFrame then reports.
                if (menuFrame == 0)
                    return running && frame < 400;
                // The callback is not called once the game itself wants to stop. The last
                // condition ends a test whose callback keeps answering true: with the menu at
                // frame 120, the run stops at frame 720.
                return running && _step(frame - menuFrame) && frame < menuFrame + 600;
            });
            const bool started = game.init("velko.cfg", "resources.cfg");
            if (started)
                game.run();
            game.quit();
            // The game is about to go out of scope, so the pointer must not outlive it.
            m_game = nullptr;
            EXPECT_TRUE(started);
        }
        m_console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_GT(menuFrame, 0);
    }

    static void click(int _x, int _y)
    {
        injectClick(_x, _y);
    }

    // A point inside a box, near its centre.
    static void clickBox(int _box)
    {
        // The box is looked up at the moment of the click because it moves and grows with the
        // overlay. The open back button at 1551, 867 with size 200 by 80 gives the point 1651,
        // 907.
        const OptionsHitBox& box = optionsHitBox(_box);
        injectClick(box.x + box.w / 2, box.y + box.h / 2);
    }

    static void releaseBox(int _box)
    {
        const OptionsHitBox& box = optionsHitBox(_box);
        injectRelease(box.x + box.w / 2, box.y + box.h / 2);
    }

    std::string m_console;
};

// A point on the main menu that opens the options; it is fixed because the hit boxes used
// elsewhere belong to the overlay.
constexpr int kOptionsX = 400;
constexpr int kOptionsY = 700;

TEST_F(OptionsOverlayTest, ZoomsInDrawsOverTheMenuAndBackClosesAndSaves)
{
    writeFile("data/Sprites/Option/option.txt", optionBytes(1, 1, 0.5f, 0.25f));
    const fs::path menuShot = m_root / "menu.png";
    const fs::path overlayShot = m_root / "overlay.png";
    std::vector<float> backgroundScales;
    std::vector<int> phases;
    std::vector<int> closingPhases;
    OptionsHitBox back{};
    bool normalLitAtStart = false;
    int openStep = 0;
    int backStep = 0;
    int closedStep = 0;
    std::string fileWhileOpen;
    runFromMenu([&](int _step) {
        if (_step == 1) {
            // The stored difficulty is 1, so normal must be lit and hard plain before the overlay
            // has ever been opened.
            normalLitAtStart = shows(OptionsNormal, "opt_normal_lum") && shows(OptionsHard, "opt_difficile");
            m_game->requestScreenshot(menuShot.string(), 1920, 1080);
        }
        if (_step == 3)
            click(kOptionsX, kOptionsY);
        if (_step == 4)
            injectRelease(kOptionsX, kOptionsY);
        // Sampling starts on the step that first sees the overlay open, so index 0 is the reset
        // step, and it ends with the click on the back button.
        if (isOptionsOverlayOpen() && backStep == 0) {
            if (openStep == 0)
                openStep = _step;
            backgroundScales.push_back(spriteGetScaleV(optionsScreen().slots[OptionsBackground]).getX());
            phases.push_back(optionsScreen().phase);
        }
        // The overlay is fully open from step 13 after opening, so the box and the picture are
        // taken at rest, two steps before the click starts the closing.
        if (openStep != 0 && _step == openStep + 15) {
            back = optionsHitBox(OptionsBoxBack);
            fileWhileOpen = readFile("data/Sprites/Option/option.txt");
            m_game->requestScreenshot(overlayShot.string(), 1920, 1080);
        }
        if (openStep != 0 && _step == openStep + 17) {
            clickBox(OptionsBoxBack);
            backStep = _step;
        }
        // The click's own step is left out because the game handles the click one frame later. The
        // step that finds the overlay closed is still recorded, which puts the reset phase last in
        // the list.
        if (backStep != 0 && _step > backStep && closedStep == 0) {
            closingPhases.push_back(optionsScreen().phase);
            if (!isOptionsOverlayOpen())
                closedStep = _step;
        }
        return closedStep == 0 || _step < closedStep + 2;
    });
    EXPECT_TRUE(missingFileLines(m_console).empty()) << m_console;
    EXPECT_TRUE(normalLitAtStart);

    // One reset step, twelve growing steps, one clamping step.
    ASSERT_GE(backgroundScales.size(), 14U);
    EXPECT_EQ(phases[0], OptionsPhaseGrowing);
    EXPECT_FLOAT_EQ(backgroundScales[0], 0.2f);
    EXPECT_LT(backgroundScales[1], 0.3f);
    EXPECT_EQ(phases[12], OptionsPhaseGrowing);
    // Each step adds 0.05, so twelve additions bring 0.2 to about 0.8. The sum is not exactly
    // 0.8f, and only the following step sets that value, hence the exact comparisons on both
    // sides.
    EXPECT_NE(backgroundScales[12], 0.8f);
    EXPECT_EQ(phases[13], OptionsPhaseOpen);
    EXPECT_EQ(backgroundScales[13], 0.8f);
    EXPECT_EQ(optionsScreen().scale, 0.2f);

    // The back button's box is its unscaled picture around its place.
    EXPECT_EQ(back.x, 1551);
    EXPECT_EQ(back.y, 867);
    EXPECT_EQ(back.w, 200);
    EXPECT_EQ(back.h, 80);

    // The click's step, twelve shrinking steps, the clamping step, then the
    // saving step.
    ASSERT_EQ(closingPhases.size(), 15U);
    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ(closingPhases[i], OptionsPhaseShrinking) << i;
    EXPECT_EQ(closingPhases[13], OptionsPhaseSaving);
    EXPECT_EQ(closingPhases[14], OptionsPhaseReset);
    EXPECT_EQ(getState(), StateMainMenu);

    // The file is written only on closing; the language is kept.
    EXPECT_EQ(fileWhileOpen, optionBytes(1, 1, 0.5f, 0.25f));
    EXPECT_EQ(readFile("data/Sprites/Option/option.txt"), optionBytes(1, 1, 0.5f, 0.25f));

    sf::Image menu;
    sf::Image overlay;
    ASSERT_TRUE(menu.loadFromFile(menuShot.string()));
    ASSERT_TRUE(overlay.loadFromFile(overlayShot.string()));
    ASSERT_EQ(menu.getSize(), overlay.getSize());
    EXPECT_GT(distinctSamples(overlay), 20);
    int differing = 0;
    // On a 1920 by 1080 picture this grid takes 20 by 13 points, 260 in all, of which more than 40
    // must differ from the plain menu.
    for (unsigned x = 0; x < overlay.getSize().x; x += 97)
        for (unsigned y = 0; y < overlay.getSize().y; y += 89)
            differing += overlay.getPixel(x, y) != menu.getPixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 40);
}

TEST_F(OptionsOverlayTest, DifficultyAndVolumeButtonsEditTheRecordAndTheFileOnEscape)
{
    writeFile("data/Sprites/Option/option.txt", optionBytes(1, 1, 0.5f, 1.0f));
    int openStep = 0;
    int closedStep = 0;
    // The starting values differ from the expected ones, so a step that never ran cannot pass as a
    // success.
    struct Seen {
        int difficulty = -1;
        bool hardLit = false;
        bool normalPlain = false;
        bool normalLitAfterClick = false;
    } hard;
    struct Gauge {
        float music = -1.0f;
        bool plusPlain = false;
        std::uint8_t plusAlpha = 0;
        std::uint8_t minusAlpha = 0;
    } afterPlus, afterFirstMinus, afterNinthMinus, afterTenthMinus;
    float effectsAfterPlus = -1.0f;
    bool minusPlainAtZero = false;
    // Takes all readings at once, inside the callback, because later clicks change the same record
    // and sprites. The values follow the order of the fields in Gauge.
    const auto gauge = [] {
        return Gauge{optionsRecord().musicVolume, shows(OptionsMusicPlus, "opt_bt_plus"), alphaOf(OptionsMusicPlus),
                     alphaOf(OptionsMusicMinus)};
    };
    runFromMenu([&](int _step) {
        if (_step == 2)
            click(kOptionsX, kOptionsY);
        if (_step == 3)
            injectRelease(kOptionsX, kOptionsY);
        if (openStep == 0 && isOptionsOverlayOpen())
            openStep = _step;
        if (openStep == 0)
            return true;
        const int t = _step - openStep;
        // Hard while normal: the click acts on the next frame.
        if (t == 15)
            clickBox(OptionsBoxHard);
        // The record changes on the step that handles the click, but the pictures follow one step
        // later: normal is still lit here and hard is lit at 17.
        if (t == 16) {
            releaseBox(OptionsBoxHard);
            hard.difficulty = getDifficulty();
            hard.normalLitAfterClick = shows(OptionsNormal, "opt_normal_lum");
        }
        if (t == 17) {
            hard.hardLit = shows(OptionsHard, "opt_difficile_lum");
            hard.normalPlain = shows(OptionsNormal, "opt_normal");
        }
        // Music plus at 1.0.
        if (t == 18)
            clickBox(OptionsBoxMusicPlus);
        if (t == 19) {
            releaseBox(OptionsBoxMusicPlus);
            afterPlus = gauge();
        }
        // Ten clicks on music minus, one every other frame.
        if (t >= 20 && t < 40 && t % 2 == 0)
            clickBox(OptionsBoxMusicMinus);
        // The odd steps release the button and show the result of the click before: click n is
        // read at 19 + 2n, so the first at 21, the ninth at 37 and the tenth at 39.
        if (t >= 21 && t <= 39 && t % 2 == 1) {
            releaseBox(OptionsBoxMusicMinus);
            if (t == 21)
                afterFirstMinus = gauge();
            if (t == 37)
                afterNinthMinus = gauge();
            if (t == 39) {
                afterTenthMinus = gauge();
                minusPlainAtZero = shows(OptionsMusicMinus, "opt_bt_moins");
            }
        }
        if (t == 40)
            clickBox(OptionsBoxEffectsPlus);
        if (t == 41) {
            releaseBox(OptionsBoxEffectsPlus);
            effectsAfterPlus = optionsRecord().effectsVolume;
        }
        if (t == 42)
            injectKey(sf::Keyboard::Escape);
        if (t == 43)
            injectKey(sf::Keyboard::Escape, false);
        if (t > 42 && closedStep == 0 && !isOptionsOverlayOpen())
            closedStep = _step;
        return closedStep == 0 || _step < closedStep + 2;
    });
    EXPECT_TRUE(missingFileLines(m_console).empty()) << m_console;

    EXPECT_EQ(hard.difficulty, 2);
    EXPECT_TRUE(hard.normalLitAfterClick);
    EXPECT_TRUE(hard.hardLit);
    EXPECT_TRUE(hard.normalPlain);

    EXPECT_EQ(afterPlus.music, 1.0f);
    EXPECT_TRUE(afterPlus.plusPlain);
    EXPECT_EQ(afterPlus.plusAlpha, 150);
    EXPECT_EQ(afterPlus.minusAlpha, 255);

    EXPECT_LT(afterFirstMinus.music, 1.0f);
    EXPECT_EQ(afterFirstMinus.plusAlpha, 255);
    EXPECT_GT(afterNinthMinus.music, 0.0f);
    EXPECT_EQ(afterNinthMinus.minusAlpha, 255);
    // An exact comparison: the tenth step down must end on zero itself, not on a small remainder
    // left by repeated float subtraction.
    EXPECT_EQ(afterTenthMinus.music, 0.0f);
    EXPECT_EQ(afterTenthMinus.minusAlpha, 150);
    EXPECT_EQ(afterTenthMinus.plusAlpha, 255);
    EXPECT_TRUE(minusPlainAtZero);

    // Written as the same float sum that one click performs, since 0.6f need not have the same
    // bits. The file check below compares those bits as well.
    EXPECT_EQ(effectsAfterPlus, 0.5f + 0.1f);
    ASSERT_GT(closedStep, 0);
    EXPECT_EQ(readFile("data/Sprites/Option/option.txt"), optionBytes(1, 2, 0.5f + 0.1f, 0.0f));
}

TEST_F(OptionsOverlayTest, EscapeWhileGrowingShrinksFromThereAndSaves)
{
    std::vector<float> scales;
    std::vector<int> phases;
    int openStep = 0;
    int closedStep = 0;
    bool fileGoneWhileOpen = false;
    runFromMenu([&](int _step) {
        if (_step == 2)
            click(kOptionsX, kOptionsY);
        if (_step == 3)
            injectRelease(kOptionsX, kOptionsY);
        if (openStep == 0 && isOptionsOverlayOpen()) {
            openStep = _step;
            // Written at start-up; removed to see the closing write it again.
            fs::remove(file("data/Sprites/Option/option.txt"));
            fileGoneWhileOpen = !fs::exists(file("data/Sprites/Option/option.txt"));
        }
        if (openStep == 0)
            return true;
        // Runs before closedStep is set further down, so the closing step is still recorded and
        // ends both lists.
        if (closedStep == 0) {
            scales.push_back(optionsScreen().scale);
            phases.push_back(optionsScreen().phase);
        }
        const int t = _step - openStep;
        // Injected after the update of step 4, when the scale is 0.4; the game sees it on step 5
        // and is already down to 0.35.
        if (t == 4)
            injectKey(sf::Keyboard::Escape);
        if (t == 5)
            injectKey(sf::Keyboard::Escape, false);
        if (closedStep == 0 && !isOptionsOverlayOpen())
            closedStep = _step;
        return closedStep == 0 || _step < closedStep + 2;
    });
    ASSERT_TRUE(fileGoneWhileOpen);
    // Steps 1 to 5 grow (0.2, then four additions); Escape is seen on step 6,
    // which already shrinks; four steps down, the clamp, the save.
    ASSERT_GE(phases.size(), 10U);
    EXPECT_EQ(phases[4], OptionsPhaseGrowing);
    const float widest = scales[4];
    EXPECT_NEAR(widest, 0.4f, 1e-5f);
    EXPECT_EQ(phases[5], OptionsPhaseShrinking);
    EXPECT_NEAR(scales[5], 0.35f, 1e-5f);
    // Closing must start from the scale reached so far and never go on towards the full 0.8 first.
    for (float scale : scales)
        EXPECT_LE(scale, widest);
    // Counted from the back, so the exact number of shrinking steps is left open.
    EXPECT_EQ(phases[phases.size() - 2], OptionsPhaseSaving);
    EXPECT_EQ(phases.back(), OptionsPhaseReset);
    EXPECT_EQ(scales.back(), 0.2f);
    EXPECT_EQ(getState(), StateMainMenu);
    EXPECT_EQ(readFile("data/Sprites/Option/option.txt").size(), 16U);
}

TEST_F(OptionsOverlayTest, ResetButtonsActOncePerOpening)
{
    writeFile("data/save/savegame.bla", std::string("\x06\0\0\0", 4));
    for (const char* name : {"modeStory_0", "modeStory_1", "modeStory_2", "Nombre_de_save"})
        writeFile(std::string("data/save/") + name, "x");
    // Two counted screens mean that modeStory_0 and modeStory_1 are to go, while modeStory_2 lies
    // beyond the count and must stay.
    levelEditorSetSaveCount(2);
    // Each result starts with the opposite of what is expected at the end, so a missed step makes
    // its check fail.
    bool scoreDone = false;
    bool progressKeptByScore = false;
    std::uint8_t scoreAlpha = 0;
    bool deletedOnce = false;
    bool keptOnSecondClick = false;
    std::uint8_t allAlpha = 0;
    bool doneAfterReopen = true;
    std::uint8_t alphaAfterReopen = 0;
    bool deletedAfterReopen = false;
    bool backStillLit = false;
    int opened = 0;
    int openStep = 0;
    int closedStep = 0;
    bool wasOpen = false;
    runFromMenu([&](int _step) {
        const bool open = isOptionsOverlayOpen();
        // Only the change from closed to open counts as an opening. It also restarts t at 0, so
        // both openings can use the same step numbers.
        if (open && !wasOpen) {
            ++opened;
            openStep = _step;
        }
        wasOpen = open;
        const int t = _step - openStep;
        if (_step == 2)
            click(kOptionsX, kOptionsY);
        if (_step == 3)
            injectRelease(kOptionsX, kOptionsY);
        if (opened == 1 && open) {
            if (t == 15)
                clickBox(OptionsBoxResetScore);
            if (t == 16)
                releaseBox(OptionsBoxResetScore);
            // Resetting the score must leave the progress file alone; only the reset of
            // everything, clicked here, may delete it.
            if (t == 17) {
                scoreDone = optionsScoreResetDone();
                progressKeptByScore = fs::exists(file("data/save/savegame.bla"));
                scoreAlpha = alphaOf(OptionsResetScore);
                clickBox(OptionsBoxResetAll);
            }
            if (t == 18) {
                releaseBox(OptionsBoxResetAll);
                deletedOnce = !fs::exists(file("data/save/savegame.bla")) &&
                              !fs::exists(file("data/save/modeStory_0")) &&
                              !fs::exists(file("data/save/modeStory_1")) &&
                              !fs::exists(file("data/save/Nombre_de_save")) &&
                              fs::exists(file("data/save/modeStory_2"));
                // The progress file is put back so that a second click would have something to
                // delete; if it is still there at step 20, the button acted only once.
                writeFile("data/save/savegame.bla", std::string("\x06\0\0\0", 4));
            }
            if (t == 19) {
                allAlpha = alphaOf(OptionsResetAll);
                clickBox(OptionsBoxResetAll);
            }
            if (t == 20) {
                releaseBox(OptionsBoxResetAll);
                keptOnSecondClick = fs::exists(file("data/save/savegame.bla"));
                clickBox(OptionsBoxBack);
            }
            if (t == 21)
                releaseBox(OptionsBoxBack);
        }
        if (opened == 1 && !open && t > 21) {
            if (closedStep == 0)
                closedStep = _step;
            // Opened again with the pointer still on the back button.
            if (_step == closedStep + 2)
                setOptionsOverlayOpen(true);
        }
        if (opened == 2) {
            // The first step after reopening must already show both resets as available again,
            // with the button back at full alpha.
            if (t == 0) {
                doneAfterReopen = optionsAllResetDone() || optionsScoreResetDone();
                alphaAfterReopen = alphaOf(OptionsResetAll);
            }
            // The growing boxes leave the pointer and clear the flags: the
            // back button keeps its lit picture.
            if (t == 5)
                backStillLit = shows(OptionsBack, "opt_bt_retour_lum") && optionsHitBox(OptionsBoxBack).hover == 0;
            if (t == 15)
                clickBox(OptionsBoxResetAll);
            // The file restored during the first opening was spared by the second click, so its
            // absence now proves that the button works again.
            if (t == 16) {
                releaseBox(OptionsBoxResetAll);
                deletedAfterReopen = !fs::exists(file("data/save/savegame.bla"));
                return false;
            }
        }
        return _step < 200;
    });
    EXPECT_TRUE(scoreDone);
    EXPECT_TRUE(progressKeptByScore);
    EXPECT_EQ(scoreAlpha, 150);
    EXPECT_TRUE(deletedOnce);
    EXPECT_EQ(allAlpha, 150);
    EXPECT_TRUE(keptOnSecondClick);
    ASSERT_EQ(opened, 2);
    EXPECT_FALSE(doneAfterReopen);
    EXPECT_EQ(alphaAfterReopen, 255);
    EXPECT_TRUE(deletedAfterReopen);
    EXPECT_TRUE(backStillLit);
}

// Needs no running game, only files and the global save count. This fixture does not reset the
// count, so each test sets it back to 0 itself.
class LevelScreensTest : public FileTestDir {};

TEST_F(LevelScreensTest, DeletesTheCountedScreensAndTheCounter)
{
    for (const char* name : {"modeStory_0", "modeStory_1", "modeStory_2", "modeStory_3", "Nombre_de_save", "savegame.bla"})
        writeBytes(std::string("data/save/") + name, "x");
    // A count of 3 covers the indices 0 to 2, so modeStory_3 stays, as does the progress file,
    // which is not a level screen.
    levelEditorSetSaveCount(3);
    levelScreensDeleteAll();
    levelEditorSetSaveCount(0);
    for (const char* gone : {"modeStory_0", "modeStory_1", "modeStory_2", "Nombre_de_save"})
        EXPECT_FALSE(fs::exists(path(std::string("data/save/") + gone))) << gone;
    EXPECT_TRUE(fs::exists(path("data/save/modeStory_3")));
    EXPECT_TRUE(fs::exists(path("data/save/savegame.bla")));
}

TEST_F(LevelScreensTest, NoSavedScreensRemovesOnlyTheCounterAndMissingFilesAreIgnored)
{
    EXPECT_EQ(levelEditorGetSaveCount(), 0);
    writeBytes("data/save/modeStory_0", "x");
    writeBytes("data/save/Nombre_de_save", "x");
    // With a count of 0 no screen is deleted, not even an existing modeStory_0, but the counter
    // file still goes.
    levelScreensDeleteAll();
    EXPECT_TRUE(fs::exists(path("data/save/modeStory_0")));
    EXPECT_FALSE(fs::exists(path("data/save/Nombre_de_save")));
    // Of the five counted screens only modeStory_0 exists, and the counter file is already gone;
    // the missing ones must not stop the deletion.
    levelEditorSetSaveCount(5);
    levelScreensDeleteAll();
    levelEditorSetSaveCount(0);
    EXPECT_FALSE(fs::exists(path("data/save/modeStory_0")));
}

} // namespace
