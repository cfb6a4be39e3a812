// The vertical level as players reach it from the lobby, on the generated
// data: play, pause, game over, replay and the hand-over to the next level.
#include "frontend/gamemode.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/playerhorizontal.h"
#include "vertical/bossvertical.h"
#include "vertical/dialogvertical.h"
#include "vertical/hudvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/mapvertical.h"
#include "vertical/minibossvertical.h"
#include "frontend/rumble.h"
#include "vertical/playercombat.h"
#include "vertical/playervertical.h"
#include "vertical/powerups.h"
#include "vertical/shotsvertical.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"

#include "gamerunfixture.h"
#include "shownboxes.h"
#include "platform/time.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kHatY = 7;

struct PlayerPlace {
    float x;
    float y;
    bool operator==(const PlayerPlace&) const = default;
};

std::vector<PlayerPlace> playerPlaces()
{
    std::vector<PlayerPlace> places;
    for (const VerticalPlayer* p = verticalPlayersFirst(); p != nullptr; p = p->next)
        places.push_back({p->position.getX(), p->position.getY()});
    return places;
}

// A small picture of the boss video with its blast in it.
bool isLitVideoPicture(const sf::Image& _picture)
{
    int bright = 0;
    for (unsigned x = 0; x < _picture.getSize().x; x += 8)
        for (unsigned y = 0; y < _picture.getSize().y; y += 8) {
            const sf::Color c = _picture.getPixel(x, y);
            bright += c.r + c.g + c.b > 90 ? 1 : 0;
        }
    return bright > 100;
}

int musicStatus()
{
    return musicSlotGet(1) != nullptr ? static_cast<int>(musicSlotGet(1)->getStatus()) : -1;
}

// A state-7 stand-in that records its init.
int g_horizontalInits = 0;
void recordHorizontalInit()
{
    ++g_horizontalInits;
}

// State 7 becomes the stand-in, its inits counted from 0.
void recordHorizontalHandOver()
{
    stateTableSet(StateHorizontal, StateHandlers{recordHorizontalInit, [] { stateEndOfFrame(StateHorizontal); },
                                                 nullptr});
    g_horizontalInits = 0;
}

class VerticalLevelTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        setOptionsOverlayOpen(false);
        deathVideoSetState(1);
        keepScreenshots("vertical_");
    }

    void TearDown() override
    {
        setOptionsOverlayOpen(false);
        playersVerticalClear();
        playersHorizontalClear();
        playerSlotsClear();
        setPlayerCount(0);
        setGameMode(0xFF);
        GameRunTest::TearDown();
    }

    // From the intro to the level's first frame in story (or arcade) mode,
    // one player on the keyboard, or two with player 2 on pad 0. The images
    // the front end holds on the way are noted in _frontEnd when given.
    static void enterLevel(std::vector<Step>& _steps, int _players, bool _arcade = false,
                           std::vector<std::string>* _frontEnd = nullptr)
    {
        skipIntro(_steps);
        if (_frontEnd != nullptr) {
            _steps.push_back(noteImages(*_frontEnd));
            _steps.push_back(noteResident("resident_kb_front_end"));
        }
        _steps.push_back(act([] { moveMouse(1000, 1040); }));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        if (_arcade) {
            _steps.push_back(act([] { moveMouse(300, 150); }));
            _steps.push_back(idle());
            press(_steps, sf::Keyboard::Return);
        }
        if (_players == 2) {
            _steps.push_back(act([] { padConnect(0); }));
            _steps.push_back(act([] { moveMouse(900, 150); }));
            _steps.push_back(idle());
            press(_steps, sf::Keyboard::Return);
        }
        _steps.push_back(act([] { moveMouse(1664, 936); }));
        click(_steps, 1664, 936);
        _steps.push_back(waitFor(StateShipSelect));
        if (_frontEnd != nullptr)
            _steps.push_back(noteImages(*_frontEnd));
        _steps.push_back(act([] { moveMouse(1000, 100); }));
        // A coarse clock through the countdown.
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.25f); }));
        press(_steps, sf::Keyboard::Return);
        if (_players == 2)
            padButton(_steps, 0);
        _steps.push_back(waitFor(StateVertical));
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep); }));
    }

    static Step until(std::function<bool()> _condition) { return _condition; }

    // Whether the death video has played out. It decodes on its own thread
    // in real time: each frame that asks waits a little for it.
    static bool deathVideoPlayedOut()
    {
        platform::sleepMilliseconds(5);
        return deathVideoGetState() == 4;
    }

    // Player 1's ship takes a shot on its last life: the game over, once
    // its death video has played.
    static void loseLastLife(std::vector<Step>& _steps)
    {
        _steps.push_back(act([] {
            VerticalPlayer* player = verticalPlayerAt(0);
            setVerticalLives(1);
            player->invulnerable = 0.0f;
            player->energy = 0;
            enemyShotSpawn(player->position.getX(), player->position.getY() - 25.0f, 2, 0.0f);
        }));
        _steps.push_back(until([] { return verticalGetSubState() == VerticalGameOver; }));
        _steps.push_back(until(deathVideoPlayedOut));
    }

    // The vertical hat of pad 0 as the driver reports it; the game reads it
    // negated (so 100 here selects the previous entry).
    static Step hat(float _up) { return act([_up] { padAxis(_up, kHatY); }); }

    // Whether a pixel near (x, y) shows a light enemy's green body.
    static bool greenNear(const sf::Image& _image, int _x, int _y)
    {
        for (int dy = -12; dy <= 12; dy += 2)
            for (int dx = -12; dx <= 12; dx += 2) {
                const int x = _x + dx;
                const int y = _y + dy;
                if (x < 0 || y < 0 || x >= 1920 || y >= 1080)
                    continue;
                const sf::Color c = _image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                if (c.g > 120 && c.g > c.r + 50 && c.g > c.b + 30)
                    return true;
            }
        return false;
    }

    // Bright pixels on a grid of a rectangle.
    static int brightSamples(const sf::Image& _image, unsigned _left, unsigned _top, unsigned _right, unsigned _bottom)
    {
        int bright = 0;
        for (unsigned x = _left; x < _right; x += 7)
            for (unsigned y = _top; y < _bottom; y += 5) {
                const sf::Color c = _image.getPixel(x, y);
                bright += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        return bright;
    }

};

