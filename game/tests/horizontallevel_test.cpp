#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/bulbchain.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/hudhorizontal.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/wasps.h"
#include "platform/time.h"
#include "vertical/powerups.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"
#include "frontend/rumble.h"

#include "horizontalrunfixture.h"
#include "shownboxes.h"
#include "velko/graphic/image.h"
#include "velko/graphic/text.h"
#include "velko_c/resources.h"
#include "horizontaltestenemy.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A button of pad 0 held down or let go.
void padButtonState(unsigned _button, bool _pressed)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton.joystickId = 0;
    event.joystickButton.button = _button;
    velko::EventManager::getInstance()->injectEvent(event);
}

// The brightest score of _score within _reach pixels of (_x, _y).
int bestAround(const sf::Image& _picture, float _x, float _y, int _reach, const std::function<int(sf::Color)>& _score)
{
    int best = -1000;
    for (int dx = -_reach; dx <= _reach; ++dx)
        for (int dy = -_reach; dy <= _reach; ++dy) {
            const int px = static_cast<int>(_x) + dx;
            const int py = static_cast<int>(_y) + dy;
            if (px >= 0 && py >= 0 && px < 1920 && py < 1080)
                best = std::max(best, _score(_picture.getPixel(static_cast<unsigned>(px), static_cast<unsigned>(py))));
        }
    return best;
}

int brightness(sf::Color _c)
{
    return _c.r + _c.g + _c.b;
}

std::string describe(const HorizontalPlayer* _ship)
{
    std::ostringstream text;
    text << "keyboard " << int(_ship->keyboard) << " pad " << int(_ship->pad) << " at " << _ship->x << ',' << _ship->y
         << " weapon " << _ship->weapon << " type " << _ship->shipType << " energy " << _ship->energy;
    return text.str();
}

int g_kills = 0;

// A target for the game runs: a wasp's frames, still, shot down by the
// ships; it dies in an explosion and goes two updates later.
HorizontalEnemy* targetUpdate(HorizontalEnemy* _enemy)
{
    HorizontalEnemy* next = nullptr;
    if (testEnemyLeaving(_enemy, next))
        return next;
    enemyFlashOnDamage(_enemy);
    enemyApplyDamage(_enemy);
    return _enemy->next;
}

HorizontalEnemy* spawnTarget(float _x, float _y)
{
    HorizontalEnemy* enemy = testEnemySpawn(frameSets[5], _x, _y, 10, targetUpdate, [] { ++g_kills; });
    enemy->health = 12.0f;
    return enemy;
}

const Effect* effectOfSet(int _slot)
{
    for (const Effect* effect = fxFirst(); effect != nullptr; effect = effect->next)
        if (effect->set == frameSets[_slot])
            return effect;
    return nullptr;
}

// The horizontal level entered from the lobby on the generated data.
class HorizontalLevelRun : public HorizontalRunTest {
protected:
    void SetUp() override { setUpLevelRun(); }
    void TearDown() override
    {
        rumbleSetBackend(nullptr);
        setOptionsOverlayOpen(false);
        GameRunTest::TearDown();
    }

    // Steps that let the entered horizontal level run thirty frames and note
    // whether it plays on: no boss video, not taken for won, its far layer
    // scrolling.
    static void checkTheLevelPlaysOn(std::vector<Step>& _steps, std::map<std::string, bool>& _checks)
    {
        const auto farBefore = std::make_shared<float>(0.0f);
        _steps.push_back(act([farBefore] { *farBefore = backgroundHorizontalState().farX[0]; }));
        for (int i = 0; i < 30; ++i)
            _steps.push_back(idle());
        _steps.push_back(act([&_checks, farBefore] {
            _checks["no video"] = bossVideoPlayingFlag() == 0;
            _checks["not won"] = horizontalLevelDoneFlag() == 0 && getState() == StateHorizontal;
            _checks["scrolls"] = backgroundHorizontalState().farX[0] != *farBefore;
        }));
    }

    // The pads' motor commands (pad, left, right) from now on.
    std::vector<std::tuple<int, int, int>>& recordRumble()
    {
        m_rumble.clear();
        rumbleSetBackend([this](int _pad, std::uint16_t _left, std::uint16_t _right) {
            m_rumble.emplace_back(_pad, _left, _right);
        });
        return m_rumble;
    }
    std::vector<std::tuple<int, int, int>> m_rumble;

    static int loadedFrames()
    {
        int frames = 0;
        for (const FrameSet* set : frameSets)
            if (set != nullptr)
                for (const velko::Sprite* sprite : set->sprites)
                    frames += sprite != nullptr ? 1 : 0;
        return frames;
    }

    static bool soundPlaying(int _slot)
    {
        return soundSlotGet(_slot) != nullptr && soundSlotGet(_slot)->getStatus() == sf::Sound::Playing;
    }
    static bool musicPlaying(int _slot)
    {
        return musicSlotGet(_slot) != nullptr && musicSlotGet(_slot)->getStatus() == sf::Music::Playing;
    }

    static sf::Color pixelAt(const sf::Image& _image, unsigned _x, unsigned _y) { return _image.getPixel(_x, _y); }

    // The first ship and the newest bolt, pictured in the same frame.
    struct FlightPicture {
        fs::path file;
        bool fired = false;
        float shipX = 0.0f, shipY = 0.0f, shotX = 0.0f, shotY = 0.0f;
    };
    Step pictureFlight(FlightPicture& _picture)
    {
        return act([this, &_picture] {
            ShotNode* shot = horizontal::playerShotsFirst();
            _picture.fired = shot != nullptr && shot->sprite != nullptr;
            if (shot != nullptr) {
                _picture.shotX = shot->x;
                _picture.shotY = shot->y;
            }
            _picture.shipX = horizontalPlayersFirst()->x;
            _picture.shipY = horizontalPlayersFirst()->y;
            m_game->requestScreenshot(_picture.file.string(), 1920, 1080);
        });
    }
    // The blue ship at its place; the bolt one step (32 px) on in the pictured frame.
    static void expectBlueShipAndBolt(const FlightPicture& _picture)
    {
        EXPECT_TRUE(_picture.fired);
        sf::Image picture;
        ASSERT_TRUE(picture.loadFromFile(_picture.file.string()));
        EXPECT_GT(bestAround(picture, _picture.shipX, _picture.shipY, 4, [](sf::Color _c) { return _c.b - _c.r; }), 30)
            << "blue hull";
        EXPECT_GT(bestAround(picture, _picture.shotX + 32.0f, _picture.shotY, 24, brightness), 400) << "bright bolt";
    }
};

