// The horizontal level's story from the lobby on the generated data, its
// screens a short developer set of the test's own: a wave, the mini-boss and
// the boss, fought with injected keys and pad under the dialogue window,
// then the boss video and the hand-over to the third level.
#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "frontend/playerslots.h"
#include "frontend/rumble.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"
#include "horizontal/boss.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/horizontallevel.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelstream.h"
#include "horizontal/miniboss.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/wasps.h"

#include "horizontalrunfixture.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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

// Hits and enemy fire cost the ships nothing while they blink.
void keepBlinking()
{
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next)
        ship->blinkTimer = 1000.0f;
}

// States 3 (dying) and 4 (going) of every kind here; the others live.
bool downOrGone(const HorizontalEnemy* _enemy)
{
    return _enemy == nullptr || _enemy->state == 3 || _enemy->state == 4;
}

// Samples of a rectangle (held to the view) whose colour passes the test.
int samplesWhere(const sf::Image& _picture, float _left, float _top, float _right, float _bottom,
                 const std::function<bool(sf::Color)>& _test)
{
    const int width = static_cast<int>(_picture.getSize().x);
    const int height = static_cast<int>(_picture.getSize().y);
    int count = 0;
    for (int x = std::max(static_cast<int>(_left), 0); x < std::min(static_cast<int>(_right), width); x += 4)
        for (int y = std::max(static_cast<int>(_top), 0); y < std::min(static_cast<int>(_bottom), height); y += 4)
            count += _test(_picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1 : 0;
    return count;
}

// A small picture of the boss video with its blast in it.
bool isLitVideoPicture(const sf::Image& _picture)
{
    return samplesWhere(_picture, 0.0f, 0.0f, 480.0f, 270.0f,
                        [](sf::Color _c) { return _c.r + _c.g + _c.b > 90; }) > 100;
}

// The colours of the generated pictures: the cave is a dark, dull purple
// (red and blue alike, little green), the bombardiers vivid, the mini-boss
// green, the boss a red purple, the warning amber, a text's speaker badge
// gold.
bool greenish(sf::Color _c)
{
    return _c.g > _c.r + 8 && _c.g > _c.b + 8;
}
bool bossRed(sf::Color _c)
{
    return _c.r > 70 && _c.r > _c.b + 20 && _c.r > _c.g + 30;
}
bool vivid(sf::Color _c)
{
    const int most = std::max({_c.r, _c.g, _c.b});
    return most > 110 && most - std::min({_c.r, _c.g, _c.b}) > 60;
}
bool amber(sf::Color _c)
{
    return _c.r > 200 && _c.g > 140 && _c.b < 90;
}
bool gold(sf::Color _c)
{
    return _c.r > _c.b + 100;
}

// Where a pictured enemy stood.
struct Spot {
    float x = 0.0f;
    float y = 0.0f;
};

class HorizontalStoryRun : public HorizontalRunTest {
protected:
    void SetUp() override
    {
        setUpLevelRun();
        if (IsSkipped() || HasFatalFailure())
            return;
        setPrivatePaths({"data/savedevstory"});
        for (const fs::directory_entry& entry : fs::directory_iterator(file("data/savedevstory")))
            fs::remove(entry.path());
        for (std::size_t n = 0; n < kScreens.size(); ++n)
            writeFile("data/savedevstory/modeStorydev_" + std::to_string(n), screenBytes(kScreens[n]));
        writeFile("data/savedevstory/Nombre_de_save", levelCounterBytes(static_cast<std::int32_t>(kScreens.size())));
        writeProgress(6);
        deathVideoSetState(1);
        setStreamLifeGiven(0);
        for (std::int16_t& trigger : horizontalDialogTriggers)
            trigger = 0;
        keepScreenshots("horizontal_story_");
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

    // A screenshot of the frame the step follows, with what _note records of it.
    Step keep(const std::string& _name, std::function<void()> _note = [] {})
    {
        return act([this, _name, _note] {
            _note();
            m_game->requestScreenshot(shotPath(_name).string(), 1920, 1080);
        });
    }

    static void frameStep(float _seconds) { velko::SFMLManager::getInstance()->setFixedFrameStep(_seconds); }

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

    // The wave's two bombardiers in view under the story's first text.
    Step waveUnderText(const std::string& _name, std::map<std::string, float>& _seen, std::vector<Spot>& _wave)
    {
        return [this, _name, &_seen, &_wave] {
            keepBlinking();
            const std::vector<HorizontalEnemy*> wave = nodesWith(bombardierUpdate);
            if (wave.size() != 2 || wave[0]->state != 1 || wave[1]->state != 1 || !dialogHorizontalTextShown(1))
                return false;
            _seen["wave screen"] = static_cast<float>(getStreamScreen());
            for (const HorizontalEnemy* bombardier : wave)
                _wave.push_back({bombardier->x, bombardier->y});
            m_game->requestScreenshot(shotPath(_name).string(), 1920, 1080);
            return true;
        };
    }

    // The mini-boss read from the second screen, come to the middle.
    static void miniBossArrives(std::vector<Step>& _steps, std::map<std::string, float>& _seen)
    {
        _steps.push_back(nextScreen());
        _steps.push_back(until([] { return firstWith(horizontal::miniBossUpdate) != nullptr; }));
        _steps.push_back(act([&_seen] {
            _seen["mini-boss screen"] = static_cast<float>(getStreamScreen());
            _seen["mini-boss count"] = static_cast<float>(getStreamMiniBossCount());
            _seen["arriving"] = static_cast<float>(firstWith(horizontal::miniBossUpdate)->state);
        }));
        _steps.push_back(until([] { return firstWith(horizontal::miniBossUpdate)->state == 5; }));
        _steps.push_back(act([&_seen] {
            const HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
            _seen["mini-boss x"] = body->x;
            _seen["mini-boss y"] = body->y;
            _seen["distance held"] = static_cast<float>(getStreamDistance());
        }));
    }

    // Every frame's dialogue: the screen at which each text first showed,
    // and the warning's brightest drawn alpha.
    void watchDialogue(std::vector<Step>& _steps)
    {
        for (Step& step : _steps)
            step = [this, step] {
                for (int n = 1; n <= kDialogTextCount; ++n)
                    if (getState() == StateHorizontal && dialogHorizontalTextShown(n) && m_texts.count(n) == 0)
                        m_texts[n] = getStreamScreen();
                if (dialogHorizontalTextShown(5))
                    m_warningAlpha = std::max(m_warningAlpha, dialogHorizontal().warningAlpha & 0xFF);
                return step();
            };
    }

    // Whether the level's lists are all empty (after its exit).
    static bool listsEmpty()
    {
        return enemyListFirst() == nullptr && enemyDrawList() == nullptr && enemyBackDrawList() == nullptr &&
               enemyGroupsFirst() == nullptr && fxFirst() == nullptr && horizontal::playerShotsFirst() == nullptr &&
               horizontal::enemyShotsFirst() == nullptr && horizontal::playerGunsFirst() == nullptr &&
               horizontal::enemyGunsFirst() == nullptr && dialogHorizontal().window == nullptr &&
               dialogHorizontal().warning == nullptr;
    }

    std::map<int, int> m_texts;
    int m_warningAlpha = -1;
};

TEST_F(HorizontalStoryRun, CoopStoryShootsTheWaveKillsBothBossesWatchesTheVideoAndHandsOver)
{
    std::map<std::string, float> seen;
    std::vector<Spot> wave;
    Spot miniBoss, boss;
    std::vector<float> miniBossCounts;
    std::vector<float> distances;
    VideoPictures video;
    auto one = [] { return shipNumbered(1); };
    auto two = [] { return shipNumbered(2); };

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s, Entry::Coop);
    s.push_back(act([&] {
        seen["story"] = getGameMode() == 0 ? 1.0f : 0.0f;
        seen["ships"] = static_cast<float>(horizontalPlayerCount());
        seen["two on pad 0"] = two() != nullptr && two()->pad == 0 ? 1.0f : 0.0f;
        // Both fire from here on: Space for player 1, pad 0's trigger for player 2.
        injectKey(sf::Keyboard::Space);
        padAxis(100.0f, sf::Joystick::R);
    }));
    s.push_back(nextScreen());

    // The wave in the ships' lanes under d1, shot down.
    s.push_back(waveUnderText("coop_wave", seen, wave));
    s.push_back(until([] {
        for (const HorizontalEnemy* bombardier : nodesWith(bombardierUpdate))
            if (!downOrGone(bombardier))
                return false;
        return true;
    }));
    s.push_back(act([&] {
        seen["score 1 after wave"] = static_cast<float>(one()->score);
        seen["score 2 after wave"] = static_cast<float>(two()->score);
    }));

    // The mini-boss: it arrives, holds the stream, is weakened and shot
    // down low by both ships; its plate falls and a bombardier comes.
    miniBossArrives(s, seen);
    s.push_back(keep("coop_miniboss", [&] {
        HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        miniBoss = {body->x, body->y};
        body->health = 100.0f;
        injectKey(sf::Keyboard::Down);
        padAxis(100.0f, sf::Joystick::Y);
    }));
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
    s.push_back(until([&] {
        const HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        if (!downOrGone(body))
            return false;
        seen["mini-boss shot by"] = static_cast<float>(body != nullptr ? body->lastHitBy : -1);
        noteKill();
        return true;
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
    // Its warning, bright.
    s.push_back(until([] { return dialogHorizontalTextShown(5) && (dialogHorizontal().warningAlpha & 0xFF) > 200; }));
    s.push_back(keep("coop_warning"));
    s.push_back(until([] {
        const HorizontalEnemy* body = firstWith(horizontal::bossUpdate);
        return static_cast<int>(body->aux[0]) == horizontal::BossCharge && body->x > -250.0f;
    }));
    s.push_back(keep("coop_boss", [&] {
        const HorizontalEnemy* body = firstWith(horizontal::bossUpdate);
        boss = {body->x, body->y};
        seen["bombs 1"] = static_cast<float>(one()->bombs);
        seen["bombs 2"] = static_cast<float>(two()->bombs);
        seen["boss health at bombs"] = body->health;
        injectKey(sf::Keyboard::J);
        inject(inputevents::padButton(0, 2, true));
        keepBlinking();
    }));
    s.push_back(act([&] {
        injectKey(sf::Keyboard::J, false);
        inject(inputevents::padButton(0, 2, false));
        seen["bombs dropped"] = seen["bombs 1"] - static_cast<float>(one()->bombs) + seen["bombs 2"] -
                                static_cast<float>(two()->bombs);
        keepBlinking();
    }));
    s.push_back(until([] { return downOrGone(firstWith(horizontal::bossUpdate)); }));
    s.push_back(until([] { return bossVideoPlayingFlag() == 1; }));
    s.push_back(act([&] {
        seen["boss count after"] = static_cast<float>(getStreamBossCount());
        seen["boss nodes after"] = static_cast<float>(nodesWith(horizontal::bossUpdate).size());
        seen["death triggers"] = static_cast<float>(horizontalDialogTriggers[6] + horizontalDialogTriggers[7]);
        injectKey(sf::Keyboard::Space, false);
        padAxis(-100.0f, sf::Joystick::R);
    }));
    // Small pictures of the video's frames until the hand-over.
    s.push_back([this, &video] {
        if (bossVideoPlayingFlag() == 1)
            videoFramePicture("coop_video", isLitVideoPicture, video);
        return getState() == StateZc;
    });
    s.push_back(act([&] {
        seen["lists empty"] = listsEmpty() ? 1.0f : 0.0f;
        seen["zc inits"] = static_cast<float>(s_zcInits);
    }));
    watchDialogue(s);

    const std::string console = runScript(s, 6000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["story"], 1.0f);
    EXPECT_EQ(seen["ships"], 2.0f);
    EXPECT_EQ(seen["two on pad 0"], 1.0f);
    // The wave, read from the first screen, flew into the ships' lanes and
    // was shot down: 50 a bombardier, each ship its own.
    EXPECT_EQ(seen["wave screen"], 2.0f);
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(wave[0].y + wave[1].y, 420.0f + 620.0f);
    EXPECT_GE(seen["score 1 after wave"], 50.0f);
    EXPECT_GE(seen["score 2 after wave"], 50.0f);
    // The mini-boss on the ground at its mark, arriving, holding the stream
    // until the first update after its kill by a shot.
    EXPECT_EQ(seen["mini-boss screen"], 3.0f);
    EXPECT_EQ(seen["mini-boss count"], 1.0f);
    EXPECT_EQ(seen["arriving"], 0.0f);
    EXPECT_LE(seen["mini-boss x"], 960.0f);
    EXPECT_EQ(seen["mini-boss y"], 812.5f);
    EXPECT_GT(seen["mini-boss shot by"], 0.0f);
    EXPECT_EQ(miniBossCounts, (std::vector<float>{1.0f, 0.0f, 0.0f})) << "released on the first update after the kill";
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_EQ(distances[1], seen["distance held"]) << "held through the fight";
    EXPECT_EQ(distances[2], distances[1] + 8.0f) << "the stream scrolls again";
    EXPECT_GE(seen["score 1 after mini-boss"] + seen["score 2 after mini-boss"],
              seen["score 1 after wave"] + seen["score 2 after wave"] + 100.0f);
    EXPECT_GE(seen["called in"], 1.0f) << "the plate fell: a bombardier called in";
    // One boss, brought in by the stream left of the view, bombed in its
    // charge and killed: its count released, its pieces gone.
    EXPECT_EQ(seen["bosses"], 1.0f);
    EXPECT_NEAR(seen["boss x"], kBossX, 2.0f);
    EXPECT_NEAR(seen["boss y"], kBossY, 2.0f);
    EXPECT_EQ(seen["boss count"], 1.0f);
    EXPECT_EQ(seen["boss screen"], 4.0f);
    EXPECT_GT(seen["boss health at bombs"], 0.0f);
    EXPECT_EQ(seen["bombs dropped"], 2.0f);
    EXPECT_EQ(seen["boss count after"], 0.0f);
    EXPECT_EQ(seen["boss nodes after"], 0.0f);
    EXPECT_EQ(seen["death triggers"], 2.0f);
    // The story texts by screen, the mini-boss's text over its story text,
    // the boss's warning.
    const std::map<int, int> texts = {{1, 2}, {2, 3}, {10, 3}, {3, 4}, {5, 4}};
    for (const auto& [text, screen] : texts) {
        ASSERT_EQ(m_texts.count(text), 1u) << "d" << text;
        EXPECT_EQ(m_texts[text], screen) << "d" << text;
    }
    EXPECT_EQ(m_texts.count(4), 0u) << "no fourth screen";
    EXPECT_GT(m_warningAlpha, 200);
    // The video, the progress and the third level.
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(seen["zc inits"], 1.0f);
    EXPECT_EQ(seen["lists empty"], 1.0f);

    // The pictures: d1's badge over the bombardiers, the green mini-boss, the
    // amber warning, the red boss coming in from the left, the video.
    const sf::Image wavePicture = picture("coop_wave");
    EXPECT_GT(samplesWhere(wavePicture, 687.0f + 17.0f, 40.0f, 687.0f + 23.0f, 130.0f, gold), 5) << "the text's badge";
    for (const Spot& bombardier : wave)
        EXPECT_GT(samplesWhere(wavePicture, bombardier.x - 120.0f, bombardier.y - 60.0f, bombardier.x + 120.0f,
                               bombardier.y + 60.0f, vivid),
                  150)
            << bombardier.x << ',' << bombardier.y;
    EXPECT_GT(samplesWhere(picture("coop_miniboss"), miniBoss.x - 190.0f, miniBoss.y - 115.0f, miniBoss.x + 190.0f,
                           miniBoss.y + 115.0f, greenish),
              300);
    EXPECT_GT(samplesWhere(picture("coop_warning"), 675.0f, 275.0f, 1245.0f, 375.0f, amber), 100);
    EXPECT_GT(samplesWhere(picture("coop_boss"), boss.x - 450.0f, boss.y - 300.0f, boss.x + 450.0f, boss.y + 300.0f,
                           bossRed),
              2000);
    EXPECT_GT(video.lit, 0) << video.taken << " video pictures";
}

// One ship on the keyboard: the wave under its story text, the mini-boss's
// arrival over its own text, then the ship flies into it on its last life.
TEST_F(HorizontalStoryRun, SoloKeyboardMeetsTheMiniBossAndReachesGameOver)
{
    std::map<std::string, float> seen;
    std::vector<Spot> wave;
    auto ship = [] { return horizontalPlayersFirst(); };

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s, Entry::Story);
    s.push_back(act([&] {
        seen["ships"] = static_cast<float>(horizontalPlayerCount());
        seen["keyboard"] = ship()->keyboard;
    }));
    s.push_back(nextScreen());
    s.push_back(waveUnderText("solo_wave", seen, wave));
    miniBossArrives(s, seen);
    s.push_back(until([] { return dialogHorizontalTextShown(10); }));
    // The last life: no more blinking, down and into the mini-boss, on a
    // coarser clock (the level's longest frame) through the blinks of its hits.
    s.push_back(act([&] {
        frameStep(0.05f);
        setHorizontalLives(1);
        seen["energy"] = static_cast<float>(ship()->energy);
        ship()->blinkTimer = 0.0f;
        injectKey(sf::Keyboard::Down);
    }));
    s.push_back([ship, held = sf::Keyboard::Unknown]() mutable {
        if (horizontalGetSubState() == HorizontalGameOver) {
            if (held != sf::Keyboard::Unknown)
                injectKey(held, false);
            injectKey(sf::Keyboard::Down, false);
            frameStep(kFrameStep);
            return true;
        }
        const HorizontalEnemy* body = firstWith(horizontal::miniBossUpdate);
        const sf::Keyboard::Key toward = ship()->x < body->x - 40.0f   ? sf::Keyboard::Right
                                         : ship()->x > body->x + 40.0f ? sf::Keyboard::Left
                                                                       : sf::Keyboard::Unknown;
        if (toward != held) {
            if (held != sf::Keyboard::Unknown)
                injectKey(held, false);
            if (toward != sf::Keyboard::Unknown)
                injectKey(toward);
            held = toward;
        }
        return false;
    });
    s.push_back(act([&] {
        seen["lives"] = static_cast<float>(getHorizontalLives());
        seen["mini-boss alive"] = downOrGone(firstWith(horizontal::miniBossUpdate)) ? 0.0f : 1.0f;
    }));
    // The death video skipped, the game-over screen, back to the menu.
    s.push_back([] { return deathVideoGetState() == 2; });
    press(s, sf::Keyboard::Space);
    s.push_back([] { return horizontalGameOverSprite() != nullptr; });
    press(s, sf::Keyboard::Escape);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([&] { seen["lists empty"] = listsEmpty() ? 1.0f : 0.0f; }));
    watchDialogue(s);

    const std::string console = runScript(s, 3000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["ships"], 1.0f);
    EXPECT_EQ(seen["keyboard"], 1.0f);
    EXPECT_EQ(seen["wave screen"], 2.0f);
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(seen["mini-boss screen"], 3.0f);
    EXPECT_EQ(seen["arriving"], 0.0f);
    EXPECT_LE(seen["mini-boss x"], 960.0f);
    EXPECT_EQ(seen["energy"], 6.0f) << "the heavy ship's full energy, to be lost in the fight";
    EXPECT_EQ(seen["lives"], 0.0f);
    EXPECT_EQ(seen["mini-boss alive"], 1.0f);
    const std::map<int, int> texts = {{1, 2}, {2, 3}, {10, 3}};
    for (const auto& [text, screen] : texts) {
        ASSERT_EQ(m_texts.count(text), 1u) << "d" << text;
        EXPECT_EQ(m_texts[text], screen) << "d" << text;
    }
    EXPECT_EQ(m_texts.count(5), 0u) << "no boss";
    EXPECT_EQ(readProgress(), 6);
    EXPECT_EQ(s_zcInits, 0);
    EXPECT_EQ(seen["lists empty"], 1.0f);
    EXPECT_GT(samplesWhere(picture("solo_wave"), 687.0f + 17.0f, 40.0f, 687.0f + 23.0f, 130.0f, gold), 5) << "the text's badge";
}

} // namespace