TEST_F(VerticalLevelTest, OnePlayerFliesIntoWavesPausesWithItsMenusAndQuits)
{
    std::map<std::string, float> seen;
    std::vector<std::pair<int, int>> lightEnemies;
    std::vector<int> selections;
    std::vector<int> musics;
    std::vector<std::string> frontEndImages;
    std::vector<std::string> imagesBack;

    std::vector<Step> s;
    enterLevel(s, 1, false, &frontEndImages);
    s.push_back(act([&] {
        seen["players"] = static_cast<float>(verticalPlayerCount());
        seen["tile"] = spriteGetPositionV(mapVerticalTile(0)).getY();
    }));
    s.push_back(act([&] { seen["tile step"] = spriteGetPositionV(mapVerticalTile(0)).getY() - seen["tile"]; }));
    // The story's first wave, brought from 2 s to 0.5 s; the enemies fire
    // (their first volleys brought nearer too).
    s.push_back(act([] { verticalTimelineShift(1.5f); }));
    s.push_back(until([] { return enemiesCount() > 0; }));
    s.push_back(act([&] {
        seen["first wave clock"] = verticalTimelineClock();
        for (VerticalEnemy* e = enemiesFirst(); e != nullptr; e = e->next)
            e->shotTimer = std::min(e->shotTimer, 0.4);
    }));
    s.push_back(until([] { return enemyShotsCount() > 0; }));
    s.push_back(act([&] {
        for (const VerticalEnemy* e = enemiesFirst(); e != nullptr; e = e->next)
            if ((e->flags & kEnemyHeavy) == 0 && !e->isDodger && e->y > 20 && e->y < 1060 && e->x > 20 && e->x < 1900)
                lightEnemies.emplace_back(static_cast<int>(e->x), static_cast<int>(e->y));
        m_game->requestScreenshot(shotPath("waves").string(), 1920, 1080);
    }));

    // Escape pauses: the clock and the music stop.
    press(s, sf::Keyboard::Escape);
    s.push_back(act([&] {
        seen["paused"] = verticalGetSubState();
        seen["pause clock"] = verticalTimelineClock();
        seen["enemy y"] = static_cast<float>(enemiesFirst()->y);
        musics.push_back(musicStatus());
    }));
    for (int i = 0; i < 20; ++i)
        s.push_back(idle());
    s.push_back(act([&] {
        seen["clock after pause"] = verticalTimelineClock();
        seen["enemy y after pause"] = static_cast<float>(enemiesFirst()->y);
    }));
    // The selection: the mouse over Options, then Left, Right and the hat.
    const auto selection = [&] { return act([&] { selections.push_back(verticalGetPauseSelection()); }); };
    s.push_back(act([] { moveMouse(900, 780); }));
    s.push_back(idle());
    s.push_back(selection());
    s.push_back(act([] { moveMouse(900, 300); }));
    press(s, sf::Keyboard::Left);
    s.push_back(selection());
    press(s, sf::Keyboard::Left);
    s.push_back(selection());
    press(s, sf::Keyboard::Right);
    s.push_back(selection());
    s.push_back(act([] { padConnect(0); }));
    s.push_back(hat(100.0f));
    s.push_back(selection());
    s.push_back(idle());
    s.push_back(selection());
    s.push_back(hat(0.0f));
    s.push_back(hat(-100.0f));
    s.push_back(selection());
    s.push_back(hat(0.0f));
    s.push_back(keep("pause"));
    // Return on Resume: play again, the music still paused.
    press(s, sf::Keyboard::Return);
    s.push_back(act([&] {
        seen["after return"] = verticalGetSubState();
        musics.push_back(musicStatus());
    }));
    // A click on Resume restarts it.
    press(s, sf::Keyboard::P);
    s.push_back(act([&] { seen["paused by P"] = verticalGetSubState(); }));
    click(s, 300, 780);
    s.push_back(act([&] {
        seen["after click"] = verticalGetSubState();
        musics.push_back(musicStatus());
    }));
    // Options over the pause: music down twice; resuming plays it at that volume.
    press(s, sf::Keyboard::Escape);
    click(s, 900, 780);
    s.push_back(until([] { return optionsScreen().phase == OptionsPhaseOpen; }));
    s.push_back(idle());
    for (int i = 0; i < 2; ++i) {
        s.push_back(act([] {
            const OptionsHitBox& box = optionsHitBox(OptionsBoxMusicMinus);
            injectClick(box.x + box.w / 2, box.y + box.h / 2);
        }));
        s.push_back(act([] {
            const OptionsHitBox& box = optionsHitBox(OptionsBoxMusicMinus);
            injectRelease(box.x + box.w / 2, box.y + box.h / 2);
        }));
    }
    s.push_back(act([&] { seen["volume under overlay"] = musicSlotGet(1)->getVolume(); }));
    s.push_back(act([] {
        const OptionsHitBox& box = optionsHitBox(OptionsBoxBack);
        injectClick(box.x + box.w / 2, box.y + box.h / 2);
    }));
    s.push_back(until([] { return !isOptionsOverlayOpen(); }));
    s.push_back(act([&] { seen["still paused"] = verticalGetSubState(); }));
    press(s, sf::Keyboard::Escape);
    s.push_back(act([&] {
        seen["volume at resume"] = musicSlotGet(1)->getVolume();
        musics.push_back(musicStatus());
    }));
    // Quit from the pause menu.
    press(s, sf::Keyboard::Escape);
    click(s, 1465, 780);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([&] {
        seen["leftover enemies"] = static_cast<float>(enemiesCount() + explosionsCount() + enemyShotsCount());
        seen["leftover players"] = static_cast<float>(verticalPlayerCount());
        seen["leftover events"] = static_cast<float>(verticalTimelineEvents().size());
        seen["leftover images"] = static_cast<float>((imageGet("pause_state").get() != nullptr) +
                                                     (imageGet("G1A_Boss").get() != nullptr) +
                                                     (imageGet("map1").get() != nullptr) +
                                                     (imageGet("nombrevie3").get() != nullptr));
        seen["leftover animations"] = static_cast<float>((animationGet("G1A_Leger") != nullptr) +
                                                         (animationGet("Loop_Gameover") != nullptr));
        seen["level music"] = static_cast<float>(musicStatus());
        imagesBack = heldImages();
    }));
    s.push_back(noteResident("resident_kb_after_level"));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 2500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos) << console;
    EXPECT_EQ(getGameRunning(), 0);

    EXPECT_EQ(seen["players"], 1.0f);
    // 300 px/s at 60 frames a second.
    EXPECT_EQ(seen["tile step"], 5.0f);
    EXPECT_GT(seen["first wave clock"], 0.5f);
    EXPECT_LT(seen["first wave clock"], 0.55f);
    EXPECT_EQ(seen["paused"], 1.0f);
    EXPECT_EQ(seen["clock after pause"], seen["pause clock"]);
    EXPECT_EQ(seen["enemy y after pause"], seen["enemy y"]);
    // Options hovered, Left twice (wrapping), Right, hat up (held: one step), hat down.
    EXPECT_EQ(selections, (std::vector<int>{1, 0, 2, 0, 2, 2, 0}));
    EXPECT_EQ(seen["after return"], 0.0f);
    EXPECT_EQ(seen["paused by P"], 1.0f);
    EXPECT_EQ(seen["after click"], 0.0f);
    EXPECT_EQ(seen["still paused"], 1.0f);
    EXPECT_EQ(musics, (std::vector<int>{sf::Music::Paused, sf::Music::Paused, sf::Music::Playing, sf::Music::Playing}));
    EXPECT_FLOAT_EQ(seen["volume at resume"], 80.0f);
    EXPECT_NE(seen["volume under overlay"], 80.0f);
    EXPECT_EQ(seen["leftover enemies"], 0.0f);
    EXPECT_EQ(seen["leftover players"], 0.0f);
    EXPECT_EQ(seen["leftover events"], 0.0f);
    EXPECT_EQ(seen["leftover images"], 0.0f);
    EXPECT_EQ(seen["leftover animations"], 0.0f);
    EXPECT_NE(seen["level music"], static_cast<float>(sf::Music::Playing));
    // Back at the menu, the level's images are all given back but the frames
    // of the two shield impacts, which stay loaded.
    ASSERT_FALSE(imagesBack.empty());
    std::erase_if(imagesBack, [](const std::string& _name) { return _name.starts_with("CollisionTirAlienShield"); });
    EXPECT_EQ(namesAdded(imagesBack, frontEndImages), "");

    // The waves: each light enemy on view shows its green body.
    const sf::Image waves = picture("waves");
    ASSERT_FALSE(lightEnemies.empty());
    for (const auto& [x, y] : lightEnemies)
        EXPECT_TRUE(greenNear(waves, x, y)) << x << ", " << y;
    // The pause menu with Resume lit (the mouse is away): Resume's face
    // differs from Options'.
    const sf::Image pause = picture("pause");
    EXPECT_GT(distinctSamples(pause), 10);
    EXPECT_NE(pause.getPixel(300, 781), pause.getPixel(820, 781));
    // The button row stands centred: along the row through the buttons'
    // middle, the outer rims of the row and the middle button's rims lie as
    // far left as right of the centre line.
    const auto rims = [&](unsigned _from, unsigned _to) {
        std::pair<int, int> ends{-1, -1};
        for (unsigned x = _from; x < _to; ++x) {
            const sf::Color c = pause.getPixel(x, 781);
            if (c.b > 150 && c.g > 120) {
                if (ends.first < 0)
                    ends.first = static_cast<int>(x);
                ends.second = static_cast<int>(x);
            }
        }
        return ends;
    };
    for (const auto& [from, to] : {std::pair<unsigned, unsigned>{60, 1860}, {700, 1220}}) {
        const auto [left, right] = rims(from, to);
        EXPECT_NEAR((left + right) / 2.0, 960.0, 3.0) << from << ".." << to << ": " << left << ".." << right;
    }
}