TEST_F(HorizontalLevelRun, StoryScrollsPausesEndsAndStartsTheThirdLevel)
{
    writeProgress(6);
    int framesAtStart = 0;
    std::uint8_t modeInLevel = 0xFF;
    int flagAfterFirst = -1;
    HorizontalBackground before{};
    HorizontalBackground after{};
    std::map<std::string, bool> checks;
    float landedGround = 0.0f;
    float stillFar = 0.0f;
    std::vector<std::int32_t> indicesSeen;
    const fs::path scenery = file("h_scenery.png");
    const fs::path pause = file("h_pause.png");
    const fs::path over = file("h_over.png");
    const fs::path story = file("h_story.png");

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        framesAtStart = loadedFrames();
        modeInLevel = getGameMode();
        flagAfterFirst = loadingGetFlag();
    }));
    // Layers move 4, 8, 6.02 and 8 px per frame at the base speed.
    steps.push_back(act([&] { before = backgroundHorizontalState(); }));
    steps.push_back(act([&] { after = backgroundHorizontalState(); }));
    steps.push_back(shot(scenery));
    // Wraps: the far piece, the picture slot and the light well put past
    // their widths go to the right of the other.
    steps.push_back(act([] {
        HorizontalBackground& edit = backgroundHorizontalEdit();
        edit.farX[0] = -4799.0f;
        edit.pictureX[0] = -4749.0f;
        edit.roadX[0] = -1915.0f;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] {
        const HorizontalBackground& s = backgroundHorizontalState();
        checks["far wraps"] = s.farX[0] == s.farX[1] + 4800.0f;
        checks["picture wraps"] = std::fabs(s.pictureX[0] - (s.pictureX[1] + 4750.0f)) < 0.01f;
        checks["road wraps"] = s.roadX[0] == s.roadX[1] + 1920.0f && s.ground[0] == 0;
        indicesSeen.push_back(s.pictureIndex[0]);
    }));
    // The slot right of the view takes a new picture each frame until it enters.
    for (int i = 0; i < 6; ++i)
        steps.push_back(act([&] { indicesSeen.push_back(backgroundHorizontalState().pictureIndex[0]); }));
    // Once a boss was spawned the next road piece to wrap becomes the ground.
    steps.push_back(act([] {
        setStreamBossCount(1);
        backgroundHorizontalEdit().roadX[1] = -1915.0f;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] {
        const HorizontalBackground& s = backgroundHorizontalState();
        checks["ground"] = s.ground[1] == 1 && s.ground[0] == 0 && s.roadX[1] == s.roadX[0] + 1920.0f;
        landedGround = getHorizontalLanded();
        setStreamBossCount(0);
    }));
    // Pause by Escape, back by P; the layers stand still in the pause.
    press(steps, sf::Keyboard::Escape);
    steps.push_back(act([&] {
        checks["paused"] = horizontalGetSubState() == HorizontalPause;
        stillFar = backgroundHorizontalState().farX[1];
    }));
    steps.push_back(act([&] { checks["still"] = backgroundHorizontalState().farX[1] == stillFar; }));
    steps.push_back(act([] { moveMouse(150, 750); }));
    steps.push_back(shot(pause));
    press(steps, sf::Keyboard::P);
    steps.push_back(act([&] { checks["P resumes"] = horizontalGetSubState() == HorizontalPlay && musicPlaying(1); }));
    // Escape pauses and resumes: the music comes back, not the reactor.
    press(steps, sf::Keyboard::Escape);
    press(steps, sf::Keyboard::Escape);
    steps.push_back(act([&] { checks["Escape resumes music only"] = musicPlaying(1) && !soundPlaying(3); }));
    // The resume button brings both.
    press(steps, sf::Keyboard::Escape);
    click(steps, 150, 750);
    steps.push_back(act([&] {
        checks["resume button"] = horizontalGetSubState() == HorizontalPlay && musicPlaying(1) && soundPlaying(3);
    }));
    // Options over the pause: the overlay opens and the volumes follow it.
    press(steps, sf::Keyboard::Escape);
    click(steps, 800, 760);
    steps.push_back(act([&] {
        checks["overlay"] = isOptionsOverlayOpen() && !musicPlaying(1);
        storeMusicVolume(3.0f);
    }));
    steps.push_back(act([&] {
        checks["volumes follow"] = getStoredMusicVolume() != 3.0f;
        setOptionsOverlayOpen(false);
    }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(act([&] { checks["unpaused"] = horizontalGetSubState() == HorizontalPlay; }));
    // The story's dialogue window over screen 2: it opens, then shows d1.
    steps.push_back(act([] { setStreamScreen(2); }));
    for (int i = 0; i < 30; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] { checks["story text"] = dialogHorizontalTextShown(1); }));
    steps.push_back(shot(story));
    // Game over: the death video, skipped, then the screen and play again.
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(act([&] { checks["death video"] = deathVideoGetState() == 2; }));
    press(steps, sf::Keyboard::Space);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    steps.push_back(act([] { moveMouse(400, 760); }));
    // The title has appeared and loops.
    for (int i = 0; i < 40; ++i)
        steps.push_back(idle());
    steps.push_back(shot(over));
    // One text shown and one asked for before play again: the new run clears both.
    steps.push_back(act([] {
        horizontalDialogTriggers[5] = 2;
        dialogTriggerRaise(1);
    }));
    click(steps, 400, 760);
    steps.push_back(act([&] {
        checks["play again"] = horizontalGetSubState() == HorizontalPlay && horizontalPlayerCount() == 1 &&
                               getHorizontalLives() == 3 && loadedFrames() == 820 && deathVideoGetState() == 1;
        // The restart took the dialogue window and made the texts again.
        checks["dialogue restarted"] = dialogHorizontal().window == nullptr && dialogHorizontal().step == 2 &&
                                       dialogHorizontal().texts[0] != nullptr;
        checks["triggers cleared"] = std::all_of(std::begin(horizontalDialogTriggers), std::end(horizontalDialogTriggers),
                                                 [](std::int16_t _t) { return _t == 0; });
        dialogTriggerRaise(5);
        checks["raised again"] = horizontalDialogTriggers[5] == 1;
        horizontalDialogTriggers[5] = 0;
    }));
    steps.push_back(act([&] {
        checks["old text not shown"] = !dialogHorizontalTextShown(6);
        setStreamScreen(2);
    }));
    steps.push_back(idle());
    steps.push_back(act([&] { checks["window again"] = dialogHorizontal().window != nullptr; }));
    // The boss is down: its video alone, then progress and the third level.
    steps.push_back(act([] { setBossDefeated(1); }));
    steps.push_back(act([&] {
        checks["video gate"] = bossVideoPlayingFlag() != 0 && isBossDefeated() == 0;
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.1f);
    }));
    // The video decodes on its own thread in real time: frames wait a little
    // for it, however fast they are drawn.
    steps.push_back([] {
        if (getState() == StateZc)
            return true;
        platform::sleepMilliseconds(5);
        return false;
    });
    steps.push_back(idle());

    const std::string console = runScript(steps, 2500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_NE(console.find(" memoire graphique occuper par les ennemies = "), std::string::npos);
    EXPECT_EQ(modeInLevel, 0);
    EXPECT_EQ(framesAtStart, 820);
    EXPECT_EQ(flagAfterFirst, 0) << "the first frame after the loading screen clears the flag";
    EXPECT_EQ(before.farX[0] - after.farX[0], 4.0f);
    EXPECT_EQ(before.roadX[0] - after.roadX[0], 8.0f);
    EXPECT_NEAR(before.pictureX[0] - after.pictureX[0], 10.0f / 1.66f, 0.001f);
    EXPECT_EQ(before.wellX[0] - after.wellX[0], 8.0f);
    for (const char* name : {"far wraps", "picture wraps", "road wraps", "ground", "paused", "still", "P resumes",
                             "Escape resumes music only", "resume button", "overlay", "volumes follow", "unpaused",
                             "death video", "play again", "video gate", "story text", "dialogue restarted",
                             "window again", "triggers cleared", "raised again", "old text not shown"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(landedGround, 0.0f);
    ASSERT_GE(indicesSeen.size(), 2u);
    EXPECT_NE(std::count(indicesSeen.begin(), indicesSeen.end(), indicesSeen.front()), static_cast<long>(indicesSeen.size()))
        << "the slot past the view picks new pictures";
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(s_zcInits, 1);
    EXPECT_EQ(loadedFrames(), 0) << "the exit frees the frame sets";
    EXPECT_EQ(dialogHorizontal().window, nullptr) << "the exit frees the dialogue window";
    EXPECT_EQ(dialogHorizontal().warning, nullptr);

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(scenery.string()));
    EXPECT_GT(distinctSamples(picture), 50);
    // The road along the bottom, opaque.
    EXPECT_EQ(pixelAt(picture, 960, 1000).a, 255);
    // d1 at the top, centred: the speaker's gold badge at its left (the
    // left side of the portrait's frame).
    ASSERT_TRUE(picture.loadFromFile(story.string()));
    EXPECT_GT(bestAround(picture, 687.0f + 20.0f, 85.0f, 4, [](sf::Color _c) { return _c.r - _c.b; }), 100)
        << "gold badge";
    ASSERT_TRUE(picture.loadFromFile(pause.string()));
    // The resume button lit under the mouse.
    const sf::Color lit = pixelAt(picture, 390, 781);
    EXPECT_GT(lit.r + lit.g + lit.b, 150) << "lit resume button";
    ASSERT_TRUE(picture.loadFromFile(over.string()));
    // The white title across the middle of the screen.
    int bright = 0;
    for (unsigned x = 500; x < 1420; x += 4)
        for (unsigned y = 340; y < 480; y += 4) {
            const sf::Color c = picture.getPixel(x, y);
            bright += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    EXPECT_GT(bright, 100) << "game-over title";
    const sf::Color replay = pixelAt(picture, 420, 765);
    EXPECT_GT(replay.r, 120) << "lit replay button";
}

TEST_F(HorizontalLevelRun, ArcadeIgnoresTheBossVideoAndItsGameOverGoesBackToTheMenu)
{
    writeProgress(7);
    std::map<std::string, bool> checks;
    float farBefore = 0.0f;
    std::vector<std::string> frontEndImages;
    std::vector<std::string> imagesBack;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Arcade, &frontEndImages);
    steps.push_back(act([&] {
        checks["arcade"] = getGameMode() == 1 && loadedFrames() == 820;
        setBossDefeated(1);
    }));
    steps.push_back(act([&] { farBefore = backgroundHorizontalState().farX[0]; }));
    steps.push_back(act([&] {
        checks["no video"] = bossVideoPlayingFlag() == 0 && getState() == StateHorizontal;
        checks["goes on"] = backgroundHorizontalState().farX[0] == farBefore - 4.0f;
        horizontalSetSubState(HorizontalGameOver);
    }));
    steps.push_back(act([&] { checks["death video"] = deathVideoGetState() == 2; }));
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([&] {
        checks["death video armed"] = deathVideoGetState() == 1;
        checks["sets freed"] = loadedFrames() == 0;
        checks["ships freed"] = horizontalPlayerCount() == 0;
        imagesBack = heldImages();
    }));
    steps.push_back(noteResident("resident_kb_after_level"));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"arcade", "no video", "goes on", "death video", "death video armed", "sets freed", "ships freed"})
        EXPECT_TRUE(checks[name]) << name;
    // Back at the menu, the level's images are all given back.
    ASSERT_FALSE(imagesBack.empty());
    EXPECT_EQ(namesAdded(imagesBack, frontEndImages), "");
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(s_zcInits, 0);
}

