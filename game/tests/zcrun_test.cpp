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
#include "third/zcshipmenu.h"
#include "third/zcvideos.h"
#include "velko/video/video.h"
#include "frontend/progressfile.h"
#include "velko_c/windowmanager.h"

#include "gamerunfixture.h"
#include "platform/time.h"
#include "shownboxes.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a visit of the level made that it should make only once.
struct Kept {
    std::vector<velko::Sprite*> sprites;
    std::vector<sf::Sound*> sounds;
};

// The scenery as a visit sees it: the parts at the road's first place, the
// places two parts hold, and the map layer's scroll.
struct Scenery {
    int mapPartsAtTheStart = 0;
    int sandPartsAtTheStart = 0;
    int sharedPlaces = 0;
    float cameraX = 0.0f;
};

template <typename Part>
void countParts(Part* _list, Scenery& _scenery)
{
    for (Part* a = _list; a != nullptr; a = a->next) {
        for (Part* b = a->next; b != nullptr; b = b->next)
            _scenery.sharedPlaces += a->x == b->x && a->y == b->y ? 1 : 0;
    }
}

Scenery sceneryNow()
{
    Scenery scenery;
    for (ZcMapPart* part = zcMapPartList; part != nullptr; part = part->next)
        scenery.mapPartsAtTheStart += part->x == -1380.0f && part->y == -380.0f ? 1 : 0;
    for (ZcSandPart* part = zcSandPartList; part != nullptr; part = part->next)
        scenery.sandPartsAtTheStart += part->x == -1380.0f && part->y == -380.0f ? 1 : 0;
    countParts(zcMapPartList, scenery);
    countParts(zcSandPartList, scenery);
    scenery.cameraX = zcCameraX;
    return scenery;
}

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
        clearMenuChoices();
        // The story reached the third level.
        writeFile("data/save/savegame.bla", std::string("\x07\0\0\0", 4));
        keepScreenshots("third_");
        // The watched sprites as they are drawn: picture, part and place.
        windowSetDrawObserver([this](velko::Graphic* _graphic) {
            if (m_watch.count(_graphic) == 0)
                return;
            const auto* sprite = dynamic_cast<const sf::Sprite*>(_graphic);
            if (sprite == nullptr || sprite->getTexture() == nullptr)
                return;
            Drawn& drawn = m_drawn[_graphic];
            drawn.picture = sprite->getTexture()->copyToImage();
            drawn.rect = sprite->getTextureRect();
            drawn.at = sprite->getPosition() - sprite->getOrigin();
            drawn.plain = sprite->getScale() == sf::Vector2f(1.0f, 1.0f) && sprite->getRotation() == 0.0f;
        });
    }

    void TearDown() override
    {
        windowSetDrawObserver({});
        loadingSetFrameHook({});
        setOptionsOverlayOpen(false);
        playerSlotsClear();
        GameRunTest::TearDown();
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
        // The selection's four-second countdown runs on the frame clock:
        // half-second frames end it in eight; the level runs at 1/60 s.
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.5f); }));
        press(_steps, sf::Keyboard::Return);
        _steps.push_back([] {
            if (getState() != StateZc)
                return false;
            velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
            return true;
        });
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

    // Pause (the pause menu kept as a screenshot when named), the pause
    // menu's main menu button, then quit the game.
    void quitThroughThePause(std::vector<Step>& _steps, const std::string& _pausedShot = "")
    {
        press(_steps, sf::Keyboard::Escape);
        _steps.push_back(act([] { moveMouse(1800, 1000); }));
        _steps.push_back(idle());
        if (!_pausedShot.empty())
            _steps.push_back(keep(_pausedShot));
        click(_steps, 1400, 760);
        _steps.push_back(waitFor(StateMainMenu));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Escape);
    }

    // Waits the pause key's 50 frames out.
    static void settle(std::vector<Step>& _steps)
    {
        _steps.push_back([] { return zcPauseDebounce > 50; });
    }

    // The pause key waited out, pause, then the pause menu's main menu
    // button: the main menu.
    static void leaveThroughThePause(std::vector<Step>& _steps)
    {
        settle(_steps);
        press(_steps, sf::Keyboard::Escape);
        _steps.push_back(act([] { moveMouse(1400, 770); }));
        click(_steps, 1400, 760);
        _steps.push_back(waitFor(StateMainMenu));
        _steps.push_back(idle());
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

    // A drawn sprite: its picture, the part of it shown and where.
    struct Drawn {
        sf::Image picture;
        sf::IntRect rect;
        sf::Vector2f at;
        bool plain = false;
    };

    // Watches the sprites picked now; their next frame's draws are kept.
    Step watch(std::function<std::vector<const velko::Sprite*>()> _pick)
    {
        return act([this, _pick] {
            m_watch.clear();
            for (const velko::Sprite* sprite : _pick())
                m_watch.insert(sprite);
            m_drawn.clear();
        });
    }

    // A screenshot of this frame, with the watched sprites as it drew them.
    Step keepWatched(const std::string& _name)
    {
        return [this, _name, screenshot = keep(_name)] {
            std::vector<Drawn>& kept = m_kept[_name];
            for (const auto& entry : m_drawn)
                kept.push_back(entry.second);
            m_watch.clear();
            return screenshot();
        };
    }

    // The share of a sprite's opaque pixels that the screenshot shows where
    // it was drawn (a pixel or two of rounding allowed).
    static float shownShare(const sf::Image& _screen, const Drawn& _drawn)
    {
        if (!_drawn.plain)
            return 0.0f;
        std::vector<std::pair<sf::Vector2i, sf::Color>> samples;
        const int stepX = std::max(1, _drawn.rect.width / 10), stepY = std::max(1, _drawn.rect.height / 10);
        for (int y = 0; y < _drawn.rect.height; y += stepY)
            for (int x = 0; x < _drawn.rect.width; x += stepX) {
                const sf::Color c = _drawn.picture.getPixel(static_cast<unsigned>(_drawn.rect.left + x), static_cast<unsigned>(_drawn.rect.top + y));
                const int sx = static_cast<int>(_drawn.at.x) + x, sy = static_cast<int>(_drawn.at.y) + y;
                if (c.a == 255 && sx >= 2 && sy >= 2 && sx < 1918 && sy < 1078)
                    samples.push_back({{x, y}, c});
            }
        if (samples.size() < 4)
            return 0.0f;
        int best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int matched = 0;
                for (const auto& [p, c] : samples) {
                    const sf::Color shown = _screen.getPixel(static_cast<unsigned>(static_cast<int>(_drawn.at.x) + p.x + dx),
                                                             static_cast<unsigned>(static_cast<int>(_drawn.at.y) + p.y + dy));
                    matched += std::abs(shown.r - c.r) < 8 && std::abs(shown.g - c.g) < 8 && std::abs(shown.b - c.b) < 8 ? 1 : 0;
                }
                best = std::max(best, matched);
            }
        return static_cast<float>(best) / static_cast<float>(samples.size());
    }

    float bestShare(const std::string& _name)
    {
        const sf::Image screen = picture(_name);
        float best = 0.0f;
        for (const Drawn& drawn : m_kept[_name])
            best = std::max(best, screen.getSize() == sf::Vector2u(1920, 1080) ? shownShare(screen, drawn) : 0.0f);
        return best;
    }

    // A pad button pressed or released (held in between).
    static void padHold(unsigned _button, unsigned _pad, bool _pressed) { inject(inputevents::padButton(_pad, _button, _pressed)); }

    // Each screenshot with its watched sprites: how many show well.
    int spritesShown(const std::string& _name)
    {
        const sf::Image screen = picture(_name);
        int shown = 0;
        for (const Drawn& drawn : m_kept[_name])
            shown += screen.getSize() == sf::Vector2u(1920, 1080) && shownShare(screen, drawn) > 0.6f ? 1 : 0;
        return shown;
    }

    std::set<const velko::Graphic*> m_watch;
    std::map<const velko::Graphic*, Drawn> m_drawn;
    std::map<std::string, std::vector<Drawn>> m_kept;
};