TEST_F(VerticalLevelTest, GameOverPlaysTheDeathVideoThenItsMenuReplaysAndLeaves)
{
    std::map<std::string, int> seen;
    std::vector<PlayerPlace> replayed;

    std::vector<Step> s;
    enterLevel(s, 1);
    s.push_back(until([] { return verticalTimelineClock() > 1.0f; }));
    s.push_back(act([] { verticalSetSubState(VerticalGameOver); }));
    s.push_back(until([] { return deathVideoGetState() == 2; }));
    s.push_back(idle());
    s.push_back(act([&] { seen["video frames"] = 0; }));
    s.push_back(until([&] {
        ++seen["video frames"];
        return deathVideoPlayedOut();
    }));
    // The title appears, then loops.
    s.push_back(until([] { return verticalGameOverSpritePlays("Gameover_Apparition"); }));
    s.push_back(until([] { return verticalGameOverSpritePlays("Loop_Gameover"); }));
    s.push_back(act([] { moveMouse(960, 100); }));
    s.push_back(idle());
    s.push_back(keep("gameover"));
    // Right then Left keep Replay; Return replays.
    press(s, sf::Keyboard::Right);
    s.push_back(act([&] { seen["right"] = verticalGetGameOverSelection(); }));
    press(s, sf::Keyboard::Left);
    press(s, sf::Keyboard::Return);
    s.push_back(act([&] {
        seen["replayed state"] = verticalGetSubState();
        seen["replayed lives"] = getVerticalLives();
        replayed = playerPlaces();
        seen["clock after replay"] = static_cast<int>(verticalTimelineClock() * 100.0f);
    }));
    // A second game over after a keyboard replay goes straight to the menu,
    // whose Main menu button leaves.
    s.push_back(act([] { verticalSetSubState(VerticalGameOver); }));
    s.push_back(idle());
    s.push_back(act([&] { seen["second video state"] = deathVideoGetState(); }));
    click(s, 1400, 770);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([&] { seen["video state after menu"] = deathVideoGetState(); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 6000);
    EXPECT_EQ(missingLines(console), "");
    // The generated death video lasts about 2 to 2.6 s.
    EXPECT_GT(seen["video frames"], 100);
    EXPECT_EQ(seen["right"], 1);
    EXPECT_EQ(seen["replayed state"], VerticalPlay);
    EXPECT_EQ(seen["replayed lives"], 3);
    EXPECT_EQ(replayed, (std::vector<PlayerPlace>{{960.0f, 824.0f}}));
    EXPECT_LT(seen["clock after replay"], 10);
    EXPECT_EQ(seen["second video state"], 4);
    EXPECT_EQ(seen["video state after menu"], 1);

    const sf::Image over = picture("gameover");
    // "GAME OVER" in white around the view's centre line, Replay lit.
    EXPECT_GT(brightSamples(over, 600, 370, 1320, 440), 20);
    EXPECT_NE(over.getPixel(325, 769), over.getPixel(1235, 770));
}

// Player 1 on the keyboard, player 2 on pad 0: both fly and fire, player 1
// bombs an enemy, a power-up is taken, shots hurt, a life is lost and the
// ship respawns flashing; the last life ends in the game-over menu, and pad
// A replays.
TEST_F(VerticalLevelTest, TwoPlayersFlyShootBombTakeHitsAndReachGameOver)
{
    std::map<std::string, float> seen;
    std::vector<int> rumbled;
    rumbleSetBackend([&rumbled](int _pad, std::uint16_t _left, std::uint16_t) {
        if (_left != 0)
            rumbled.push_back(_pad);
    });
    std::vector<PlayerPlace> replayed;
    const auto p = [](int _n) { return verticalPlayerAt(_n - 1); };

    std::vector<Step> s;
    enterLevel(s, 2);
    s.push_back(act([&] {
        seen["p1 x"] = p(1)->position.getX();
        seen["p2 x"] = p(2)->position.getX();
        injectKey(sf::Keyboard::Right);
        padAxis(100.0f, sf::Joystick::X);
    }));
    s.push_back(until([&] {
        return p(1)->position.getX() > seen["p1 x"] + 60.0f && p(2)->position.getX() > seen["p2 x"] + 60.0f;
    }));
    s.push_back(act([] {
        injectKey(sf::Keyboard::Right, false);
        padAxis(0.0f, sf::Joystick::X);
        injectKey(sf::Keyboard::Up);
    }));
    s.push_back(until([&] { return p(1)->moveFlags == 1; }));
    s.push_back(act([&] { seen["p1 propulsor"] = static_cast<float>(playerPropulsorIndex(p(1)->moveFlags)); }));
    // Fire: Space and the right trigger.
    s.push_back(act([] {
        injectKey(sf::Keyboard::Space);
        padAxis(100.0f, sf::Joystick::R);
    }));
    s.push_back(until([] {
        bool owners[2] = {false, false};
        for (const PlayerShot* shot = playerShotsFirst(); shot != nullptr; shot = shot->next)
            owners[shot->owner] = owners[shot->owner] || shot->state == 2;
        return owners[0] && owners[1];
    }));
    s.push_back(act([&] {
        injectKey(sf::Keyboard::Up, false);
        // An energy power-up in front of player 1 and a damaged player 2.
        powerUpSpawn(p(1)->position.getX(), p(1)->position.getY() - 160.0f, 1);
        p(1)->energy = 3;
        seen["shots"] = static_cast<float>(playerShotsCount());
        for (int n = 1; n <= 2; ++n) {
            seen["shot x" + std::to_string(n)] = p(n)->position.getX();
            seen["shot y" + std::to_string(n)] = p(n)->position.getY();
        }
    }));
    s.push_back(keep("combat"));
    // The score texts and the lives digit as this frame draws them.
    shownboxes::DrawNotes notes;
    shownboxes::Box plates[2], scores[2], digit;
    s.push_back(act([&] { notes.listen(); }));
    s.push_back(act([&] {
        notes.stop();
        for (int n = 1; n <= 2; ++n) {
            plates[n - 1] = shownboxes::pictureBox(*p(n)->hud->scoreBackground);
            scores[n - 1] = shownboxes::textBox(*playerScoreText(n));
        }
        const velko::Image* lives =
            dynamic_cast<velko::Image*>(imageGet(("nombrevie" + std::to_string(getVerticalLives())).c_str()).get());
        digit = notes.pictureBoxOf(lives);
    }));
    s.push_back(act([] {
        injectKey(sf::Keyboard::Space, false);
        padAxis(-100.0f, sf::Joystick::R);
    }));
    s.push_back(until([&] { return powerUpsCount() == 0; }));
    s.push_back(act([&] { seen["energy after power-up"] = static_cast<float>(p(1)->energy); }));
    // A wave; one heavy enemy brought over player 1, who bombs it.
    s.push_back(act([] { verticalTimelineShift(1.9f); }));
    s.push_back(until([] { return enemiesCount() > 0; }));
    s.push_back(act([&] {
        VerticalEnemy* e = enemiesFirst();
        e->x = p(1)->position.getX();
        e->y = p(1)->position.getY() - 160.0f;
        e->hp = 1;
        e->speed = 0;
        e->isDodger = false;
        e->movement = enemyMoveNone;
        seen["score before bomb"] = static_cast<float>(p(1)->score);
    }));
    press(s, sf::Keyboard::F);
    s.push_back(until([&] { return p(1)->score > static_cast<std::uint32_t>(seen["score before bomb"]); }));
    s.push_back(act([&] { seen["bombs"] = static_cast<float>(p(1)->bombs); }));
    // Enemy shots on player 2: its shield and energy fall, its pad rumbles;
    // from 0 the next one costs a life.
    s.push_back(act([&] {
        enemyShotSpawn(p(2)->position.getX(), p(2)->position.getY() - 25.0f, 2, 0.0f);
        seen["p2 energy"] = static_cast<float>(p(2)->energy);
    }));
    s.push_back(until([&] { return p(2)->energy < static_cast<std::int32_t>(seen["p2 energy"]); }));
    s.push_back(keep("shield"));
    s.push_back(act([&] {
        p(2)->energy = 0;
        seen["lives"] = static_cast<float>(getVerticalLives());
        enemyShotSpawn(p(2)->position.getX(), p(2)->position.getY() - 25.0f, 2, 0.0f);
    }));
    s.push_back(until([&] { return getVerticalLives() < static_cast<std::int32_t>(seen["lives"]); }));
    s.push_back(act([&] {
        seen["respawn flash"] = p(2)->flash != nullptr ? 1.0f : 0.0f;
        seen["invulnerable"] = p(2)->invulnerable;
    }));
    s.push_back(keep("respawn"));
    // The last life: game over, replay with pad A once the menu shows.
    loseLastLife(s);
    padButton(s, 0);
    s.push_back(act([&] {
        seen["replayed state"] = verticalGetSubState();
        seen["replayed lives"] = static_cast<float>(getVerticalLives());
        seen["replayed shots"] = static_cast<float>(playerShotsCount() + enemyShotsCount() + powerUpsCount());
        replayed = playerPlaces();
    }));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);
    click(s, 1465, 780);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 6000);
    rumbleSetBackend(nullptr);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos) << console;
    EXPECT_EQ(seen["p1 propulsor"], 1.0f);
    EXPECT_GE(seen["shots"], 2.0f);
    EXPECT_EQ(seen["energy after power-up"], 5.0f);
    EXPECT_EQ(seen["bombs"], 2.0f);
    EXPECT_EQ(seen["lives"], 5.0f);
    EXPECT_EQ(seen["respawn flash"], 1.0f);
    EXPECT_GT(seen["invulnerable"], 2.5f);
    EXPECT_FALSE(rumbled.empty());
    EXPECT_TRUE(std::all_of(rumbled.begin(), rumbled.end(), [](int _pad) { return _pad == 0; }));
    EXPECT_EQ(seen["replayed state"], static_cast<float>(VerticalPlay));
    EXPECT_EQ(seen["replayed lives"], 5.0f);
    EXPECT_EQ(seen["replayed shots"], 0.0f);
    EXPECT_EQ(replayed, (std::vector<PlayerPlace>{{480.0f, 824.0f}, {1440.0f, 824.0f}}));

    // The score plates in their players' colours at the bottom, around the
    // centre line.
    const sf::Image combat = picture("combat");
    EXPECT_GT(distinctSamples(combat), 10);
    const auto near = [](const sf::Image& _image, float _x, float _y, int _reach, auto _test) {
        for (int dy = -_reach; dy <= _reach; dy += 3)
            for (int dx = -_reach; dx <= _reach; dx += 3) {
                const int x = static_cast<int>(_x) + dx;
                const int y = static_cast<int>(_y) + dy;
                if (x >= 0 && y >= 0 && x < 1920 && y < 1080 &&
                    _test(_image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
                    return true;
            }
        return false;
    };
    const auto blue = [](sf::Color _c) { return _c.b > 60 && _c.b > _c.r + 30 && _c.b > _c.g + 10; };
    const auto red = [](sf::Color _c) { return _c.r > 60 && _c.r > _c.b + 30 && _c.r > _c.g + 30; };
    EXPECT_TRUE(near(combat, 960.0f - 110.0f, 1050.0f, 20, blue));
    EXPECT_TRUE(near(combat, 960.0f + 110.0f, 1050.0f, 20, red));
    // The ships in their players' colours, player 1 blue, player 2 red.
    EXPECT_TRUE(near(combat, seen["shot x1"], seen["shot y1"], 24, blue));
    EXPECT_TRUE(near(combat, seen["shot x2"], seen["shot y2"], 24, red));
    EXPECT_FALSE(near(combat, seen["shot x1"], seen["shot y1"], 24, red));
    const sf::Image shield = picture("shield");
    EXPECT_GT(distinctSamples(shield), 10);

    // Each score reads inside its plate, halfway down it; the lives digit
    // between the plates shows whole above the window's bottom edge.
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_TRUE(plates[n].holds(scores[n])) << scores[n] << " in " << plates[n];
        EXPECT_NEAR(scores[n].centreY(), plates[n].centreY(), 3.0f);
        EXPECT_TRUE(shownboxes::kWindow.holds(plates[n])) << plates[n];
    }
    EXPECT_TRUE(shownboxes::kWindow.holds(digit)) << digit;
    EXPECT_GT(digit.left, plates[0].right - 8.0f);
    EXPECT_LT(digit.right, plates[1].left + 8.0f);
}