// A game over left by Escape, then the main menu's level editor: the death
// video is ready for the next game over, the editor starts in play and
// stays there, and nothing of the game-over screen follows it (its
// animation was unloaded with the level).
TEST_F(HorizontalLevelRun, TheEditorAfterAGameOverStartsInPlayAndSaysNothing)
{
    writeProgress(6);
    std::map<std::string, bool> checks;
    int deathVideo = 0;
    long consoleInEditor = -1, consoleLater = -1;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    steps.push_back(idle());
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([&] {
        deathVideo = deathVideoGetState();
        checks["death video freed"] = deathVideoGetVideo() == nullptr;
    }));
    // The menu's second entry, the level editor.
    click(steps, 400, 600);
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["editor"] = getGameMode() == 2;
        checks["in play"] = horizontalGetSubState() == HorizontalPlay;
        consoleInEditor = consoleBytes();
    }));
    for (int i = 0; i < 20; ++i)
        steps.push_back(idle());
    // P pauses the level, not the editor.
    press(steps, sf::Keyboard::P);
    steps.push_back(act([&] {
        consoleLater = consoleBytes();
        checks["still in play"] = horizontalGetSubState() == HorizontalPlay;
        checks["no game-over picture"] = horizontalGameOverSprite() == nullptr;
        checks["no death video"] = deathVideoGetState() == deathVideo;
    }));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"death video freed", "editor", "in play", "still in play", "no game-over picture", "no death video"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(deathVideo, 1) << "the death video is not armed for the next game over";
    EXPECT_GT(consoleInEditor, 0);
    EXPECT_EQ(consoleLater, consoleInEditor) << "the editor's frames wrote to the console";
    int notLoaded = 0;
    for (std::size_t at = console.find("not loaded"); at != std::string::npos; at = console.find("not loaded", at + 1))
        ++notLoaded;
    EXPECT_EQ(notLoaded, 0) << "lines of sprites made from animations not loaded";
    EXPECT_EQ(readProgress(), 6);
}

