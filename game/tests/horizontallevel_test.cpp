#include "frontend/gamemode.h"
#include "frontend/loading.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "frontend/rumble.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int g_zcInits = 0;
void recordZcInit()
{
    ++g_zcInits;
}

// The horizontal level entered from the lobby on the generated data.
class HorizontalLevelRun : public GameRunTest {
protected:
    void SetUp() override
    {
        // Each start loads hundreds of textures while the loading screen
        // renders: one rendering thread keeps the shared machine responsive.
        setenv("LP_NUM_THREADS", "1", 0);
        GameRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setGameMode(0xFF);
        setSelectedLevel(0);
        setPlayerCount(0);
        setOptionsOverlayOpen(false);
        g_zcInits = 0;
        // The third level is not loaded: its init only counts.
        stateTableSet(StateZc, StateHandlers{recordZcInit, emptyUpdate, emptyExit});
    }
    void TearDown() override
    {
        setOptionsOverlayOpen(false);
        GameRunTest::TearDown();
    }

    void writeProgress(std::int32_t _value) const
    {
        writeFile("data/save/savegame.bla", std::string(reinterpret_cast<const char*>(&_value), sizeof _value));
    }
    std::int32_t readProgress() const
    {
        const std::string bytes = readFile("data/save/savegame.bla");
        std::int32_t value = -1;
        if (bytes.size() == sizeof value)
            std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

    // Main menu, lobby (arcade when asked), level 1 for one player on the
    // keyboard, ship selection confirmed; the countdown runs on a quicker clock.
    static void enterLevel(std::vector<Step>& _steps, bool _arcade)
    {
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(idle());
        if (_arcade) {
            _steps.push_back(act([] { lobbySetFocus(LobbyGroupMode); }));
            press(_steps, sf::Keyboard::Return);
        }
        _steps.push_back(act([] { setSelectedLevel(1); }));
        click(_steps, 1600, 930);
        _steps.push_back(waitFor(StateShipSelect));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
        _steps.push_back(waitFor(StateHorizontal));
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    }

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
    const fs::path scenery = fs::path("/tmp/h_scenery.png");
    const fs::path pause = fs::path("/tmp/h_pause.png");
    const fs::path over = fs::path("/tmp/h_over.png");

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, false);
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
    click(steps, 400, 760);
    steps.push_back(act([&] {
        checks["play again"] = horizontalGetSubState() == HorizontalPlay && horizontalPlayerCount() == 1 &&
                               getHorizontalLives() == 3 && loadedFrames() == 820 && deathVideoGetState() == 1;
    }));
    steps.push_back(idle());
    // The boss is down: its video alone, then progress and the third level.
    steps.push_back(act([] { setBossDefeated(1); }));
    steps.push_back(act([&] {
        checks["video gate"] = bossVideoPlayingFlag() != 0 && isBossDefeated() == 0;
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.1f);
    }));
    steps.push_back(waitFor(StateZc));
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
                             "death video", "play again", "video gate"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(landedGround, 0.0f);
    ASSERT_GE(indicesSeen.size(), 2u);
    EXPECT_NE(std::count(indicesSeen.begin(), indicesSeen.end(), indicesSeen.front()), static_cast<long>(indicesSeen.size()))
        << "the slot past the view picks new pictures";
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(g_zcInits, 1);
    EXPECT_EQ(loadedFrames(), 0) << "the exit frees the frame sets";

    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(scenery.string()));
    EXPECT_GT(distinctSamples(picture), 50);
    // The road along the bottom, opaque.
    EXPECT_EQ(pixelAt(picture, 960, 1000).a, 255);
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
    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, true);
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
    }));

    const std::string console = runScript(steps, 1500);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"arcade", "no video", "goes on", "death video", "death video armed", "sets freed", "ships freed"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(g_zcInits, 0);
}

TEST_F(HorizontalLevelRun, OneKeyboardShipFliesFiresScrapesIsHitDiesAndPlaysAgain)
{
    writeProgress(6);
    std::vector<std::tuple<int, int, int>> rumble;
    rumbleSetBackend([&](int _pad, std::uint16_t _left, std::uint16_t _right) { rumble.emplace_back(_pad, _left, _right); });
    std::map<std::string, bool> checks;
    float startX = 0.0f;
    int bombsBefore = 0;
    int energyBefore = 0;
    auto full = [](const HorizontalPlayer* _ship) { return _ship->energy == (_ship->shipType == 0 ? 6 : 3); };
    const fs::path flying = file("flying.png");
    float shotX = 0.0f, shotY = 0.0f, shipX = 0.0f, shipY = 0.0f;
    auto ship = [] { return horizontalPlayersFirst(); };

    std::vector<Step> steps;
    skipIntro(steps);
    enterLevel(steps, false);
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
    steps.push_back(act([&] {
        ShotNode* shot = horizontal::playerShotsFirst();
        checks["shots"] = shot != nullptr && shot->sprite != nullptr;
        if (shot != nullptr) {
            shotX = shot->x;
            shotY = shot->y;
        }
        shipX = ship()->x;
        shipY = ship()->y;
        m_game->requestScreenshot(flying.string(), 1920, 1080);
    }));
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
    rumbleSetBackend(nullptr);
    EXPECT_EQ(missingLines(console), "");
    for (const char* name : {"one ship", "right", "tilt", "shots", "bomb", "sparks", "hit", "respawn", "game over", "again"})
        EXPECT_TRUE(checks[name]) << name;
    EXPECT_EQ(horizontalPlayerCount(), 0);
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile(flying.string()));
    // The blue ship at its place; the newest bolt one step (32 px) on in the pictured frame.
    auto around = [&picture](float _x, float _y, int _reach, const std::function<int(sf::Color)>& _score) {
        int best = -1000;
        for (int dx = -_reach; dx <= _reach; ++dx)
            for (int dy = -_reach; dy <= _reach; ++dy)
                best = std::max(best, _score(picture.getPixel(static_cast<unsigned>(_x + static_cast<float>(dx)),
                                                              static_cast<unsigned>(_y + static_cast<float>(dy)))));
        return best;
    };
    EXPECT_GT(around(shipX, shipY, 4, [](sf::Color _c) { return _c.b - _c.r; }), 30) << "blue hull";
    EXPECT_GT(around(shotX + 32.0f, shotY, 24, [](sf::Color _c) { return _c.r + _c.g + _c.b; }), 400) << "bright bolt";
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
    enterLevel(steps, false);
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
    enterLevel(steps, false);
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

} // namespace
