// The horizontal level's story from the lobby on the generated data, its
// screens a short developer set of the test's own: a wave, the mini-boss and
// the boss, fought with injected keys and pad, then the boss video and the
// hand-over to the third level.
#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/boss.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelstream.h"
#include "horizontal/miniboss.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/wasps.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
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

// A placed object in level pixels (multiples of 5: the canvas keeps them).
struct Placed {
    std::uint16_t type;
    int x;
    int y;
};

std::string screenBytes(const std::vector<Placed>& _screen)
{
    std::vector<EditorObject> objects;
    for (const Placed& p : _screen)
        objects.push_back(EditorObject{p.type, 192 + p.x * 4 / 5, 54 + p.y * 4 / 5, nullptr, 1, 0, 0, 0, nullptr});
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
        objects[i].next = &objects[i + 1];
    return levelScreenBytes(objects.empty() ? nullptr : &objects[0]);
}

// The story's three screens: two bombardiers in the ships' lanes, the
// mini-boss, the boss (it comes in 3840 left of its mark: at x -420).
const std::vector<std::vector<Placed>> kScreens = {
    {{11, 100, 420}, {11, 100, 620}},
    {{15, 100, 500}},
    {{12, 1500, 500}},
};
constexpr float kBossX = 1500.0f + 1920.0f - 3840.0f;
constexpr float kBossY = 500.0f;

std::vector<HorizontalEnemy*> nodesWith(HorizontalEnemy* (*_update)(HorizontalEnemy*))
{
    std::vector<HorizontalEnemy*> nodes;
    for (HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        if (node->update == _update)
            nodes.push_back(node);
    return nodes;
}

HorizontalEnemy* firstWith(HorizontalEnemy* (*_update)(HorizontalEnemy*))
{
    const std::vector<HorizontalEnemy*> nodes = nodesWith(_update);
    return nodes.empty() ? nullptr : nodes.front();
}

HorizontalPlayer* shipNumbered(int _number)
{
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next)
        if (ship->playerNumber == _number)
            return ship;
    return nullptr;
}

// Hits and enemy fire cost the ships nothing while they blink.
void keepBlinking()
{
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next)
        ship->blinkTimer = 1000.0f;
}