// A game over left by Escape while its death video plays: at the main menu
// the video is freed and ready, and the next game overs play it from its
// start, in this level again (left by Escape after the video this time)
// and then in the first level.
TEST_F(HorizontalLevelRun, AGameOverLeftByEscapeLeavesTheDeathVideoToTheNextGameOvers)
{
    writeProgress(6);
    std::map<std::string, int> seen;
    int frames = 0;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([] { horizontalSetSubState(HorizontalGameOver); }));
    steps.push_back(act([&] { seen["first video"] = deathVideoGetState(); }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([&] {
        seen["armed at the menu"] = deathVideoGetState();
        seen["freed at the menu"] = deathVideoGetVideo() == nullptr ? 1 : 0;
    }));
    // The pointer on the menu's Play entry: Return takes it.
    steps.push_back(act([] { moveMouse(408, 478); }));
    steps.push_back(idle());
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        seen["armed at the second"] = deathVideoGetState();
        horizontalSetSubState(HorizontalGameOver);
    }));
    steps.push_back(act([&] { seen["second video"] = deathVideoGetState(); }));
    // Return skips the video; Escape leaves the game-over menu.
    press(steps, sf::Keyboard::Return);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    steps.push_back(idle());
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([] { moveMouse(408, 478); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateLobby));
    steps.push_back(idle());
    steps.push_back(act([] { setSelectedLevel(0); }));
    steps.push_back(act([] { moveMouse(1664, 936); }));
    click(steps, 1664, 936);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(act([] { moveMouse(1000, 100); }));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateVertical));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    steps.push_back([] { return verticalTimelineClock() > 1.0f; });
    steps.push_back(act([&] {
        seen["armed in the first level"] = deathVideoGetState();
        verticalSetSubState(VerticalGameOver);
    }));
    steps.push_back([&] { return deathVideoGetState() != 1 || ++frames > 30; });
    steps.push_back(act([&] { seen["first level's video"] = deathVideoGetState(); }));

    const std::string console = runScript(steps, 3000);
    EXPECT_EQ(missingLines(console), "");
    const std::map<std::string, int> expected = {
        {"first video", 2}, {"armed at the menu", 1}, {"freed at the menu", 1}, {"armed at the second", 1},
        {"second video", 2}, {"armed in the first level", 1}, {"first level's video", 2}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(seen[name], value) << name;
}

TEST_F(HorizontalLevelRun, OneKeyboardShipFliesFiresScrapesIsHitDiesAndPlaysAgain)
{
    writeProgress(6);
    recordRumble();
    std::map<std::string, bool> checks;
    float startX = 0.0f;
    int bombsBefore = 0;
    int energyBefore = 0;
    auto full = [](const HorizontalPlayer* _ship) { return _ship->energy == (_ship->shipType == 0 ? 6 : 3); };
    FlightPicture flying{file("flying.png")};
    auto ship = [] { return horizontalPlayersFirst(); };

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        checks["one ship"] = horizontalPlayerCount() == 1 && ship()->keyboard == 1 && getHorizontalLives() == 3;
        startX = ship()->x;
        injectKey(sf::Keyboard::Right);
    }));
    for (int i = 0; i < 5; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        injectKey(sf::Keyboard::Right, false);
        // The press frame is not held: five held frames of 12 pixels.
        checks["right"] = ship()->x == startX + 60.0f && getHorizontalScrollBoost() > 0.0f;
        injectKey(sf::Keyboard::Up);
    }));
    for (int i = 0; i < 4; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        checks["tilt"] = ship()->tiltState == TiltUp && ship()->tiltPosition > 2.0f;
        injectKey(sf::Keyboard::Up, false);
        injectKey(sf::Keyboard::Space);
    }));
    for (int i = 0; i < 6; ++i)
        steps.push_back(idle());
    steps.push_back(pictureFlight(flying));
    steps.push_back(act([&] {
        injectKey(sf::Keyboard::Space, false);
        bombsBefore = ship()->bombs;
    }));
    press(steps, sf::Keyboard::J);
    steps.push_back(act([&] {
        checks["bomb"] = ship()->bombs == bombsBefore - 1;
        ship()->y = 900.0f;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["sparks"] = groundSparksFirst(1) != nullptr;
        // Enemy fire right at the ship.
        energyBefore = ship()->energy;
        enemyFireAt(ship()->x + 20.0f, ship()->y, 180.0f, 0);
    }));
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["hit"] = ship()->energy == energyBefore - 1 && ship()->blinkTimer > 0.0f;
        ship()->energy = 0;
    }));
    // Seen right after the frame of the respawn (the next one's limits move x to 105).
    steps.push_back(act([&] {
        checks["respawn"] = getHorizontalLives() == 2 && ship()->x == 100.0f && ship()->y == 420.0f && full(ship());
        setHorizontalLives(1);
        ship()->energy = 0;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] { checks["game over"] = horizontalGetSubState() == HorizontalGameOver && getHorizontalLives() == 0; }));
    press(steps, sf::Keyboard::Space);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    click(steps, 400, 760);
    steps.push_back(act([&] {
        checks["again"] = horizontalGetSubState() == HorizontalPlay && horizontalPlayerCount() == 1 && getHorizontalLives() == 3 &&
                          full(ship()) && ship()->bombs == 3 && horizontal::playerShotsFirst() == nullptr && horizontal::enemyShotsFirst() == nullptr;
    }));
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 2000);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"one ship", "right", "tilt", "bomb", "sparks", "hit", "respawn", "game over", "again"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(horizontalPlayerCount(), 0);
    expectBlueShipAndBolt(flying);
}