TEST_F(VerticalLevelTest, TwoPlayersReplayWithPadAAndTheLevelEndHandsOver)
{
    std::map<std::string, int> seen;
    std::vector<PlayerPlace> replayed;
    recordHorizontalHandOver();

    std::vector<Step> s;
    enterLevel(s, 2);
    s.push_back(act([&] { seen["players"] = verticalPlayerCount(); }));
    s.push_back(act([] { verticalSetSubState(VerticalGameOver); }));
    s.push_back(until([] { return deathVideoGetState() == 2; }));
    // Return ends the video, but does not choose yet.
    press(s, sf::Keyboard::Return);
    s.push_back(until([] { return deathVideoGetState() == 4; }));
    s.push_back(act([&] { seen["state after skip"] = verticalGetSubState(); }));
    padButton(s, 0);
    s.push_back(act([&] {
        seen["replayed state"] = verticalGetSubState();
        seen["replayed lives"] = getVerticalLives();
        replayed = playerPlaces();
    }));
    s.push_back(idle());
    s.push_back(act([] { dispatchLevelEvent(253); }));
    s.push_back(waitFor(StateHorizontal));
    s.push_back(act([&] {
        seen["horizontal inits"] = g_horizontalInits;
        seen["horizontal players"] = horizontalPlayerCount();
        seen["horizontal lives"] = getHorizontalLives();
        seen["vertical players"] = verticalPlayerCount();
        seen["enemies"] = enemiesCount();
    }));

    const std::string console = runScript(s, 2500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["players"], 2);
    EXPECT_EQ(seen["state after skip"], VerticalGameOver);
    EXPECT_EQ(seen["replayed state"], VerticalPlay);
    EXPECT_EQ(seen["replayed lives"], 5);
    EXPECT_EQ(replayed, (std::vector<PlayerPlace>{{480.0f, 824.0f}, {1440.0f, 824.0f}}));
    // The progress file now holds the finished level's state.
    EXPECT_EQ(readFile("data/save/savegame.bla"), std::string("\x06\0\0\0", 4));
    EXPECT_EQ(seen["horizontal inits"], 1);
    EXPECT_EQ(seen["horizontal players"], 2);
    EXPECT_EQ(seen["horizontal lives"], 5);
    EXPECT_EQ(seen["vertical players"], 0);
    EXPECT_EQ(seen["enemies"], 0);
}