// Samples of a rectangle whose colour passes the test.
int samplesWhere(const sf::Image& _picture, int _left, int _top, int _right, int _bottom,
                 const std::function<bool(sf::Color)>& _test)
{
    int count = 0;
    for (int x = std::max(_left, 0); x < std::min(_right, 1920); x += 4)
        for (int y = std::max(_top, 0); y < std::min(_bottom, 1080); y += 4)
            count += _test(_picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1 : 0;
    return count;
}

class HorizontalStoryRun : public GameRunTest {
protected:
    void SetUp() override
    {
        // Each start loads hundreds of textures while the loading screen
        // renders: one rendering thread keeps the shared machine responsive.
        setenv("LP_NUM_THREADS", "1", 0);
        GameRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setPrivatePaths({"data/savedevstory"});
        for (const fs::directory_entry& entry : fs::directory_iterator(file("data/savedevstory")))
            fs::remove(entry.path());
        for (std::size_t n = 0; n < kScreens.size(); ++n)
            writeFile("data/savedevstory/modeStorydev_" + std::to_string(n), screenBytes(kScreens[n]));
        writeFile("data/savedevstory/Nombre_de_save", levelCounterBytes(static_cast<std::int32_t>(kScreens.size())));
        writeProgress(6);
        setGameMode(0xFF);
        setSelectedLevel(0);
        setPlayerCount(0);
        setOptionsOverlayOpen(false);
        deathVideoSetState(1);
        setStreamLifeGiven(0);
        g_zcInits = 0;
        // The third level is not loaded: its init only counts.
        stateTableSet(StateZc, StateHandlers{recordZcInit, emptyUpdate, emptyExit});
        m_shots = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        fs::create_directories(m_shots);
    }
    void TearDown() override
    {
        rumbleSetBackend(nullptr);
        setOptionsOverlayOpen(false);
        playersHorizontalClear();
        playerSlotsClear();
        setPlayerCount(0);
        setGameMode(0xFF);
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

    fs::path shotPath(const std::string& _name) const { return m_shots / ("horizontal_story_" + _name + ".png"); }
    Step keep(const std::string& _name) { return shot(shotPath(_name)); }
    sf::Image picture(const std::string& _name) const
    {
        sf::Image image;
        EXPECT_TRUE(image.loadFromFile(shotPath(_name).string())) << _name;
        return image;
    }

    static void frameStep(float _seconds) { velko::SFMLManager::getInstance()->setFixedFrameStep(_seconds); }

    // Main menu, lobby in story mode (two players when asked, player 2 on
    // pad 0), the horizontal level chosen, the ships confirmed; the
    // countdown runs on a coarser clock.
    static void enterLevel(std::vector<Step>& _steps, bool _coop)
    {
        skipIntro(_steps);
        if (_coop)
            _steps.push_back(act([] { padConnect(); }));
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(idle());
        if (_coop) {
            _steps.push_back(act([] { lobbySetFocus(LobbyGroupPlayers); }));
            press(_steps, sf::Keyboard::Return);
        }
        _steps.push_back(act([] { setSelectedLevel(1); }));
        click(_steps, 1600, 930);
        _steps.push_back(waitFor(StateShipSelect));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        if (_coop)
            padButton(_steps, 0);
        _steps.push_back(act([] { frameStep(0.25f); }));
        _steps.push_back(waitFor(StateHorizontal));
        _steps.push_back(act([] { frameStep(kFrameStep); }));
    }

    // The stream's distance moved on to the next screen's read; the read
    // itself is the stream's own step.
    static Step nextScreen()
    {
        return act([] { setStreamDistance(1912); });
    }

    // A step that runs until its condition holds, the ships kept blinking.
    static Step until(std::function<bool()> _condition)
    {
        return [_condition] {
            keepBlinking();
            return _condition();
        };
    }

    // Whether the level's lists are all empty (after its exit).
    static bool listsEmpty()
    {
        return enemyListFirst() == nullptr && enemyDrawList() == nullptr && enemyBackDrawList() == nullptr &&
               enemyGroupsFirst() == nullptr && fxFirst() == nullptr && horizontal::playerShotsFirst() == nullptr &&
               horizontal::enemyShotsFirst() == nullptr && horizontal::playerGunsFirst() == nullptr &&
               horizontal::enemyGunsFirst() == nullptr;
    }

    fs::path m_shots;
};

TEST_F(HorizontalStoryRun, CoopStoryShootsTheWaveKillsBothBossesWatchesTheVideoAndHandsOver)
{
    std::map<std::string, float> seen;
    std::vector<float> miniBossCounts;
    std::vector<float> distances;
    int videoShots = 0;
    auto one = [] { return shipNumbered(1); };
    auto two = [] { return shipNumbered(2); };

    std::vector<Step> s;
    enterLevel(s, true);
    s.push_back(act([&] {
        seen["story"] = getGameMode() == 0 ? 1.0f : 0.0f;
        seen["ships"] = static_cast<float>(horizontalPlayerCount());
        seen["two on pad 0"] = two() != nullptr && two()->pad == 0 ? 1.0f : 0.0f;
        // Both fire from here on: Space for player 1, pad 0's trigger for player 2.
        injectKey(sf::Keyboard::Space);
        padAxis(100.0f, sf::Joystick::R);
    }));
    s.push_back(nextScreen());

    // The wave: the two bombardiers in view, shot down by the ships.
    s.push_back(until([] {
        const std::vector<HorizontalEnemy*> wave = nodesWith(bombardierUpdate);
        return wave.size() == 2 && wave[0]->state == 1 && wave[1]->state == 1;
    }));
    s.push_back(act([&] {
        seen["wave screen"] = static_cast<float>(getStreamScreen());
        const std::vector<HorizontalEnemy*> wave = nodesWith(bombardierUpdate);
        seen["wave x"] = wave[0]->x;
        seen["wave y0"] = wave[0]->y;
        seen["wave y1"] = wave[1]->y;
    }));
    s.push_back(keep("wave"));
    s.push_back(until([] {
        for (const HorizontalEnemy* bombardier : nodesWith(bombardierUpdate))
            if (bombardier->state < 3)
                return false;
        return true;
    }));
    s.push_back(act([&] {
        seen["score 1 after wave"] = static_cast<float>(one()->score);
        seen["score 2 after wave"] = static_cast<float>(two()->score);
    }));

    // The mini-boss: it arrives, holds the stream and is shot down low.
    s.push_back(nextScreen());
    s.push_back(until([] { return firstWith(horizontal::miniBossUpdate) != nullptr; }));
    s.push_back(act([&] {
        seen["mini-boss screen"] = static_cast<float>(getStreamScreen());
        seen["mini-boss count"] = static_cast<float>(getStreamMiniBossCount());
    }));
    s.push_back(until([] { return firstWith(horizontal::miniBossUpdate)->state == 5; }));
    s.push_back(act([&] {
        HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        seen["mini-boss x"] = body->x;
        seen["mini-boss y"] = body->y;
        seen["distance held"] = static_cast<float>(getStreamDistance());
        // Weakened once it has come: the plate falls, the fight stays short.
        body->health = 100.0f;
        injectKey(sf::Keyboard::Down);
        padAxis(100.0f, sf::Joystick::Y);
    }));
    s.push_back(keep("miniboss"));
    // Both ships down to the mini-boss's height.
    s.push_back(until([] {
        if (shipNumbered(1)->y >= 780.0f)
            injectKey(sf::Keyboard::Down, false);
        if (shipNumbered(2)->y >= 780.0f)
            padAxis(0.0f, sf::Joystick::Y);
        return shipNumbered(1)->y >= 780.0f && shipNumbered(2)->y >= 780.0f;
    }));
    s.push_back(act([] {
        injectKey(sf::Keyboard::Down, false);
        padAxis(0.0f, sf::Joystick::Y);
    }));
    // The frame of the kill, then the next two: the count released by the
    // first update after the kill, the stream scrolling again in the next
    // frame, while the death plays.
    const auto noteKill = [&] {
        const HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        miniBossCounts.push_back(body != nullptr && body->state == 3 ? static_cast<float>(getStreamMiniBossCount())
                                                                     : -1.0f);
        distances.push_back(static_cast<float>(getStreamDistance()));
        keepBlinking();
    };
    s.push_back(until([noteKill] {
        // States 3 dead, 4 going (5 and 1 walk).
        const HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        const bool killed = body == nullptr || body->state == 3 || body->state == 4;
        if (killed)
            noteKill();
        return killed;
    }));
    for (int i = 0; i < 2; ++i)
        s.push_back(act(noteKill));
    s.push_back(act([&] {
        seen["score 1 after mini-boss"] = static_cast<float>(one()->score);
        seen["score 2 after mini-boss"] = static_cast<float>(two()->score);
        seen["called in"] = static_cast<float>(nodesWith(bombardierUpdate).size());
    }));

    // The boss: streamed in left of the view, weakened, then shot and
    // bombed as it charges the ships.
    s.push_back(nextScreen());
    s.push_back(until([] { return firstWith(horizontal::bossUpdate) != nullptr; }));
    s.push_back(act([&] {
        HorizontalEnemy* body = firstWith(horizontal::bossUpdate);
        seen["bosses"] = static_cast<float>(nodesWith(horizontal::bossUpdate).size());
        seen["boss x"] = body->x;
        seen["boss y"] = body->y;
        seen["boss count"] = static_cast<float>(getStreamBossCount());
        seen["boss screen"] = static_cast<float>(getStreamScreen());
        body->health = 150.0f;
        keepBlinking();
    }));
    s.push_back(until([] {
        const HorizontalEnemy* body = firstWith(horizontal::bossUpdate);
        return static_cast<int>(body->aux[0]) == horizontal::BossCharge && body->x > -250.0f;
    }));
    s.push_back(act([&] {
        seen["bombs 1"] = static_cast<float>(one()->bombs);
        seen["bombs 2"] = static_cast<float>(two()->bombs);
        seen["boss health at bombs"] = firstWith(horizontal::bossUpdate)->health;
        injectKey(sf::Keyboard::J);
        inject(inputevents::padButton(0, 2, true));
        keepBlinking();
    }));
    s.push_back(act([&] {
        injectKey(sf::Keyboard::J, false);
        inject(inputevents::padButton(0, 2, false));
        seen["bombs dropped"] = static_cast<float>(seen["bombs 1"] - one()->bombs + seen["bombs 2"] - two()->bombs);
        keepBlinking();
    }));
    s.push_back(keep("boss"));
    s.push_back(until([] {
        const HorizontalEnemy* body = firstWith(horizontal::bossUpdate);
        return body == nullptr || body->state >= 3;
    }));
    s.push_back(act([&] { seen["score 1 after boss"] = static_cast<float>(one()->score); }));
    s.push_back(until([] { return bossVideoPlayingFlag() == 1; }));
    s.push_back(act([&] {
        seen["boss count after"] = static_cast<float>(getStreamBossCount());
        seen["boss nodes after"] = static_cast<float>(nodesWith(horizontal::bossUpdate).size());
        injectKey(sf::Keyboard::Space, false);
        padAxis(-100.0f, sf::Joystick::R);
    }));
    // Small pictures of the video's frames until the hand-over.
    s.push_back([this, &videoShots, frames = 0]() mutable {
        if (bossVideoPlayingFlag() == 1 && ++frames % 4 == 0 && videoShots < 40)
            m_game->requestScreenshot(shotPath("video" + std::to_string(videoShots++)).string(), 480, 270);
        return getState() == StateZc;
    });
    s.push_back(act([&] {
        seen["lists empty"] = listsEmpty() ? 1.0f : 0.0f;
        seen["zc inits"] = static_cast<float>(g_zcInits);
    }));

    const std::string console = runScript(s, 6000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["story"], 1.0f);
    EXPECT_EQ(seen["ships"], 2.0f);
    EXPECT_EQ(seen["two on pad 0"], 1.0f);
    // The wave, read from the first screen, flew into the ships' lanes.
    EXPECT_EQ(seen["wave screen"], 2.0f);
    EXPECT_LT(seen["wave x"], 1520.0f);
    EXPECT_EQ(seen["wave y0"] + seen["wave y1"], 420.0f + 620.0f);
    // 50 a bombardier: each ship shot its own down.
    EXPECT_GE(seen["score 1 after wave"], 50.0f);
    EXPECT_GE(seen["score 2 after wave"], 50.0f);
    // The mini-boss on the ground at its mark, holding the stream.
    EXPECT_EQ(seen["mini-boss screen"], 3.0f);
    EXPECT_EQ(seen["mini-boss count"], 1.0f);
    EXPECT_LE(seen["mini-boss x"], 960.0f);
    EXPECT_EQ(seen["mini-boss y"], 812.5f);
    ASSERT_EQ(miniBossCounts.size(), 3u);
    EXPECT_EQ(miniBossCounts[0], 1.0f) << "the kill's frame";
    EXPECT_EQ(miniBossCounts[1], 0.0f) << "released on the next update, the death still playing";
    EXPECT_EQ(miniBossCounts[2], 0.0f);
    EXPECT_EQ(distances[1], seen["distance held"]) << "held through the fight";
    EXPECT_EQ(distances[2], distances[1] + 8.0f) << "the stream scrolls again";
    EXPECT_GE(seen["score 1 after mini-boss"] + seen["score 2 after mini-boss"],
              seen["score 1 after wave"] + seen["score 2 after wave"] + 100.0f);
    EXPECT_GE(seen["called in"], 1.0f) << "the plate fell: a bombardier called in";
    // One boss, brought in by the stream left of the view.
    EXPECT_EQ(seen["bosses"], 1.0f);
    EXPECT_NEAR(seen["boss x"], kBossX, 2.0f);
    EXPECT_NEAR(seen["boss y"], kBossY, 2.0f);
    EXPECT_EQ(seen["boss count"], 1.0f);
    EXPECT_EQ(seen["boss screen"], 4.0f);
    EXPECT_GT(seen["boss health at bombs"], 0.0f);
    EXPECT_EQ(seen["bombs dropped"], 2.0f);
    EXPECT_EQ(seen["boss count after"], 0.0f);
    EXPECT_EQ(seen["boss nodes after"], 0.0f);
    // The video, the progress and the third level.
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(seen["zc inits"], 1.0f);
    EXPECT_EQ(seen["lists empty"], 1.0f);

    const sf::Image wave = picture("wave");
    const sf::Image miniBoss = picture("miniboss");
    const sf::Image boss = picture("boss");
    EXPECT_GT(distinctSamples(wave), 50);
    EXPECT_GT(distinctSamples(miniBoss), 50);
    EXPECT_GT(distinctSamples(boss), 50);
    int lit = 0;
    for (int i = 0; i < videoShots; ++i) {
        sf::Image frame;
        if (!frame.loadFromFile(shotPath("video" + std::to_string(i)).string()))
            continue;
        lit += samplesWhere(frame, 0, 0, 480, 270, [](sf::Color _c) { return _c.r + _c.g + _c.b > 90; }) > 100 ? 1 : 0;
    }
    EXPECT_GT(lit, 0) << videoShots << " video pictures";
}

} // namespace