// A lone player with pad 0 connected flies on the pad: stick, trigger,
// button 2 with its latch, the hat's weapon switch, a hit that rumbles pad 0.
TEST_F(HorizontalLevelRun, OnePadShipFliesFiresBombsSwitchesRumblesAndReachesGameOver)
{
    writeProgress(6);
    std::vector<std::tuple<int, int, int>>& rumble = recordRumble();
    std::map<std::string, bool> checks;
    float x = 0.0f, y = 0.0f;
    std::vector<float> stickX;
    std::vector<std::int32_t> weapons;
    int bombs = 0;
    FlightPicture flying{file("pad.png")};
    auto ship = [] { return horizontalPlayersFirst(); };

    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(act([] { padConnect(); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateLobby));
    steps.push_back(act([] { setSelectedLevel(1); }));
    click(steps, 1600, 930);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(idle());
    padButton(steps, 0);
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(act([&] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
        checks["pad ship"] = horizontalPlayerCount() == 1 && ship()->playerNumber == 1 && ship()->pad == 0 &&
                             ship()->keyboard == 0 && ship()->shipType == 0 && getHorizontalLives() == 3;
        padAxis(100.0f, sf::Joystick::X);
    }));
    // The stick is held from the frame it moves: 100 x 1.2 / 10 per frame for a heavy ship.
    for (int i = 0; i < 3; ++i)
        steps.push_back(act([&] { stickX.push_back(ship()->x); }));
    steps.push_back(act([&] {
        checks["thrust"] = ship()->thrust == 1;
        padAxis(10.0f, sf::Joystick::X);
        y = ship()->y;
        padAxis(-100.0f, sf::Joystick::Y);
    }));
    steps.push_back(act([&] { x = ship()->x; }));
    for (int i = 0; i < 3; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        checks["dead zone"] = ship()->x == x && ship()->thrust == 0;
        // Five frames up at 100 x 1.5 / 10.
        checks["up"] = ship()->y == y - 5.0f * 15.0f && ship()->tiltState == TiltUp;
        padAxis(0.0f, sf::Joystick::Y);
        padAxis(100.0f, sf::Joystick::R);
    }));
    for (int i = 0; i < 5; ++i)
        steps.push_back(idle());
    steps.push_back(pictureFlight(flying));
    steps.push_back(act([&] {
        padAxis(-100.0f, sf::Joystick::R);
        bombs = ship()->bombs;
        padButtonState(2, true);
    }));
    // Held for four frames: one bomb.
    for (int i = 0; i < 3; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        checks["one bomb held"] = ship()->bombs == bombs - 1;
        padButtonState(2, false);
    }));
    padButton(steps, 2);
    steps.push_back(act([&] {
        checks["second bomb"] = ship()->bombs == bombs - 2;
        padAxis(100.0f, sf::Joystick::PovX);
    }));
    for (int i = 0; i < 3; ++i)
        steps.push_back(act([&] { weapons.push_back(ship()->weapon); }));
    steps.push_back(act([&] {
        padAxis(0.0f, sf::Joystick::PovX);
        rumble.clear();
        enemyFireAt(ship()->x + 20.0f, ship()->y, 180.0f, 0);
    }));
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["hit"] = ship()->energy == 5 && ship()->blinkTimer > 0.0f && ship()->rumbleTimer > 0.0f;
        setHorizontalLives(1);
        ship()->energy = 0;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] { checks["game over"] = horizontalGetSubState() == HorizontalGameOver && getHorizontalLives() == 0; }));
    press(steps, sf::Keyboard::Space);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"pad ship", "thrust", "dead zone", "up", "one bomb held", "second bomb", "hit", "game over"})
        EXPECT_TRUE(checks[name]) << name;
    ASSERT_EQ(stickX.size(), 3u);
    EXPECT_EQ(stickX[1] - stickX[0], 12.0f);
    EXPECT_EQ(stickX[2] - stickX[1], 12.0f);
    // The hat held right switches the weapon every frame.
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_NE(weapons[0], weapons[1]);
    EXPECT_NE(weapons[1], weapons[2]);
    EXPECT_EQ(weapons[0], weapons[2]);
    // The hit rumbles pad 0 at half speed; the pad stops after half a second.
    ASSERT_FALSE(rumble.empty());
    EXPECT_EQ(rumble.front(), std::make_tuple(0, 32767, 32767));
    EXPECT_NE(std::find(rumble.begin(), rumble.end(), std::make_tuple(0, 0, 0)), rumble.end());
    expectBlueShipAndBolt(flying);
}