TEST_F(ZcRunTest, LevelLoadsBehindTheLoadingScreenAndItsMenusWork)
{
    std::map<std::string, int> seen;
    Kept firstVisit;
    Kept secondVisit;
    Scenery firstScenery;
    Scenery secondScenery;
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

    // The ship at its start and its health gauge, in the level's first frames.
    std::vector<std::pair<float, shownboxes::Box>> gaugeAtStart;

    std::vector<Step> s;
    skipIntro(s);
    s.push_back(noteResident("resident_kb_front_end"));
    enterLevel(s);
    for (int frame = 0; frame < 8; ++frame)
        s.push_back(act([&] {
            if (zcShip1.gaugeSprite != nullptr)
                gaugeAtStart.push_back({zcShip1.x, shownboxes::pictureBox(*zcShip1.gaugeSprite)});
        }));
    s.push_back(keep("start"));
    s.push_back(act([&] {
        firstVisit = keptNow();
        firstScenery = sceneryNow();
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
    s.push_back(noteResident("resident_kb_after_level"));
    visitAgain(s);
    s.push_back(act([&] {
        secondVisit = keptNow();
        secondScenery = sceneryNow();
    }));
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

    // Each visit begins the scenery afresh: one first part, the road from
    // its start, no place drawn twice.
    for (const Scenery* scenery : {&firstScenery, &secondScenery}) {
        const char* visit = scenery == &firstScenery ? "first visit" : "second visit";
        EXPECT_EQ(scenery->mapPartsAtTheStart, 1) << visit;
        EXPECT_EQ(scenery->sandPartsAtTheStart, 1) << visit;
        EXPECT_EQ(scenery->sharedPlaces, 0) << visit;
    }
    EXPECT_LE(secondScenery.cameraX, firstScenery.cameraX) << "the second visit's road goes on from the first's";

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
    loading.saveToFile(shotPath("loading").string());
    // The caption stands centred under the centred title: the columns that
    // its bright letters fill (a star is a dot or two), left of the spinners.
    int captionLeft = -1, captionRight = -1;
    for (unsigned x = 0; x < 1700; ++x) {
        int lit = 0;
        for (unsigned y = 930; y < 1030; ++y) {
            const sf::Color c = loading.getPixel(x, y);
            lit += c.r + c.g + c.b > 600 ? 1 : 0;
        }
        if (lit >= 4) {
            captionLeft = captionLeft < 0 ? static_cast<int>(x) : captionLeft;
            captionRight = static_cast<int>(x);
        }
    }
    ASSERT_GE(captionLeft, 0);
    EXPECT_NEAR((captionLeft + captionRight) / 2.0, 960.0, 20.0) << captionLeft << ".." << captionRight;

    // The health gauge beside the ship at its start shows whole.
    ASSERT_EQ(gaugeAtStart.size(), 8u);
    for (const auto& [x, gauge] : gaugeAtStart) {
        EXPECT_LE(x, 70.0f);
        EXPECT_TRUE(shownboxes::kWindow.holds(gauge)) << gauge << " for the ship at x " << x;
    }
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
    // Both menus' button rows stand centred: along the row through the
    // buttons' middle, the rims at the row's ends (and the pause menu's
    // middle button's) lie as far left as right of the centre line.
    struct Row {
        const char* name;
        const sf::Image* image;
        unsigned from, to;
        bool red;
    };
    const Row rows[] = {{"pause", &pause, 60, 1860, false}, {"pause, options", &pause, 700, 1220, false},
                        {"game over", &over, 60, 1860, true}};
    for (const Row& row : rows) {
        int left = -1, right = -1;
        for (unsigned x = row.from; x < row.to; ++x) {
            const sf::Color c = row.image->getPixel(x, 765);
            if (row.red ? c.r > 180 && c.r > c.g + 80 : c.b > 150 && c.g > 120) {
                left = left < 0 ? static_cast<int>(x) : left;
                right = static_cast<int>(x);
            }
        }
        EXPECT_NEAR((left + right) / 2.0, 960.0, 3.0) << row.name << ": " << left << ".." << right;
    }
}

// The pause ended by the pause key: the frame that resumes shows the level,
// as the one after it does (it drew neither the level nor the pause).
TEST_F(ZcRunTest, ThePauseEndedByItsKeyShowsTheLevelFromItsFirstFrame)
{
    int resumed = -1;
    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    settle(s);
    press(s, sf::Keyboard::Escape);
    frames(s, 2);
    settle(s);
    s.push_back(act([] { injectKey(sf::Keyboard::Escape); }));
    s.push_back([&, screenshot = keep("resumed_by_key")] {
        resumed = zcSubState;
        injectKey(sf::Keyboard::Escape, false);
        return screenshot();
    });
    s.push_back(keep("after_resume"));
    leaveThroughThePause(s);
    press(s, sf::Keyboard::Escape);
    runScript(s, 1500);

    EXPECT_EQ(resumed, 0);
    const sf::Image first = picture("resumed_by_key");
    const sf::Image next = picture("after_resume");
    ASSERT_EQ(first.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(distinctSamples(first), 10) << "the frame that resumes is plain";
    // Sampled across the screen, the two frames differ by the world's one step.
    int alike = 0, samples = 0;
    for (unsigned x = 48; x < 1920; x += 97)
        for (unsigned y = 44; y < 1080; y += 89) {
            const sf::Color a = first.getPixel(x, y), b = next.getPixel(x, y);
            alike += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60 ? 1 : 0;
            ++samples;
        }
    EXPECT_GT(alike * 10, samples * 8) << alike << " of " << samples << " samples alike";
}

// The audio library reports at exit every device left open, which it is
// while a sound lives on: the game runs in a test process of its own (this
// test, told by the environment), whose whole output is read.
TEST_F(ZcRunTest, QuittingAfterAVisitLeavesTheAudioLibraryQuiet)
{
    if (ownProcess()) {
        bool visited = false;
        std::vector<Step> s;
        skipIntro(s);
        enterLevel(s);
        frames(s, 30);
        s.push_back(act([&] { visited = getState() == StateZc && zcShip1.shipSprite != nullptr; }));
        quitThroughThePause(s);
        runScript(s, 1500);
        EXPECT_TRUE(visited);
        return;
    }
    // At the audio library's own log level, which the engine otherwise quiets.
    const std::string output = runInOwnProcess("ALSOFT_LOGLEVEL=1");
    EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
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

// The second visit in one process: from the first frame that shows the ship
// (its start picture while it spawns), its label and gauge stand by it, not
// at the screen's corner where they are made.
TEST_F(ZcRunTest, TheSecondVisitShowsTheLabelAndGaugeByTheShipFromItsFirstFrame)
{
    ShipSeen ship;
    const velko::Sprite* label = nullptr;
    const velko::Sprite* gauge = nullptr;
    bool shipDrawn = false;
    std::map<const velko::Graphic*, Drawn> firstFrame;
    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    frames(s, 10);
    leaveThroughThePause(s);
    s.push_back(act([&] {
        mainMenuExit();
        changeState(StateZc, zcInit);
        ship = seenOf(zcShip1, 1);
        label = zcShip1.labelSprite;
        gauge = zcShip1.gaugeSprite;
        m_watch = {label, gauge, zcShip1.shipSprite, zcShip1.spawnSprite};
        m_drawn.clear();
    }));
    s.push_back([&, kept = keepWatched("second_visit_first_frame")] {
        shipDrawn = m_drawn.count(zcShip1.shipSprite) + m_drawn.count(zcShip1.spawnSprite) > 0;
        firstFrame = m_drawn;
        return kept();
    });
    s.push_back(idle());
    runScript(s, 1500);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(shipDrawn) << "the visit's first frame shows the ship";
    const sf::Image screen = picture("second_visit_first_frame");
    ASSERT_EQ(screen.getSize(), sf::Vector2u(1920, 1080));
    struct Case {
        const char* name;
        const velko::Sprite* sprite;
        sf::Vector2f at;
    };
    const Case cases[] = {
        {"label", label, {ship.x - 29.0f, ship.y + 28.0f + ship.z}},
        {"gauge", gauge, {ship.x - 110.0f, ship.y - 35.0f + ship.z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(firstFrame.count(c.sprite), 1u);
        const Drawn& drawn = firstFrame[c.sprite];
        EXPECT_NEAR(drawn.at.x, c.at.x, 1.0f);
        EXPECT_NEAR(drawn.at.y, c.at.y, 1.0f);
        EXPECT_GT(shownShare(screen, drawn), 0.6f);
    }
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
    // The last frame with only the first two map parts: the third comes with
    // the next (the first frame brought the second).
    s.push_back([&, screenshot = keep("before_third_part")] {
        if (zcMapPartIndex != 2.0f || zcMapPartCounter != 50)
            return false;
        seen["camera before third part"] = zcCameraX;
        return screenshot();
    });
    frames(s, 12);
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
    quitThroughThePause(s, "pause_over_level");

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
    // Until the third part comes, the first two show the whole canyon:
    // nothing black along the top and right edges, and the view repeats
    // with the parts, each (1152, -665) from the last: its upper right shows
    // what its lower left shows, no rock or drift cut off (away from the
    // ship, the score panels and the lives).
    EXPECT_GT(seen["camera before third part"], 100.0f);
    const sf::Image early = picture("before_third_part");
    ASSERT_EQ(early.getSize(), sf::Vector2u(1920, 1080));
    auto black = [](sf::Color _c) { return _c.r + _c.g + _c.b < 40; };
    std::string blackEdge;
    for (unsigned x = 0; x < 1920; x += 8)
        if (black(early.getPixel(x, 0)))
            blackEdge += "(" + std::to_string(x) + ", 0) ";
    for (unsigned y = 0; y < 900; y += 8)
        if (black(early.getPixel(1919, y)))
            blackEdge += "(1919, " + std::to_string(y) + ") ";
    EXPECT_EQ(blackEdge, "");
    int repeated = 0, samples = 0;
    for (unsigned x = 1402; x < 1920; x += 5)
        for (unsigned y = 0; y < 415; y += 5) {
            const sf::Color a = early.getPixel(x, y), b = early.getPixel(x - 1152, y + 665);
            repeated += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12 ? 1 : 0;
            ++samples;
        }
    EXPECT_GT(repeated, samples * 95 / 100) << repeated << " of " << samples;
    // The blue fighter at its place, its label, its gauge; the red one with
    // player 2; the loop's picture above the ship.
    EXPECT_GT(near(flight, flight1.x, flight1.y + flight1.z, 40, 'b'), 10);
    EXPECT_GT(near(flight, flight1.x - 19.0f, flight1.y - 24.0f + flight1.z, 12, 'g'), 5);
    EXPECT_GT(near(coop, coop1.x, coop1.y + coop1.z, 40, 'b'), 10);
    EXPECT_GT(near(coop, coop2.x, coop2.y + coop2.z, 40, 'r'), 10);
    EXPECT_GT(near(coop, coop2.x - 96.0f + 24.0f, coop2.y - 40.0f + coop2.z, 16, 'r'), 3) << "player 2's drone";
    EXPECT_GT(near(loop, looping.x + 3.0f * looping.loopX + 50.0f, looping.y + looping.z + 3.0f * looping.loopY - 20.0f, 50, 'b'), 10);
    // The pause menu darkens the level and shows its title.
    EXPECT_LT(pause.getPixel(200, 200).r + pause.getPixel(200, 200).g, coop.getPixel(200, 200).r + coop.getPixel(200, 200).g);
    EXPECT_GT(whiteNear(pause, 960, 420, 60), 20);
    // Player 1's score, written from (100, 100), shows white in its panel's
    // field, the panel's blue rim above it.
    int brightest = 0;
    for (unsigned x = 160; x < 200; ++x)
        for (unsigned y = 100; y < 130; ++y) {
            const sf::Color c = flight.getPixel(x, y);
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
    EXPECT_GT(brightest, 600);
    const sf::Color rim = flight.getPixel(300, 84);
    EXPECT_GT(rim.b, rim.r + 40);
}

} // namespace

namespace {

bool inView(const ZcObject& _node)
{
    return _node.hp > 0 && _node.x > 100.0f && _node.x < 1750.0f && _node.y > 20.0f && _node.y < 950.0f;
}

ZcObject* firstOf(int _type, bool _inView = true)
{
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
        if (node->type == _type && (!_inView || inView(*node)))
            return node;
    return nullptr;
}

int countOf(const std::function<bool(const ZcShot&)>& _which)
{
    int count = 0;
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        count += _which(*shot) ? 1 : 0;
    return count;
}

int playerShots()
{
    return countOf([](const ZcShot& _shot) { return _shot.enemy == 0 && _shot.state > 0; });
}

int enemyShots()
{
    return countOf([](const ZcShot& _shot) { return _shot.enemy == 1 && _shot.state > 0; });
}

// Puts a ship where its first main gun's shots fly through a point (the
// gun fires from (65, -75) of the ship, up the road at 30 degrees).
void aimThrough(ZcShip& _ship, float _x, float _y)
{
    const float k = std::max(120.0f, std::min({500.0f, 2.0f * (1000.0f - _y - 75.0f), (_x - 65.0f - 70.0f) / 0.866f}));
    _ship.x = _x - 65.0f - 0.866f * k;
    _ship.y = _y + 75.0f + 0.5f * k;
}

// The point a player shot's test uses against an object (its shots'
// point is 8 px left of their x).
void aimAt(ZcShip& _ship, const ZcObject& _node)
{
    aimThrough(_ship, _node.x + 52.0f, _node.y + 50.0f);
}

// Moves the schedule on to a wave step (the waits between groups add
// nothing); the lives are topped up meanwhile.
std::function<bool()> jumpTo(int _step, const std::function<bool()>& _reached)
{
    return [_step, _reached] {
        zcShip1.lives = 3;
        if (_reached())
            return true;
        if (zcWaveStep > _step && zcWaveTimer <= 600)
            zcWaveTimer = 601;
        return false;
    };
}

std::function<bool()> jumpTo(int _step)
{
    return jumpTo(_step, [_step] { return zcWaveStep == _step; });
}

// A wait during which the shared lives stay up.
std::function<bool()> until(const std::function<bool()>& _reached)
{
    return [_reached] {
        zcShip1.lives = 3;
        return _reached();
    };
}

TEST_F(ZcRunTest, TheScheduleBringsItsGroupsAndEveryoneFires)
{
    std::map<std::string, float> seen;
    std::vector<std::pair<float, float>> bombsAt;

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s, true);
    s.push_back(act([&] { seen["type"] = static_cast<float>(zcShip1.shipType); }));
    // From 13 the first step comes by itself, and makes nothing.
    s.push_back([] { return zcWaveStep == 12; });
    s.push_back(act([&] { seen["objects at 12"] = zcObjectList == nullptr ? 0.0f : 1.0f; }));
    s.push_back(jumpTo(11, [] { return firstOf(ZcBanana, false) != nullptr; }));

    // A volley, then (free during the banana's wave) a bomb.
    s.push_back(act([] { injectKey(sf::Keyboard::Space); }));
    s.push_back([&] {
        seen["volley"] = static_cast<float>(playerShots());
        return playerShots() >= 3;
    });
    s.push_back(act([] {
        injectKey(sf::Keyboard::Space, false);
        injectKey(sf::Keyboard::J);
    }));
    s.push_back([] { return playerShots() >= 84; });
    s.push_back(act([&] {
        injectKey(sf::Keyboard::J, false);
        seen["bombs left"] = static_cast<float>(zcShip1.bombs);
    }));
    frames(s, 8);
    s.push_back([&, screenshot = keep("bombs")] {
        for (ZcShot* shot = zcShotList; shot != nullptr && bombsAt.size() < 12; shot = shot->next)
            if (shot->enemy == 0 && shot->state > 0)
                bombsAt.push_back({shot->x, shot->y});
        return screenshot();
    });
    // A loop: its shots fly back.
    s.push_back(act([] { injectKey(sf::Keyboard::K); }));
    s.push_back([] { return zcShip1.loopTimer > 0; });
    s.push_back(act([] { injectKey(sf::Keyboard::K, false); }));
    s.push_back([] { return countOf([](const ZcShot& _shot) { return _shot.reversed == 1 && _shot.vx < 0.0f; }) >= 3; });
    s.push_back(keep("loop_shots"));

    // Wave 9: scroller lines come down the road; fire brings one down.
    s.push_back(jumpTo(9));
    s.push_back(until([] { return firstOf(ZcScroller) != nullptr && firstOf(ZcScroller)->x < 1500.0f; }));
    s.push_back(watch([] { return std::vector<const velko::Sprite*>{firstOf(ZcScroller)->sprite}; }));
    s.push_back(keepWatched("scrollers"));
    s.push_back(act([] { injectKey(sf::Keyboard::Space); }));
    s.push_back([] {
        zcShip1.lives = 3;
        if (ZcObject* target = firstOf(ZcScroller))
            aimAt(zcShip1, *target);
        return zcShip1.score > 0.0f;
    });
    s.push_back(act([&] {
        seen["score"] = zcShip1.score;
        injectKey(sf::Keyboard::Space, false);
    }));

    // Wave 7: shooters come and fire.
    s.push_back(jumpTo(7));
    s.push_back(until([] { return firstOf(ZcShooter) != nullptr && enemyShots() > 0; }));
    s.push_back(watch([] { return std::vector<const velko::Sprite*>{firstOf(ZcShooter)->sprite}; }));
    s.push_back(keepWatched("shooters"));

    // Wave 6: craters and fire barriers.
    s.push_back(jumpTo(6));
    s.push_back(until([] { return firstOf(ZcCrater) != nullptr; }));
    s.push_back(act([&] { seen["barriers"] = firstOf(ZcBarrier, false) != nullptr ? 1.0f : 0.0f; }));
    s.push_back(watch([] { return std::vector<const velko::Sprite*>{firstOf(ZcCrater)->sprite}; }));
    s.push_back(keepWatched("craters"));

    // Wave 5: the mini-boss holds the schedule, fires, and goes down.
    s.push_back(jumpTo(5, [] { return firstOf(ZcMiniBoss, false) != nullptr; }));
    s.push_back(act([&] { seen["held"] = static_cast<float>(zcWaveStep); }));
    s.push_back(until([] { return firstOf(ZcMiniBoss) != nullptr && enemyShots() > 0; }));
    s.push_back(watch([] { return std::vector<const velko::Sprite*>{firstOf(ZcMiniBoss)->sprite}; }));
    s.push_back(keepWatched("miniboss"));
    s.push_back(act([] {
        firstOf(ZcMiniBoss, false)->hp = 2;
        injectKey(sf::Keyboard::Space);
    }));
    s.push_back([] {
        zcShip1.lives = 3;
        if (ZcObject* boss = firstOf(ZcMiniBoss, false); boss != nullptr && boss->hp > 0)
            aimAt(zcShip1, *boss);
        return zcWaveStep == 5;
    });
    s.push_back(act([] { injectKey(sf::Keyboard::Space, false); }));

    // Up to the boss's entry.
    s.push_back(jumpTo(0, [] { return firstOf(ZcBoss, false) != nullptr; }));
    s.push_back(act([&] { seen["boss wave"] = static_cast<float>(zcWaveStep); }));

    quitThroughThePause(s);

    const std::string console = runScript(s, 6000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos);

    EXPECT_EQ(seen["type"], 1.0f);
    EXPECT_EQ(seen["objects at 12"], 0.0f);
    EXPECT_GE(seen["volley"], 3.0f);
    EXPECT_LT(seen["bombs left"], 0.0f) << "bombs are free during wave 11";
    EXPECT_GT(seen["score"], 0.0f);
    EXPECT_EQ(seen["barriers"], 1.0f);
    EXPECT_EQ(seen["held"], -2.0f);
    EXPECT_EQ(seen["boss wave"], -1.0f);

    // The bombs' bolts where they flew, the groups as they were drawn.
    const sf::Image bombs = picture("bombs");
    int blue = 0;
    for (const auto& [x, y] : bombsAt)
        blue += near(bombs, x, y, 24, 'b') > 0 ? 1 : 0;
    EXPECT_GE(blue, static_cast<int>(bombsAt.size()) / 2);
    for (const char* name : {"scrollers", "shooters", "craters", "miniboss"})
        EXPECT_EQ(spritesShown(name), 1) << name;
    EXPECT_GT(distinctSamples(picture("loop_shots")), 40);
}

// The boss, once in: its entry ended by its own steps from just outside.
ZcObject* boss()
{
    return firstOf(ZcBoss, false);
}

// Until the running video has shown a frame (this frame drew it).
std::function<bool()> videoShowing()
{
    return [] { return zcVideoGet() != nullptr && zcVideoGet()->getTexture() != nullptr; };
}

std::int32_t progressNow()
{
    std::int32_t progress = 0;
    progressRead(progress);
    return progress;
}

TEST_F(ZcRunTest, TwoPlayersFightTheWholeLevelToItsEndingVideos)
{
    std::map<std::string, float> seen;

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s, true);
    // Player 2 joins on pad 1: Back held until the switch takes it.
    s.push_back(act([] { padConnect(1); }));
    s.push_back(idle());
    s.push_back(act([] { padHold(6, 1, true); }));
    s.push_back(until([] { return zcTwoPlayers == 1; }));
    s.push_back(act([] { padHold(6, 1, false); }));
    s.push_back(act([&] { seen["mode"] = static_cast<float>(getGameMode()); }));

    // The first groups, shot down.
    s.push_back(jumpTo(9));
    s.push_back(act([] { injectKey(sf::Keyboard::Space); }));
    s.push_back([] {
        zcShip1.lives = 3;
        if (ZcObject* target = firstOf(ZcScroller))
            aimAt(zcShip1, *target);
        return zcShip1.score > 0.0f;
    });
    s.push_back(keep("coop_waves"));
    s.push_back(act([] { injectKey(sf::Keyboard::Space, false); }));

    // The schedule test fights the groups between and the mini-boss; here
    // the schedule's next step after the last group brings the boss, which
    // comes in (from just outside its stop) and fires its cannon.
    s.push_back(act([] {
        zcWaveStep = 1;
        zcWaveTimer = 601;
    }));
    s.push_back(until([] { return boss() != nullptr; }));
    s.push_back(act([] {
        boss()->x = 960.0f;
        boss()->y = -720.0f + 860.0f * 0.5773f;
    }));
    s.push_back(until([] { return boss()->x <= 920.0f; }));
    s.push_back(act([&] {
        seen["boss hp"] = static_cast<float>(boss()->hp);
        boss()->hp = 600;
    }));
    s.push_back(until([] { return countOf([](const ZcShot& _shot) { return _shot.kind == 21; }) > 0; }));
    s.push_back(watch([] { return std::vector<const velko::Sprite*>{boss()->sprite}; }));
    s.push_back(keepWatched("boss_phase1"));
    // Phase 2: the head opens and spits flames.
    s.push_back(act([] {
        boss()->hp = 599;
        zcBossFrame = 40;
    }));
    s.push_back(until([] { return zcBossFlameOn == 1 && zcBossHeadOpen == 1; }));
    s.push_back(keep("boss_flames"));
    s.push_back(until([] { return zcBossHeadOpen == 0; }));
    s.push_back(act([&] { seen["flames after"] = static_cast<float>(zcBossFlameOn); }));
    // Phase 3: a rain of bombs.
    s.push_back(act([] {
        boss()->hp = 399;
        zcBossFrame = 690;
    }));
    s.push_back(until([] { return countOf([](const ZcShot& _shot) { return _shot.arc > 0; }) >= 55; }));
    s.push_back(act([&] { seen["bombs"] = static_cast<float>(countOf([](const ZcShot& _shot) { return _shot.arc > 0; })); }));
    frames(s, 20);
    s.push_back(keep("boss_bombs"));

    // Its end: shot down at its first circle.
    s.push_back(act([] {
        boss()->hp = 3;
        injectKey(sf::Keyboard::Space);
    }));
    s.push_back([&] {
        zcShip1.lives = 3;
        if (ZcObject* b = boss(); b != nullptr && b->hp > 0)
            aimThrough(zcShip1, b->x + 197.0f - 8.0f, b->y + 567.0f);
        return boss() == nullptr || boss()->hp < 1;
    });
    s.push_back(act([] { injectKey(sf::Keyboard::Space, false); }));
    s.push_back(until([] { return boss() == nullptr; }));
    s.push_back(act([&] {
        seen["kills"] = static_cast<float>(zcBossKills);
        seen["wave after"] = static_cast<float>(zcWaveStep);
    }));
    s.push_back(until([] { return zcSlowMotionCounter > 160 && zcSlowMotionCounter < 240 && zcSlowMotionCounter % 20 > 2 && zcSlowMotionCounter % 20 < 8; }));
    s.push_back(keep("boss_down"));
    // Player 1 goes down to the low layer (the height input holds), where the
    // rail pieces still on the road do not touch it on the way out.
    hold(s, {sf::Keyboard::B}, 4);
    s.push_back(until([] { return zcAutopilot == 1; }));
    // The autopilot flies player 1 out: the first ending video.
    s.push_back(until([] { return zcVideoKind == 1; }));
    s.push_back(act([&] { seen["progress before"] = static_cast<float>(progressNow()); }));
    s.push_back(videoShowing());
    s.push_back(keep("ending_first"));
    press(s, sf::Keyboard::Return);
    s.push_back([] { return zcVideoKind == 3; });
    s.push_back(act([&] { seen["progress"] = static_cast<float>(progressNow()); }));
    frames(s, 10);
    press(s, sf::Keyboard::Return);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(act([&] { seen["video after"] = static_cast<float>(zcVideoKind); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);

    const std::string console = runScript(s, 9000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(console.find("not loaded"), std::string::npos);

    EXPECT_EQ(seen["mode"], 0.0f);
    EXPECT_GE(seen["boss hp"], 800.0f);
    EXPECT_EQ(seen["flames after"], 0.0f);
    EXPECT_GE(seen["bombs"], 55.0f);
    EXPECT_EQ(seen["kills"], 1.0f);
    EXPECT_EQ(seen["wave after"], 10.0f);
    EXPECT_EQ(seen["progress before"], 7.0f);
    EXPECT_EQ(seen["progress"], 8.0f);
    EXPECT_EQ(seen["video after"], 0.0f);

    // The boss's body, partly under its head, cannon and shots.
    EXPECT_GT(bestShare("boss_phase1"), 0.3f);
    const sf::Image waves = picture("coop_waves");
    const sf::Image flames = picture("boss_flames");
    const sf::Image bombs = picture("boss_bombs");
    const sf::Image down = picture("boss_down");
    const sf::Image ending = picture("ending_first");
    for (const sf::Image* image : {&waves, &flames, &bombs, &down, &ending}) {
        ASSERT_EQ(image->getSize(), sf::Vector2u(1920, 1080));
        EXPECT_GT(distinctSamples(*image), 20);
    }
    // The banner's white letters; the video fills the view.
    EXPECT_GT(whiteNear(down, 960, 540, 300), whiteNear(flames, 960, 540, 300));
    EXPECT_NE(ending.getPixel(960, 540), flames.getPixel(960, 540));
}

TEST_F(ZcRunTest, OnePlayerLosesItsLastLifeAndReplays)
{
    std::map<std::string, float> seen;

    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    s.push_back(jumpTo(9, [] { return firstOf(ZcScroller) != nullptr; }));
    s.push_back(keep("solo_waves"));
    // The boss's first phase.
    s.push_back(act([] {
        zcWaveStep = 1;
        zcWaveTimer = 601;
    }));
    s.push_back(until([] { return boss() != nullptr; }));
    s.push_back(act([] { boss()->x = 925.0f; }));
    s.push_back(until([] { return boss()->x <= 920.0f && countOf([](const ZcShot& _shot) { return _shot.kind == 21; }) > 0; }));
    s.push_back(keep("solo_boss"));
    // The ship flies into the boss's head: all its four points touch, and
    // it dies once.
    s.push_back([] {
        zcShip1.lives = 3;
        if (zcShip1.spawnTimer != 0)
            return false;
        zcShip1.x = boss()->x + 525.0f;
        zcShip1.y = boss()->y + 240.0f;
        return true;
    });
    s.push_back(act([&] {
        seen["lives after touch"] = static_cast<float>(zcShip1.lives);
        seen["x after touch"] = zcShip1.x;
    }));
    frames(s, 3);
    s.push_back(act([&] { seen["playing after touch"] = static_cast<float>(zcSubState); }));
    // The last life goes during a boss's death slow motion: the game-over
    // video, then its menu.
    s.push_back(act([] {
        zcShip1.lives = 1;
        zcShip1.health = 0;
        zcSlowMotionCounter = 200;
    }));
    s.push_back([] { return zcVideoKind == 2; });
    s.push_back(act([&] {
        seen["lives"] = static_cast<float>(zcShip1.lives);
        seen["sub state"] = static_cast<float>(zcSubState);
    }));
    s.push_back(videoShowing());
    s.push_back(keep("gameover_video"));
    press(s, sf::Keyboard::Return);
    s.push_back([] { return zcVideoKind == 0; });
    s.push_back(act([] { moveMouse(500, 760); }));
    s.push_back(idle());
    s.push_back(keep("gameover_menu"));
    click(s, 500, 760);
    s.push_back([] { return zcSubState == 0; });
    s.push_back(act([&] {
        seen["lives after"] = static_cast<float>(zcShip1.lives);
        seen["wave after"] = static_cast<float>(zcWaveStep);
    }));
    frames(s, 5);
    s.push_back(act([&] {
        seen["playing"] = static_cast<float>(zcSubState);
        seen["slow motion after"] = static_cast<float>(zcSlowMotionCounter);
    }));
    quitThroughThePause(s);

    const std::string console = runScript(s, 5000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["lives after touch"], 2.0f) << "one touch, one life";
    EXPECT_EQ(seen["x after touch"], 64.0f);
    EXPECT_EQ(seen["playing after touch"], 0.0f);
    // The replay's frames run at full speed: past the one skipped frame.
    EXPECT_GT(seen["slow motion after"], 251.0f);
    EXPECT_EQ(seen["lives"], 0.0f);
    EXPECT_EQ(seen["sub state"], 2.0f);
    EXPECT_EQ(seen["lives after"], 3.0f);
    EXPECT_EQ(seen["wave after"], 13.0f) << "replay starts from the first wave";
    EXPECT_EQ(seen["playing"], 0.0f);
    const sf::Image video = picture("gameover_video");
    const sf::Image menu = picture("gameover_menu");
    const sf::Image boss = picture("solo_boss");
    EXPECT_GT(distinctSamples(picture("solo_waves")), 40);
    EXPECT_GT(distinctSamples(boss), 40);
    EXPECT_GT(distinctSamples(video), 20);
    EXPECT_NE(video.getPixel(960, 540), boss.getPixel(960, 540));
    EXPECT_NE(menu.getPixel(500, 764), video.getPixel(500, 764));
}

TEST_F(ZcRunTest, TheShipMenuOnThePadsStartsTheLevel)
{
    std::map<std::string, float> seen;

    std::vector<Step> s;
    skipIntro(s);
    s.push_back(act([] {
        padConnect(0);
        padConnect(1);
        setGameMode(0);
        mainMenuExit();
        changeState(StateZcMenu, zcShipMenuInit);
    }));
    s.push_back(idle());
    s.push_back(keep("ship_menu"));
    // Player 2 in, player 1 on the heavy ship.
    padButton(s, 7, 1);
    padButton(s, 0, 0);
    s.push_back(idle());
    s.push_back(keep("ship_menu_two"));
    s.push_back(act([&] {
        seen["coop"] = static_cast<float>(zcCoopSelected);
        seen["type 1"] = static_cast<float>(zcShipTypeP1);
    }));
    padButton(s, 1, 0);
    s.push_back(waitFor(StateZc));
    s.push_back(act([&] {
        seen["two players"] = static_cast<float>(zcTwoPlayers);
        seen["ship 1"] = static_cast<float>(zcShip1.shipType);
        seen["ship 2"] = static_cast<float>(zcShip2.shipType);
    }));
    frames(s, 5);
    quitThroughThePause(s);

    const std::string console = runScript(s, 1500);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(seen["coop"], 1.0f);
    EXPECT_EQ(seen["type 1"], 0.0f);
    EXPECT_EQ(seen["two players"], 1.0f);
    EXPECT_EQ(seen["ship 1"], 0.0f);
    EXPECT_EQ(seen["ship 2"], 1.0f);
    const sf::Image one = picture("ship_menu");
    const sf::Image two = picture("ship_menu_two");
    EXPECT_GT(distinctSamples(one), 10);
    // Player 2's ship appears on its panel.
    int changed = 0;
    for (unsigned y = 420; y < 700; y += 20)
        for (unsigned x = 1480; x < 1800; x += 20)
            changed += one.getPixel(x, y) != two.getPixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20);
}

} // namespace

namespace {

// The level's kept sprites that play an animation, with its name.
struct KeptAnimation {
    const char* name;
    velko::Sprite* const* sprite;
    const char* animation;
};
const KeptAnimation kKeptAnimations[] = {
    {"boss flame", &zcBossFlameSprite, "AnimFlammeBoss"},
    {"help background 1", &zcHelpBackground1, "zc_FondDialogues"},
    {"help background 2", &zcHelpBackground2, "zc_FondDialogues_2"},
    {"charge", &zcChargeSprite, "ZC_Anim_load"},
    {"dragonfly 1", &zcDragonfly1, "Anim_Libe"},
    {"dragonfly 2", &zcDragonfly2, "Anim_Libe"},
    {"player 1 explosion", &zcShip1.explosionSprite, "Anim_explo_zc_perso"},
    {"player 2 explosion", &zcShip2.explosionSprite, "Anim_explo_zc_perso"},
};

// Two games one after the other in one process, each into the level: the
// second's kept sprites play the animations its own data manager holds, not
// those the first game's released (drawing those read freed memory).
TEST_F(ZcRunTest, ASecondGameInTheProcessKeepsSpritesOfItsOwnData)
{
    std::vector<std::string> stale[2];
    for (int run = 0; run < 2; ++run) {
        // The game state as a process starts with it.
        stateTableReset();
        clearMenuChoices();
        playerSlotsClear();
        std::vector<Step> s;
        skipIntro(s);
        enterLevel(s);
        // The dragonflies and the player's explosion are drawn every frame.
        frames(s, 20);
        s.push_back(act([&stale, run] {
            for (const KeptAnimation& kept : kKeptAnimations) {
                const velko::Sprite* sprite = *kept.sprite;
                if (sprite == nullptr || sprite->getAnimation() != animationGet(kept.animation))
                    stale[run].push_back(kept.name);
            }
        }));
        settle(s);
        quitThroughThePause(s);
        runScript(s, 1500);
        EXPECT_EQ(stale[run], std::vector<std::string>{}) << "game run " << run + 1;
    }
}

} // namespace

namespace {

// Every frame from the main menu into the level, on a first and a second
// visit, and through the game-over video to its menu, shows something: the
// frame in which the loading ends shows the loading screen once more.
TEST_F(ZcRunTest, NoFrameIsEmptyIntoTheLevelOnEachVisitNorAroundTheGameOverVideo)
{
    std::vector<std::string> blank;
    int visits = 0;
    int videoFrames = 0;
    std::vector<Step> s;
    skipIntro(s);
    s.push_back(blankFrames(&blank));
    for (int visit = 0; visit < 2; ++visit) {
        // The lobby and the ship selection as at the game's start.
        s.push_back(act([] {
            clearMenuChoices();
            playerSlotsClear();
        }));
        enterLevel(s);
        s.push_back(act([&] { ++visits; }));
        frames(s, 10);
        if (visit == 1)
            break;
        leaveThroughThePause(s);
    }
    s.push_back(act([] {
        zcShip1.lives = 1;
        zcShip1.health = 0;
    }));
    s.push_back([] { return zcVideoKind == 2; });
    s.push_back([&] {
        platform::sleepMilliseconds(5);
        ++videoFrames;
        return videoFrames > 30 && zcVideoGet() != nullptr && zcVideoGet()->getTexture() != nullptr;
    });
    press(s, sf::Keyboard::Return);
    s.push_back([] { return zcVideoKind == 0; });
    frames(s, 3);
    s.push_back(blankFrames(nullptr));
    s.push_back(act([] { moveMouse(1400, 770); }));
    click(s, 1400, 760);
    s.push_back(waitFor(StateMainMenu));
    s.push_back(idle());
    press(s, sf::Keyboard::Escape);
    runScript(s, 3000);
    EXPECT_EQ(visits, 2);
    EXPECT_GT(m_framesChecked, 80);
    EXPECT_EQ(blank, std::vector<std::string>{});
}

// Three games one after the other in one process, each into the level and
// left another way: during the game-over video, in play with enemies and
// shots about, through the pause menu. Each next game's level plays (its
// road scrolls, its menus answer) with kept sprites of its own data.
TEST_F(ZcRunTest, EachOfThreeGamesInTheProcessPlaysTheLevelHoweverTheLastWasLeft)
{
    enum Leave { DuringTheGameOverVideo, InPlay, ThroughThePause };
    const std::pair<Leave, const char*> leaves[] = {
        {DuringTheGameOverVideo, "game 1, left during the game-over video"},
        {InPlay, "game 2, left in play"},
        {ThroughThePause, "game 3, left through the pause"},
    };
    for (const auto& [leave, name] : leaves) {
        SCOPED_TRACE(name);
        stateTableReset();
        clearMenuChoices();
        playerSlotsClear();
        float roadAtStart = 0.0f;
        float roadLater = 0.0f;
        int videoKind = -1;
        std::vector<std::string> stale;
        std::vector<Step> s;
        skipIntro(s);
        enterLevel(s);
        s.push_back(act([&] { roadAtStart = zcCameraX; }));
        frames(s, 30);
        s.push_back(act([&] {
            roadLater = zcCameraX;
            videoKind = zcVideoKind;
            for (const KeptAnimation& kept : kKeptAnimations) {
                const velko::Sprite* sprite = *kept.sprite;
                if (sprite == nullptr || sprite->getAnimation() != animationGet(kept.animation))
                    stale.push_back(kept.name);
            }
        }));
        if (leave == DuringTheGameOverVideo) {
            s.push_back(act([] {
                zcShip1.lives = 1;
                zcShip1.health = 0;
            }));
            s.push_back([] { return zcVideoKind == 2; });
            frames(s, 2);
        } else if (leave == InPlay) {
            s.push_back(jumpTo(9, [] { return firstOf(ZcScroller) != nullptr; }));
            hold(s, {sf::Keyboard::Space}, 20);
            s.push_back([] { return zcShotList != nullptr; });
        } else {
            settle(s);
            quitThroughThePause(s);
        }
        runScript(s, 3000);
        EXPECT_EQ(videoKind, 0) << "no video plays in the level";
        EXPECT_NE(roadLater, roadAtStart) << "the road scrolls";
        EXPECT_EQ(stale, std::vector<std::string>{});
    }
}

} // namespace