// Player ships stay in the fight: hits, contacts and the laser pass them by.
void shieldPlayers()
{
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        player->invulnerable = std::max(player->invulnerable, 0.5f);
}

// Moves the level clock on to just before the first unfired event of _code.
void clockTo(int _code)
{
    for (const TimelineEvent& event : verticalTimelineEvents())
        if (event.code == _code && event.fired == 0) {
            verticalTimelineShift(event.time - verticalTimelineClock() - 0.05f);
            return;
        }
}

// Takes the wave's pustules down through their records; the boss's own
// update then bursts them and ends the wave.
void weakenPustules()
{
    for (Pustule* pustule = bossPustulesFirst(); pustule != nullptr; pustule = pustule->next)
        pustule->hp = 0;
}

void frameStep(float _seconds)
{
    velko::SFMLManager::getInstance()->setFixedFrameStep(_seconds);
}

// A coarse clock where nothing needs the ships' fire.
constexpr float kCoarse = 0.1f;

class VerticalStoryTest : public VerticalLevelTest {
protected:
    // Distinct samples of a screenshot; 0 when it was not taken.
    int samplesOf(const std::string& _name) const
    {
        const sf::Image image = picture(_name);
        return image.getSize().x == 0 ? 0 : distinctSamples(image);
    }

    // Player 1 on the keyboard under the mini-boss's head.
    static void underHead(std::vector<Step>& _steps)
    {
        _steps.push_back(act([] {
            injectKey(verticalPlayerAt(0)->position.getX() < 955.0f ? sf::Keyboard::Right : sf::Keyboard::Left);
        }));
        _steps.push_back(until([] {
            shieldPlayers();
            return std::abs(verticalPlayerAt(0)->position.getX() - 955.0f) < 12.0f;
        }));
        _steps.push_back(act([] {
            injectKey(sf::Keyboard::Right, false);
            injectKey(sf::Keyboard::Left, false);
        }));
    }