// Two players with one pad: the keyboard's ship is player 1, pad 0's player
// 2 (its light ship's stick factors swapped); five shared lives, dealt anew
// by play again.
TEST_F(HorizontalLevelRun, KeyboardAndPadShipsShareLivesAndPlayAgain)
{
    writeProgress(6);
    std::vector<std::tuple<int, int, int>>& rumble = recordRumble();
    std::map<std::string, bool> checks;
    float x2 = 0.0f;
    std::vector<float> moved;
    int bombs1 = 0, bombs2 = 0;
    const fs::path flying = file("two.png");
    struct Place {
        float x, y;
    };
    Place ship1{}, ship2{};
    std::vector<Place> bolts;
    std::string start1, start2;
    auto one = [] { return shipNumbered(1); };
    auto two = [] { return shipNumbered(2); };

    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(act([] { padConnect(); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateLobby));
    steps.push_back(act([] { lobbySetFocus(LobbyGroupPlayers); }));
    press(steps, sf::Keyboard::Return);
    steps.push_back(act([] { setSelectedLevel(1); }));
    click(steps, 1600, 930);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    padButton(steps, 0);
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(act([&] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
        checks["two ships"] = horizontalPlayerCount() == 2 && one() != nullptr && two() != nullptr && getHorizontalLives() == 5;
        if (!checks["two ships"])
            return;
        start1 = describe(one());
        start2 = describe(two());
        x2 = two()->x;
        padAxis(100.0f, sf::Joystick::X);
    }));
    for (int i = 0; i < 3; ++i)
        steps.push_back(act([&] { moved.push_back(two()->x); }));
    // Both fire: Space for player 1, the trigger for player 2.
    steps.push_back(act([&] {
        padAxis(0.0f, sf::Joystick::X);
        padAxis(100.0f, sf::Joystick::R);
        injectKey(sf::Keyboard::Space);
    }));
    for (int i = 0; i < 5; ++i)
        steps.push_back(idle());
    steps.push_back(act([&] {
        for (ShotNode* shot = horizontal::playerShotsFirst(); shot != nullptr; shot = shot->next)
            bolts.push_back({shot->x, shot->y});
        ship1 = {one()->x, one()->y};
        ship2 = {two()->x, two()->y};
        m_game->requestScreenshot(flying.string(), 1920, 1080);
    }));
    // The score bar as the next frame draws it.
    keepScreenshots("horizontal_");
    shownboxes::DrawNotes notes;
    shownboxes::Box plates[2], scores[2], lives;
    steps.push_back(act([&] { notes.listen(); }));
    steps.push_back(keep("score_bar"));
    steps.push_back(act([&] {
        notes.stop();
        for (int n = 0; n < 2; ++n) {
            const std::string plate = "Hudscorej" + std::to_string(n + 1);
            plates[n] = notes.pictureBoxOf(dynamic_cast<velko::Image*>(imageGet(plate.c_str()).get()));
            scores[n] = shownboxes::textBox(*hudScoreText(n + 1));
        }
        lives = notes.pictureBoxOf(dynamic_cast<velko::Image*>(imageGet("hp5").get()));
    }));
    steps.push_back(act([&] {
        padAxis(-100.0f, sf::Joystick::R);
        injectKey(sf::Keyboard::Space, false);
        bombs1 = one()->bombs;
        bombs2 = two()->bombs;
    }));
    padButton(steps, 2);
    steps.push_back(act([&] {
        checks["pad bomb"] = two()->bombs == bombs2 - 1 && one()->bombs == bombs1;
        rumble.clear();
        enemyFireAt(two()->x + 20.0f, two()->y, 180.0f, 0);
    }));
    steps.push_back(idle());
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["hit"] = two()->energy == 2 && two()->blinkTimer > 0.0f && one()->energy == 6 && one()->blinkTimer == 0.0f;
        one()->energy = 0;
        two()->energy = 0;
    }));
    // Each death takes one of the shared lives; both respawn at their start points.
    steps.push_back(act([&] {
        checks["both respawn"] = getHorizontalLives() == 3 && one()->energy == 6 && two()->energy == 3 &&
                                 one()->y == 420.0f && two()->y == 620.0f && two()->weapon == 4;
        setHorizontalLives(1);
        two()->energy = 0;
    }));
    steps.push_back(idle());
    steps.push_back(act([&] {
        checks["game over"] = horizontalGetSubState() == HorizontalGameOver && getHorizontalLives() == 0 &&
                              two()->energy <= 0 && one()->energy == 6;
    }));
    press(steps, sf::Keyboard::Space);
    steps.push_back([] { return horizontalGameOverSprite() != nullptr; });
    click(steps, 400, 760);
    steps.push_back(act([&] {
        checks["again"] = horizontalGetSubState() == HorizontalPlay && horizontalPlayerCount() == 2 &&
                          getHorizontalLives() == 5 && one() != nullptr && two() != nullptr && two()->pad == 0 &&
                          two()->energy == 3 && two()->bombs == 3 && horizontal::playerShotsFirst() == nullptr;
    }));
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(start1, "keyboard 1 pad -1 at 105,420 weapon 0 type 0 energy 6");
    EXPECT_EQ(start2, "keyboard 0 pad 0 at 105,620 weapon 4 type 1 energy 3");
    for (const char* name : {"two ships", "pad bomb", "hit", "both respawn", "game over", "again"})
        EXPECT_TRUE(checks[name]) << name;
    // Player 2's light ship on pad 0 moves right at 100 x 1.7 / 10.
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_FLOAT_EQ(moved[1] - moved[0], 17.0f);
    EXPECT_GT(moved[0], x2);
    ASSERT_FALSE(rumble.empty());
    EXPECT_EQ(std::get<0>(rumble.front()), 0) << "the pad's ship rumbles pad 0";
    EXPECT_EQ(horizontalPlayerCount(), 0);

    // Each ship in its colour with a bolt ahead of its gun (32 px on in the pictured frame).
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(flying.string()));
    EXPECT_GT(bestAround(picture, ship1.x, ship1.y, 4, [](sf::Color _c) { return _c.b - _c.r; }), 30) << "blue hull";
    EXPECT_GT(bestAround(picture, ship2.x, ship2.y, 4, [](sf::Color _c) { return _c.r - _c.b; }), 30) << "red hull";
    // The brightest bolt of each player's lane.
    int upper = -1;
    int lower = -1;
    std::ostringstream seen;
    for (const Place& bolt : bolts) {
        const int bright = bestAround(picture, bolt.x + 32.0f, bolt.y, 24, brightness);
        seen << bolt.x << ',' << bolt.y << ':' << bright << ' ';
        if (std::fabs(bolt.y - ship1.y) < 60.0f)
            upper = std::max(upper, bright);
        if (std::fabs(bolt.y - ship2.y) < 60.0f)
            lower = std::max(lower, bright);
    }
    // A bolt a few frames old still shows an opening frame of its shot, a little dimmer.
    EXPECT_GT(upper, 330) << "player 1's bolt; ships at " << ship1.y << ", " << ship2.y << "; bolts " << seen.str();
    EXPECT_GT(lower, 330) << "player 2's bolt; bolts " << seen.str();

    // Each score's digits inside its plate, halfway down it; the lives
    // picture between the plates, in the window.
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_TRUE(plates[n].holds(scores[n])) << scores[n] << " in " << plates[n];
        EXPECT_NEAR(scores[n].centreY(), plates[n].centreY(), 3.0f);
        EXPECT_TRUE(shownboxes::kWindow.holds(plates[n])) << plates[n];
    }
    EXPECT_TRUE(shownboxes::kWindow.holds(lives)) << lives;
    EXPECT_GT(lives.left, plates[0].right - 8.0f);
    EXPECT_LT(lives.right, plates[1].left + 8.0f);
}