    // The mini-boss from code 100 to the end of its outro; its head is shot
    // down by player 1's fire.
    void miniBoss(std::vector<Step>& _steps, std::map<std::string, float>& _seen, const std::string& _name)
    {
        _steps.push_back(act([] { clockTo(100); }));
        _steps.push_back(until([] { return miniBossGetState() == 1; }));
        _steps.push_back(act([&_seen] { _seen["held"] = verticalTimelineHeld() ? 1.0f : 0.0f; }));
        _steps.push_back(act([] { frameStep(kCoarse); }));
        _steps.push_back(until([] {
            shieldPlayers();
            return miniBossShadowStep() == 1 && spriteGetPositionV(miniBossShadow()).getY() > 300.0f;
        }));
        _steps.push_back(keep(_name + "_shadow"));
        _steps.push_back(until([] {
            shieldPlayers();
            return miniBossGetState() == 2 && miniBossRecord().behaviour == miniBossIdle;
        }));
        _steps.push_back(act([] { frameStep(kFrameStep); }));
        underHead(_steps);
        _steps.push_back(act([&_seen] {
            miniBossRecord().hp = 3;
            _seen["clock at fight"] = verticalTimelineClock();
        }));
        _steps.push_back(keep(_name + "_fight"));
        _steps.push_back(until([] {
            shieldPlayers();
            return miniBossGetState() == 1;
        }));
        _steps.push_back(act([&_seen] {
            _seen["held after"] = verticalTimelineHeld() ? 1.0f : 0.0f;
            _seen["mini-boss score"] = static_cast<float>(verticalPlayerAt(0)->score);
            _seen["loop"] = static_cast<float>(verticalTimelineArcadeLoop());
            _seen["clock at defeat"] = verticalTimelineClock();
            frameStep(kCoarse);
        }));
        _steps.push_back(until([] {
            shieldPlayers();
            return miniBossGetState() == 0;
        }));
        _steps.push_back(act([] { frameStep(kFrameStep); }));
    }
};