// Targets pushed into the running level as one wave: shot down by held fire,
// each explodes with its sound and scores, the wave pays its bonus and drops
// its power-up; a hit flashes the ship's shield, a death shows its explosion.
TEST_F(HorizontalLevelRun, EnemiesAreShotDownExplodeScoreAndPayTheirWave)
{
    writeProgress(6);
    // Only the enemies and the power-up this run makes: the level's screens
    // stream none in and the story's first life is taken as given.
    levelStreamSetSpawner([](int, float, float, std::int32_t) {});
    setStreamLifeGiven(1);
    g_kills = 0;
    std::map<std::string, bool> checks;
    std::string scoreText, secondText;
    int livesShown = -1, livesAfterDeath = -1, score = -1;
    int explosionSoundsBefore = 0;
    int dropType = -1, weaponBefore = -1, weaponAfter = -1;
    float dropY = 0.0f;
    float boomX = 0.0f, boomY = 0.0f;
    HorizontalEnemy* still = nullptr;
    HorizontalEnemy* shaken = nullptr;
    const fs::path boom = file("boom.png");
    auto ship = [] { return horizontalPlayersFirst(); };

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        ship()->x = 300.0f;
        ship()->y = 500.0f;
        livesShown = hudLivesShown();
        explosionSoundsBefore = deathSoundStarts(4);
        enemyWaveBegin();
        for (float x : {900.0f, 1100.0f, 1300.0f})
            spawnTarget(x, 515.0f);
        enemyWaveEnd(3);
        checks["group"] = enemyGroupsFirst() != nullptr && enemyGroupsFirst()->count == 3 && enemyGroupsFirst()->bonus == 15;
        injectKey(sf::Keyboard::Space);
    }));
    // The explosion's sound was started by the frame that sees the kill.
    steps.push_back([&] {
        checks["death sound"] = deathSound(4) != nullptr && deathSoundStarts(4) > explosionSoundsBefore;
        return g_kills >= 1;
    });
    steps.push_back(act([&] {
        const Effect* explosion = effectOfSet(4);
        checks["explosion"] = explosion != nullptr;
        if (explosion != nullptr) {
            boomX = static_cast<float>(explosion->x);
            boomY = static_cast<float>(explosion->y);
        }
        m_game->requestScreenshot(boom.string(), 1920, 1080);
    }));
    steps.push_back([] { return g_kills == 3 && enemyGroupsFirst() == nullptr; });
    steps.push_back(act([&] {
        injectKey(sf::Keyboard::Space, false);
        score = ship()->score;
        // The wave's power-up drifts with the ground; the ship flies onto it.
        const PowerUp* dropped = powerUpsFirst();
        if (dropped != nullptr && powerUpsCount() == 1) {
            dropType = dropped->type;
            dropY = dropped->y;
            weaponBefore = ship()->weapon;
            ship()->x = dropped->x - 20.0f;
            ship()->y = dropped->y;
        }
    }));
    steps.push_back([] { return powerUpsCount() == 0; });
    steps.push_back(act([&] {
        weaponAfter = ship()->weapon;
        ship()->x = 300.0f;
        ship()->y = 500.0f;
    }));
    steps.push_back(act([&] {
        scoreText = hudScoreText(1) != nullptr ? hudScoreText(1)->getString().toAnsiString() : "";
        secondText = hudScoreText(2) != nullptr ? hudScoreText(2)->getString().toAnsiString() : "";
        // Offsets along both axes are damped in the draw pass and flash; along one alone not.
        still = spawnTarget(1400.0f, 200.0f);
        still->shakeX = 8.0f;
        shaken = spawnTarget(1400.0f, 800.0f);
        shaken->shakeX = 8.0f;
        shaken->shakeY = 8.0f;
        enemyFireAt(ship()->x + 20.0f, ship()->y, 180.0f, 0);
    }));
    steps.push_back([&] { return ship()->energy < 6; });
    steps.push_back(act([&] {
        checks["undamped"] = still->shakeX == 8.0f && still->flashTimer == 0.0f;
        checks["damped"] = shaken->shakeX < 8.0f && shaken->shakeX > 0.0f && shaken->flashTimer > 0.2f;
    }));
    steps.push_back(act([&] {
        const Effect* shield = effectOfSet(73);
        checks["shield flash"] = ship()->energy == 5 && shield != nullptr && shield->player == ship();
        ship()->energy = 0;
    }));
    steps.push_back(act([&] {
        const Effect* explosion = effectOfSet(71);
        checks["ship explosion"] = explosion != nullptr && explosion->x == 300.0 && ship()->energy == 6;
        livesAfterDeath = hudLivesShown();
    }));
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"group", "explosion", "death sound", "undamped", "damped", "shield flash", "ship explosion"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(score, 3 * 10 + 15) << "three kills and the wave's bonus";
    EXPECT_EQ(scoreText, "   000000045");
    EXPECT_EQ(secondText, "000000000") << "no second score in a one-player game";
    EXPECT_EQ(dropType, 3) << "the wave's power-up";
    EXPECT_EQ(dropY, 515.0f) << "dropped where its last member died";
    EXPECT_EQ(weaponBefore, 0);
    EXPECT_EQ(weaponAfter, 1) << "the ship took the shots power-up";
    EXPECT_EQ(livesShown, 3);
    EXPECT_EQ(livesAfterDeath, 2);

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(boom.string()));
    EXPECT_GT(bestAround(picture, boomX, boomY, 30, brightness), 450) << "the explosion shows";
}

bool enemyListed(const HorizontalEnemy* _enemy)
{
    for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        if (node == _enemy)
            return true;
    return false;
}

// The kinds spawned into the running level: a wasp and a bombardier shot
// down; a bulb chain, a sniper (its laser pictured), an orbiter, a hopper and
// a turret taken by a bomb; an acid drop bursting on the (blinking) ship.
TEST_F(HorizontalLevelRun, EnemyKindsFlyFireAndComeDown)
{
    writeProgress(6);
    // Only the enemies this run places: the level's screens stream none in.
    levelStreamSetSpawner([](int, float, float, std::int32_t) {});
    std::map<std::string, bool> checks;
    int scoreShot = -1, scoreEnd = -1;
    std::set<HorizontalEnemy* (*)(HorizontalEnemy*)> dying;
    float beamX = 0.0f, beamY = 0.0f, headX = -100.0f, headY = -100.0f;
    HorizontalEnemy* sniper = nullptr;
    HorizontalEnemy* acid = nullptr;
    const fs::path beam = file("beam.png");
    auto ship = [] { return horizontalPlayersFirst(); };
    // Enemy fire and touches cost the ship nothing while it blinks.
    auto hold = [&] {
        ship()->x = 300.0f;
        ship()->y = 540.0f;
        ship()->blinkTimer = 1000.0f;
    };

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        hold();
        HorizontalEnemy* wasp = spawnRedWasp(1100.0f, 540.0f, 180.0f, 0);
        wasp->aux[4] = 0.0f;
        spawnBombardier(1450.0f, 540.0f, 180.0f, 0);
        injectKey(sf::Keyboard::Space);
    }));
    steps.push_back([&] {
        hold();
        checks["bombardier fires"] = checks["bombardier fires"] || horizontal::enemyShotsFirst() != nullptr;
        return ship()->score >= 60;
    });
    steps.push_back(act([&] {
        injectKey(sf::Keyboard::Space, false);
        scoreShot = ship()->score;
        hold();
        spawnBulbChain(300.0f, 300.0f, 180.0f, 0);
        spawnOrbiter(600.0f, 540.0f, 180.0f, 0);
        sniper = spawnSniper(650.0f, 700.0f, 180.0f, 0);
        sniper->aux[0] = 650.0f;
        sniper->aux[1] = 700.0f;
        acid = spawnAcidDrop(300.0f, 300.0f, 90.0f, 0);
    }));
    // The sniper settles, aims, glows and fires its laser.
    steps.push_back([&] {
        hold();
        if (enemyListed(acid) && acid->state == 3)
            checks["acid bursts"] = true;
        const ShotNode* laser = horizontal::enemyShotsFirst();
        while (laser != nullptr && laser->kind != 7)
            laser = laser->next;
        if (laser == nullptr || !enemyListed(sniper) || sniper->state != 7)
            return false;
        const float radians = (laser->angle - 180.0f) * 3.1415927f / 180.0f;
        beamX = sniper->aux[2] + 150.0f * std::cos(radians);
        beamY = sniper->aux[3] + 150.0f * std::sin(radians);
        for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
            if (node->update == bulbHeadUpdate && node->state == 1) {
                headX = node->x;
                headY = node->y;
            }
        m_game->requestScreenshot(beam.string(), 1920, 1080);
        return true;
    });
    steps.push_back(act([&] {
        hold();
        spawnGroundTurret(340.0f, 910.0f, 180.0f, 0);
        spawnHopper(500.0f, 700.0f, 180.0f, 0);
        injectKey(sf::Keyboard::J);
    }));
    steps.push_back(act([] { injectKey(sf::Keyboard::J, false); }));
    // A bomb's blast kills without marking a killer: each kind is seen dying.
    steps.push_back([&] {
        hold();
        for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
            if (node->state == 3)
                dying.insert(node->update);
        return enemyListFirst() == nullptr;
    });
    steps.push_back(act([&] { scoreEnd = ship()->score; }));
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(steps, 3000);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"bombardier fires", "acid bursts"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(scoreShot, 10 + 50) << "the wasp and the bombardier shot down";
    EXPECT_EQ(scoreEnd, scoreShot) << "a blast scores nothing";
    const std::pair<const char*, HorizontalEnemy* (*)(HorizontalEnemy*)> kinds[] = {
        {"chain head", bulbHeadUpdate}, {"chain link", bulbLinkUpdate}, {"sniper", sniperUpdate},
        {"orbiter", orbiterUpdate},     {"hopper", hopperUpdate},       {"turret", turretBodyUpdate}};
    for (const auto& [name, update] : kinds)
        EXPECT_EQ(dying.count(update), 1u) << name << " seen dying";

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(beam.string()));
    EXPECT_GT(bestAround(picture, beamX, beamY, 20, brightness), 400) << "the sniper's beam shows";
    EXPECT_GT(bestAround(picture, headX, headY, 24, [](sf::Color _c) { return _c.g - _c.r; }), 40)
        << "the chain's green head";
}