TEST_F(VerticalStoryTest, CoopStoryThroughWavesMiniBossBossAndVideoToTheHandOver)
{
    std::map<std::string, float> seen;
    std::vector<BossStep> phases;
    VideoPictures video;
    recordHorizontalHandOver();
    const auto p = [](int _n) { return verticalPlayerAt(_n - 1); };
    // The boss's phases as they come, while the ships are kept in the fight.
    const auto watch = [&phases](std::function<bool()> _condition) {
        return until([&phases, _condition] {
            shieldPlayers();
            if (bossIsActive() && (phases.empty() || phases.back() != bossRecord().step))
                phases.push_back(bossRecord().step);
            return _condition();
        });
    };

    std::vector<Step> s;
    enterLevel(s, 2);
    s.push_back(act([] {
        injectKey(sf::Keyboard::Space);
        padAxis(100.0f, sf::Joystick::R);
        verticalTimelineShift(1.5f);
    }));
    // The first wave; one enemy brought over player 1 is shot down.
    s.push_back(until([] { return enemiesCount() > 0; }));
    s.push_back(act([&] {
        VerticalEnemy* e = enemiesFirst();
        e->x = p(1)->position.getX();
        e->y = 300.0;
        e->speed = 0;
        e->isDodger = false;
        e->movement = enemyMoveNone;
    }));
    s.push_back(keep("story_waves"));
    s.push_back(until([&] { return p(1)->score > 0; }));
    s.push_back(act([&] { seen["wave score"] = static_cast<float>(p(1)->score); }));

    miniBoss(s, seen, "story_miniboss");

    // Waves again, then code 101.
    s.push_back(act([] { clockTo(101); }));
    s.push_back(watch([] { return bossIsActive(); }));
    s.push_back(act([&] {
        seen["waves before boss"] = static_cast<float>(enemiesCount());
        seen["score before boss"] = static_cast<float>(p(1)->score);
        frameStep(kCoarse);
    }));
    s.push_back(watch([] { return bossRecord().step == bossDescend; }));
    // The pages over the box, the warning banner bright.
    s.push_back(watch([] {
        return dialogVertical(3).active == 1 && !dialogBackgroundShown() &&
               spriteGetColor(dialogMarkerSprite()).a > 200;
    }));
    s.push_back(keep("story_dialogue"));
    // Each wave: its pustules weakened, the last one shot down.
    for (BossStep sway : {bossSway1, bossSway2}) {
        s.push_back(watch([sway] { return bossRecord().step == sway; }));
        s.push_back(watch([] { return addsCount() >= 32.0 && bossAddsFirst()->entering == false; }));
        s.push_back(keep(sway == bossSway1 ? "story_boss1" : "story_boss2"));
        s.push_back(act([] { weakenPustules(); }));
        s.push_back(watch([] { return bossRecord().step == bossReturn; }));
    }
    // Third wave: the coin of its sway until the laser fires.
    s.push_back(watch([] {
        Boss& boss = bossRecord();
        if (boss.step == bossSway3 && boss.timer > 0.5)
            boss.timer = 0.5;
        return bossLaserState() == 3;
    }));
    s.push_back(keep("story_laser"));
    s.push_back(watch([] { return bossRecord().step == bossDescend; }));
    s.push_back(watch([] { return bossRecord().step == bossSway3; }));
    s.push_back(keep("story_boss3"));
    s.push_back(act([] { weakenPustules(); }));
    s.push_back(watch([] { return bossRecord().step == bossDeathMove; }));
    // No empty frame while the video's first picture is decoded.
    std::vector<std::string> blank;
    s.push_back(blankFrames(&blank));
    s.push_back(watch([] { return bossVideoPlayingFlag() == 1; }));
    s.push_back(act([&] {
        seen["final score"] = static_cast<float>(p(1)->score);
        seen["p2 final score"] = static_cast<float>(p(2)->score);
        seen["lives"] = static_cast<float>(getVerticalLives());
    }));
    // Small pictures of the video's frames until it hands over.
    s.push_back(until([] { return bossVideoPlayingFlag() == 1 && !bossVideoAwaitsPicture(); }));
    s.push_back([n = 0]() mutable { return ++n > 3; });
    s.push_back(act([&] { seen["frames checked"] = static_cast<float>(m_framesChecked); }));
    s.push_back(blankFrames(nullptr));
    s.push_back(act([] { frameStep(kFrameStep); }));
    s.push_back(until([this, &video] {
        if (bossVideoPlayingFlag() == 1)
            videoFramePicture("story_video", isLitVideoPicture, video);
        return getState() == StateHorizontal;
    }));
    s.push_back(act([&] {
        seen["horizontal inits"] = static_cast<float>(g_horizontalInits);
        seen["horizontal players"] = static_cast<float>(horizontalPlayerCount());
        seen["horizontal lives"] = static_cast<float>(getHorizontalLives());
        seen["vertical players"] = static_cast<float>(verticalPlayerCount());
    }));

    const std::string console = runScript(s, 12000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    EXPECT_GT(seen["wave score"], 0.0f);
    EXPECT_EQ(seen["held"], 1.0f);
    EXPECT_EQ(seen["held after"], 0.0f);
    EXPECT_GE(seen["mini-boss score"], seen["wave score"] + 250.0f);
    // The hold stopped the clock through the fight.
    EXPECT_NEAR(seen["clock at defeat"], seen["clock at fight"], 0.1f);
    EXPECT_GT(seen["waves before boss"], 0.0f);
    const std::vector<BossStep> expected = {bossDive, bossDescend, bossSway1, bossReturn, bossDescend, bossSway2};
    ASSERT_GE(phases.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), phases.begin()));
    EXPECT_NE(std::find(phases.begin(), phases.end(), bossLaser), phases.end());
    EXPECT_EQ(phases.back(), bossDeathMove);
    // 100 a wave, 150 for the last, 100 at the death position; shots add theirs.
    EXPECT_GE(seen["final score"], seen["score before boss"] + 550.0f);
    EXPECT_GE(seen["p2 final score"], 550.0f);
    EXPECT_EQ(seen["horizontal inits"], 1.0f);
    EXPECT_EQ(seen["horizontal players"], 2.0f);
    EXPECT_EQ(seen["horizontal lives"], seen["lives"]);
    EXPECT_EQ(seen["vertical players"], 0.0f);
    EXPECT_EQ(readFile("data/save/savegame.bla"), std::string("\x06\0\0\0", 4));
    EXPECT_GT(seen["frames checked"], 4.0f);
    EXPECT_EQ(blank, std::vector<std::string>{});

    // The pictures: the shadow, the fight, the warning banner over the
    // dialogue box, each boss wave, the laser and the video.
    for (const char* name : {"story_waves", "story_miniboss_shadow", "story_miniboss_fight", "story_dialogue",
                             "story_boss1", "story_boss2", "story_laser", "story_boss3"})
        EXPECT_GT(samplesOf(name), 10) << name;
    // The video shows its blast in some of its frames.
    EXPECT_GT(video.lit, 0) << video.taken << " video pictures";
    const sf::Image dialogue = picture("story_dialogue");
    ASSERT_EQ(dialogue.getSize().x, 1920U);
    const auto amber = [](sf::Color _c) { return _c.r > 200 && _c.g > 140 && _c.b < 90; };
    int banner = 0;
    for (unsigned x = 680; x < 1240; x += 4)
        for (unsigned y = 280; y < 370; y += 4)
            banner += amber(dialogue.getPixel(x, y)) ? 1 : 0;
    EXPECT_GT(banner, 20);
    EXPECT_GT(brightSamples(dialogue, 700, 860, 1220, 1060), 5);
}