// The mask cache in a folder of its own: the first start writes every mask,
// the second reads them back.
class HorizontalMaskCacheRun : public HorizontalLevelRun {
protected:
    void SetUp() override
    {
        HorizontalLevelRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const fs::path enemies = file("data/Sprites/Ennemi");
        const fs::path shared = fs::read_symlink(enemies);
        fs::remove(enemies);
        linkAllBut(shared, enemies, {"image_binaire"});
        fs::create_directory(enemies / "image_binaire");
    }

    std::map<std::string, fs::file_time_type> cacheFiles() const
    {
        std::map<std::string, fs::file_time_type> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(file("data/Sprites/Ennemi/image_binaire")))
            files[entry.path().filename().string()] = entry.last_write_time();
        return files;
    }
};

TEST_F(HorizontalMaskCacheRun, FirstStartWritesTheMasksAndTheSecondReadsThem)
{
    writeProgress(6);
    std::map<std::string, fs::file_time_type> first;
    std::map<std::string, fs::file_time_type> second;
    std::vector<std::uint8_t> planted;
    // Every pixel of slot 0's transparent 4 x 4 frame marked opaque.
    const std::string plantedBytes = std::string("\x03\x00\x00\x00\xff\xff\x00", 7);
    int stateAfterQuit = -1;
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        first = cacheFiles();
        writeFile("data/Sprites/Ennemi/image_binaire/000000", plantedBytes);
        first["000000"] = fs::last_write_time(file("data/Sprites/Ennemi/image_binaire/000000"));
    }));
    // Quit by the pause menu, then start again from the main menu.
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    enterLevel(steps, Entry::Story);
    steps.push_back(act([&] {
        second = cacheFiles();
        if (frameSets[0] != nullptr)
            planted = frameSets[0]->masks[0];
    }));
    press(steps, sf::Keyboard::Escape);
    click(steps, 1300, 760);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([&] { stateAfterQuit = getState(); }));
    // Escape on the main menu ends the game at the end of that frame.
    press(steps, sf::Keyboard::Escape);

    const std::string console = runScript(steps, 2000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("rebuilt"), std::string::npos);
    EXPECT_EQ(first.size(), 820u);
    EXPECT_EQ(second, first) << "the second start rewrote cache files";
    EXPECT_EQ(planted, (std::vector<std::uint8_t>{0xff, 0xff, 0x00}));
    EXPECT_EQ(stateAfterQuit, StateMainMenu);
    EXPECT_EQ(getGameRunning(), 0);
    EXPECT_EQ(readFile("data/Sprites/Ennemi/image_binaire/000000"), plantedBytes);
}

// A game left while the boss's video plays (its window closed), then a
// second game in the same process into the level: the level plays, it is
// not taken for won by the first game's video.
TEST_F(HorizontalLevelRun, AGameLeftDuringTheBossVideoLeavesTheNextGamesLevelToPlay)
{
    writeProgress(6);
    bool videoPlayed = false;
    bool videoGoneAtExit = false;
    std::map<std::string, bool> checks;
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game == 0 ? "game 1" : "game 2");
        // The game state as a process starts with it; the third level only
        // counted, as in the set-up.
        stateTableReset();
        stateTableSet(StateZc, StateHandlers{+[] {}, emptyUpdate, emptyExit});
        clearMenuChoices();
        playerSlotsClear();
        std::vector<Step> steps;
        skipIntro(steps);
        enterLevel(steps, Entry::Story);
        if (game == 0) {
            steps.push_back(act([] { setBossDefeated(1); }));
            steps.push_back([] { return bossVideoPlayingFlag() == 1; });
            steps.push_back(idle());
            steps.push_back(act([&] { videoPlayed = bossVideoPlayingFlag() == 1; }));
        } else {
            checkTheLevelPlaysOn(steps, checks);
        }
        runScript(steps, 3000);
        if (game == 0)
            videoGoneAtExit = bossVideoPlayingFlag() == 0;
    }
    EXPECT_TRUE(videoPlayed);
    EXPECT_TRUE(videoGoneAtExit) << "the level's exit ends its video";
    for (const char* name : {"no video", "not won", "scrolls"})
        EXPECT_TRUE(checks[name]) << name;
}

// The vertical level left through its pause menu while its boss's video
// plays, then the horizontal level from the lobby in the same game: the
// horizontal level plays, it is not taken over by that video nor taken for
// won when it ends.
TEST_F(HorizontalLevelRun, TheVerticalBossVideoLeftThroughThePauseStaysOutOfTheHorizontalLevel)
{
    writeProgress(6);
    std::map<std::string, bool> checks;
    std::vector<Step> steps;
    skipIntro(steps);
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateLobby));
    steps.push_back(idle());
    steps.push_back(act([] { setSelectedLevel(0); }));
    click(steps, 1600, 930);
    steps.push_back(waitFor(StateShipSelect));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Return);
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
    steps.push_back(waitFor(StateVertical));
    steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    steps.push_back(act([] { bossVideoStart(); }));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Escape);
    steps.push_back(act([&] {
        checks["paused in the video"] = verticalGetSubState() == VerticalPause && bossVideoPlayingFlag() == 1;
        moveMouse(1400, 780);
    }));
    click(steps, 1400, 780);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(idle());
    steps.push_back(act([] { moveMouse(1000, 1040); }));
    steps.push_back(idle());
    enterLevel(steps, Entry::Story);
    checkTheLevelPlaysOn(steps, checks);
    runScript(steps, 3000);
    for (const char* name : {"paused in the video", "no video", "not won", "scrolls"})
        EXPECT_TRUE(checks[name]) << name;
}

} // namespace