TEST_F(VerticalStoryTest, SoloArcadeMiniBossStartsTheNextLoopThenGameOverAndReplay)
{
    std::map<std::string, float> seen;
    // The vertical level is finished, so the arcade offers it.
    writeFile("data/save/savegame.bla", std::string("\x06\0\0\0", 4));
    std::vector<Step> s;
    enterLevel(s, 1, true);
    s.push_back(act([&] {
        seen["mode"] = static_cast<float>(getGameMode());
        injectKey(sf::Keyboard::Space);
        verticalTimelineShift(1.5f);
    }));
    s.push_back(until([] {
        shieldPlayers();
        return enemiesCount() > 0;
    }));
    s.push_back(keep("arcade_waves"));
    miniBoss(s, seen, "arcade_miniboss");
    // The next loop's first wave.
    s.push_back(until([] { return enemiesCount() > 0 && verticalTimelineEvents()[0].fired == 1; }));
    s.push_back(act([] { injectKey(sf::Keyboard::Space, false); }));
    loseLastLife(s);
    s.push_back(idle());
    s.push_back(keep("arcade_gameover"));
    s.push_back(act([] { padConnect(0); }));
    s.push_back(idle());
    padButton(s, 0);
    s.push_back(act([&] {
        seen["replayed state"] = verticalGetSubState();
        seen["replayed loop"] = static_cast<float>(verticalTimelineArcadeLoop());
        seen["replayed mini-boss"] = static_cast<float>(miniBossGetState());
    }));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);
    click(s, 1465, 780);
    s.push_back(waitFor(StateMainMenu));

    const std::string console = runScript(s, 6000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["mode"], 1.0f);
    EXPECT_EQ(seen["held"], 0.0f);
    EXPECT_EQ(seen["loop"], 1.0f);
    EXPECT_GE(seen["mini-boss score"], 250.0f);
    // The next loop's clock started again in the defeat's frame.
    EXPECT_LT(seen["clock at defeat"], 0.1f);
    EXPECT_EQ(seen["replayed state"], static_cast<float>(VerticalPlay));
    EXPECT_EQ(seen["replayed loop"], 0.0f);
    EXPECT_EQ(seen["replayed mini-boss"], 0.0f);
    for (const char* name : {"arcade_waves", "arcade_miniboss_shadow", "arcade_miniboss_fight", "arcade_gameover"})
        EXPECT_GT(samplesOf(name), 10) << name;
}

// The arcade from its fifth mini-boss on: from then on the loop's code 100
// comes while the last mini-boss's outro still plays; each mini-boss comes
// when that outro ends, and the loops go on.
class VerticalArcadeTest : public VerticalStoryTest {
protected:
    // Quarter-second frames through the intros and outros.
    static constexpr float kQuarter = 0.25f;

    void runToTheSeventhMiniBoss(int _players)
    {
        std::map<std::string, float> seen;
        // The vertical level is finished, so the arcade offers it.
        writeFile("data/save/savegame.bla", std::string("\x06\0\0\0", 4));
        std::vector<Step> s;
        enterLevel(s, _players, true);
        // Four mini-bosses' ends: the fifth loop.
        s.push_back(act([&] {
            seen["mode"] = static_cast<float>(getGameMode());
            for (int i = 0; i < 4; ++i)
                dispatchLevelEvent(127);
            seen["first loop"] = static_cast<float>(verticalTimelineArcadeLoop());
            clockTo(100);
        }));
        for (int n = 5; n <= 7; ++n) {
            const std::string name = "mini-boss " + std::to_string(n);
            // Its intro, from the first step.
            s.push_back(until([] {
                shieldPlayers();
                return miniBossGetState() == 1 && miniBossShadowStep() == 1;
            }));
            s.push_back(act([&seen, name] {
                seen[name + " loop"] = static_cast<float>(verticalTimelineArcadeLoop());
                seen[name + " clock"] = verticalTimelineClock();
                frameStep(kQuarter);
            }));
            if (n == 7)
                break;
            s.push_back(until([] {
                shieldPlayers();
                return miniBossGetState() == 2;
            }));
            // Its head gives in; the defeat starts the next loop.
            s.push_back(act([] { miniBossRecord().hp = 0; }));
            s.push_back(until([] {
                shieldPlayers();
                return miniBossShadowStep() == 6;
            }));
            // The next loop's code 100 comes during the outro.
            s.push_back(until([&seen, name] {
                shieldPlayers();
                for (const TimelineEvent& event : verticalTimelineEvents())
                    if (event.code == 100 && event.fired == 1) {
                        seen[name + " next time"] = event.time;
                        seen[name + " next step"] = static_cast<float>(miniBossShadowStep());
                        return true;
                    }
                return false;
            }));
        }
        s.push_back(act([] { frameStep(kFrameStep); }));

        const std::string console = runScript(s, 4000);
        EXPECT_EQ(missingLines(console), "");
        EXPECT_EQ(seen["mode"], 1.0f);
        EXPECT_EQ(seen["first loop"], 4.0f);
        EXPECT_EQ(seen["mini-boss 5 loop"], 4.0f);
        // The loops after the fifth are all the sixth.
        EXPECT_EQ(seen["mini-boss 6 loop"], 5.0f);
        EXPECT_EQ(seen["mini-boss 7 loop"], 5.0f);
        // Loop 5's code 100: 8 + 10 b + 5 c seconds, b = -1, c = 1 (solo) or 2.
        const float code100 = _players == 1 ? 3.0f : 8.0f;
        for (const char* n : {"5", "6"}) {
            const std::string name = std::string("mini-boss ") + n;
            EXPECT_EQ(seen[name + " next time"], code100) << name;
            EXPECT_GE(seen[name + " next step"], 6.0f) << name;
        }
        // The next comes once the outro is over, after its code.
        for (const char* n : {"6", "7"}) {
            const std::string name = std::string("mini-boss ") + n;
            EXPECT_GT(seen[name + " clock"], code100 + 1.0f) << name;
        }
    }
};

TEST_F(VerticalArcadeTest, OnePlayerMeetsAMiniBossInEveryLoopAfterTheFifth)
{
    runToTheSeventhMiniBoss(1);
}

TEST_F(VerticalArcadeTest, TwoPlayersMeetAMiniBossInEveryLoopAfterTheFifth)
{
    runToTheSeventhMiniBoss(2);
}

} // namespace

namespace {

// Every frame from the main menu into the level, and from the last life
// lost through the death video, shows something: the frame in which the
// level's loading ends, and those before the video (decoded on its own
// thread) has its first picture, show what was on screen before.
TEST_F(VerticalLevelTest, NoFrameIsEmptyIntoTheLevelNorBeforeTheDeathVideo)
{
    std::vector<std::string> blank;
    int intoLevel = 0;
    std::vector<Step> s;
    enterLevel(s, 1);
    // After the intro's skip, at the main menu.
    s.insert(s.begin() + 3, blankFrames(&blank));
    s.push_back(act([&] { intoLevel = m_framesChecked; }));
    s.push_back(until([] { return verticalTimelineClock() > 1.0f; }));
    loseLastLife(s);
    s.push_back(blankFrames(nullptr));
    runScript(s, 3000);
    EXPECT_GT(intoLevel, 10);
    // The generated death video lasts about 2 s.
    EXPECT_GT(m_framesChecked - intoLevel, 120);
    EXPECT_EQ(blank, std::vector<std::string>{});
}

} // namespace
