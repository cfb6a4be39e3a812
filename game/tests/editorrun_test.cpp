// The level editor end to end: placing, selecting, copying and saving
// screens with the injected mouse and keys, then the timeline's thumbnails,
// reordering and trash, through the files the game writes.
#include "frontend/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/optionsoverlay.h"
#include "horizontal/editortimeline.h"
#include "horizontal/leveleditor.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelstream.h"
#include "velko_c/input.h"

#include "horizontalrunfixture.h"

#include <SFML/Graphics/Image.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class EditorRunTest : public HorizontalRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        setPrivatePaths({"data/savedevstory", "data/Screenshots", "data/PlayerScreen"});
        keepScreenshots("editor_");
        setGameMode(0xFF);
    }
    void TearDown() override
    {
        setGameMode(0xFF);
        GameRunTest::TearDown();
    }

    // Palette slot i (of the bar's 15) clicked, then the canvas at (x, y);
    // the view point the game saw for that click is noted.
    void placeFrom(std::vector<Step>& _steps, int _slot, int _x, int _y)
    {
        click(_steps, 140 + 110 * _slot + 50, 1000);
        _steps.push_back(act([=] { injectClick(_x, _y); }));
        _steps.push_back(act([=, this] {
            noteMouse();
            injectRelease(_x, _y);
        }));
    }
    void noteMouse()
    {
        const velkp::Vector2<float> seen = mouseGetPosition();
        m_seen.push_back({static_cast<int>(seen.getX()), static_cast<int>(seen.getY())});
    }
    // The object a click placed: the seen point less half the 0.8-scaled
    // 100-pixel picture.
    EditorObject placedBy(std::size_t _click, std::uint16_t _type) const
    {
        EditorObject o{};
        o.type = _type;
        o.x = m_seen.at(_click).first - 40;
        o.y = m_seen.at(_click).second - 40;
        o.alive = 1;
        return o;
    }
    static void chord(std::vector<Step>& _steps, sf::Keyboard::Key _key)
    {
        _steps.push_back(act([] { injectKey(sf::Keyboard::LControl); }));
        press(_steps, _key);
        _steps.push_back(act([] { injectKey(sf::Keyboard::LControl, false); }));
    }
    // A left-button drag: pressed at the first point, moved, released at the second.
    static void drag(std::vector<Step>& _steps, int _x0, int _y0, int _x1, int _y1)
    {
        _steps.push_back(act([=] { injectClick(_x0, _y0); }));
        _steps.push_back(act([=] { moveMouse((_x0 + _x1) / 2, (_y0 + _y1) / 2); }));
        _steps.push_back(act([=] { moveMouse(_x1, _y1); }));
        _steps.push_back(act([=] { injectRelease(_x1, _y1); }));
    }
    static Step timelineShown()
    {
        return [] { return getTimelineMode() == 1; };
    }

    std::vector<std::pair<int, int>> m_seen;
};

EditorObject object(std::uint16_t _type, std::int32_t _x, std::int32_t _y, std::int16_t _selected = 0)
{
    EditorObject o{};
    o.type = _type;
    o.x = _x;
    o.y = _y;
    o.alive = 1;
    o.selected = _selected;
    return o;
}

// The bytes a save writes for objects in list order (the newest first).
std::string screenBytes(std::vector<EditorObject> _objects)
{
    for (std::size_t i = 0; i + 1 < _objects.size(); ++i)
        _objects[i].next = &_objects[i + 1];
    return levelScreenBytes(_objects.empty() ? nullptr : &_objects[0]);
}

// Some pixel of the object's 100 x 100 picture stands out of the backdrop.
bool showsObject(const sf::Image& _thumbnail, const sf::Image& _backdrop, int _x, int _y)
{
    int most = 0;
    for (int dy = 10; dy < 100; dy += 10)
        for (int dx = 10; dx < 100; dx += 10) {
            const sf::Color a = _thumbnail.getPixel(static_cast<unsigned>(_x + dx), static_cast<unsigned>(_y + dy));
            const sf::Color b = _backdrop.getPixel(static_cast<unsigned>(_x + dx), static_cast<unsigned>(_y + dy));
            most = std::max(most, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
        }
    return most > 90;
}

TEST_F(EditorRunTest, PlaceSelectCopySaveThenReorderAndTrashOnTheTimeline)
{
    std::vector<std::string> frontEndImages;
    std::vector<std::string> imagesBack;
    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(noteImages(frontEndImages));
    steps.push_back(noteResident("resident_kb_front_end"));
    steps.push_back(idle());
    press(steps, sf::Keyboard::Down);
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(idle());
    // The palette opens on the first enemy (type 9).
    steps.push_back(keep("opened"));
    // The wheel turns the palette back by two: slot i shows type i + 7.
    for (int notch = 0; notch < 2; ++notch)
        steps.push_back(act([] { injectWheel(-1); }));
    steps.push_back(idle());
    placeFrom(steps, 2, 500, 300);   // red wasp, placed at (460, 260)
    placeFrom(steps, 4, 800, 400);   // bombardier (760, 360)
    placeFrom(steps, 7, 1100, 700);  // ground turret (1060, 660)
    placeFrom(steps, 9, 1400, 300);  // sniper (1360, 260)
    placeFrom(steps, 3, 500, 600);   // bulb chain (460, 560)
    steps.push_back(keep("placed"));
    // Select the wasp and the bombardier by a rectangle, copy, paste at (1000, 800).
    click(steps, 80, 20);
    drag(steps, 440, 240, 820, 420);
    chord(steps, sf::Keyboard::C);
    click(steps, 80, 20);
    steps.push_back(act([] { moveMouse(1000, 800); }));
    steps.push_back(act([this] { noteMouse(); }));
    chord(steps, sf::Keyboard::V);
    steps.push_back(keep("pasted"));
    // Undo the newest (the pasted wasp), then save by the button.
    chord(steps, sf::Keyboard::Z);
    click(steps, 130, 20);
    // A line of wasps saved by Ctrl+S.
    placeFrom(steps, 6, 600, 500);
    chord(steps, sf::Keyboard::S);
    steps.push_back(idle());

    std::string firstScreen;
    std::string secondScreen;
    std::string counter;
    sf::Image thumbnails[2];
    steps.push_back(act([&] {
        firstScreen = readFile("data/save/modeStory_0");
        secondScreen = readFile("data/save/modeStory_1");
        counter = readFile("data/save/Nombre_de_save");
    }));
    // The timeline: a thumbnail per screen, then the cards.
    click(steps, 190, 20);
    steps.push_back(timelineShown());
    steps.push_back(idle());
    steps.push_back(keep("timeline"));
    steps.push_back(act([&] {
        for (int n = 0; n < 2; ++n)
            thumbnails[n].loadFromFile(file("data/Screenshots/Screenshots_Story_" + std::to_string(n) + ".jpg").string());
    }));
    // The help page: the click that closes it does nothing else, not even
    // the drag of a card onto the trash that it starts.
    bool helpOpened = false;
    bool helpAfterClick = true;
    click(steps, 70, 10);
    steps.push_back(act([&] { helpOpened = timelineHelpShown(); }));
    drag(steps, 200, 100, 60, 600);
    steps.push_back(act([&] { helpAfterClick = timelineHelpShown(); }));
    // Nor the keys: F12 under the page saves no picture, F1 validates
    // nothing; each closes it.
    bool helpAfterKeys = true;
    bool pictureUnderHelp = true;
    int modeAfterKeys = 0;
    click(steps, 70, 10);
    press(steps, sf::Keyboard::F12);
    steps.push_back(idle());
    steps.push_back(act([&] { pictureUnderHelp = fs::exists(file("data/PlayerScreen/test.png")); }));
    click(steps, 70, 10);
    press(steps, sf::Keyboard::F1);
    steps.push_back(idle());
    steps.push_back(act([&] {
        helpAfterKeys = timelineHelpShown();
        modeAfterKeys = getTimelineMode();
    }));
    // Reverse order: card 1 to the first slot, card 0 to the second (on the
    // slot's left half); validate.
    drag(steps, 600, 100, 300, 800);
    drag(steps, 200, 100, 430, 800);
    steps.push_back(keep("placed_cards"));
    click(steps, 10, 10);
    steps.push_back([] { return getTimelineMode() == 0; });
    std::string swapped[2];
    steps.push_back(act([&] {
        swapped[0] = readFile("data/save/modeStory_0");
        swapped[1] = readFile("data/save/modeStory_1");
    }));
    // Reopened: fresh thumbnails; the second card goes to the trash.
    click(steps, 190, 20);
    steps.push_back(timelineShown());
    steps.push_back(idle());
    sf::Image reopened;
    steps.push_back(act([&] { reopened.loadFromFile(file("data/Screenshots/Screenshots_Story_0.jpg").string()); }));
    drag(steps, 600, 100, 60, 600);
    steps.push_back(idle());
    press(steps, sf::Keyboard::F12);
    steps.push_back(idle());
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    steps.push_back(act([&] {
        imagesBack = heldImages();
    }));
    steps.push_back(noteResident("resident_kb_after_level"));
    steps.push_back(idle());
    const std::string console = runScript(steps, 2000);
    // Back at the menu, the editor's images and thumbnails are all given back.
    ASSERT_FALSE(imagesBack.empty());
    EXPECT_EQ(namesAdded(imagesBack, frontEndImages), "");

    // The pasted bombardier keeps the flag it was copied with; the originals were deselected.
    ASSERT_EQ(m_seen.size(), 7u);
    const EditorObject wasp = placedBy(0, 9), bombardier = placedBy(1, 11), turret = placedBy(2, 14),
                       sniper = placedBy(3, 16), bulb = placedBy(4, 10), line = placedBy(6, 13);
    // The pasted group's first object (the bombardier) at the mouse.
    const EditorObject pasted = object(11, m_seen[5].first, m_seen[5].second, 1);
    EXPECT_EQ(firstScreen, screenBytes({pasted, bulb, sniper, turret, bombardier, wasp}));
    EXPECT_EQ(secondScreen, screenBytes({line}));
    EXPECT_NEAR(wasp.x, 460, 1);
    EXPECT_NEAR(pasted.x, 1000, 1);
    EXPECT_EQ(counter, levelCounterBytes(2));

    // On opening, the first slot shows the red wasp's picture; the ninth
    // (type 17) has none.
    const sf::Image opened = picture("opened");
    const auto samples = [&](int _slot) {
        std::set<std::uint32_t> colours;
        for (unsigned x = 0; x < 80; x += 4)
            for (unsigned y = 0; y < 80; y += 4)
                colours.insert(opened.getPixel(150 + 110 * static_cast<unsigned>(_slot) + x, 975 + y).toInteger());
        return colours.size();
    };
    EXPECT_GT(samples(0), samples(8) + 20);

    sf::Image backdrop;
    ASSERT_TRUE(backdrop.loadFromFile(file("data/Sprites/Map_editor_horiz/Thumbnail.png").string()));
    ASSERT_EQ(thumbnails[0].getSize(), sf::Vector2u(1920, 1080));
    ASSERT_EQ(thumbnails[1].getSize(), sf::Vector2u(1920, 1080));
    // Level points of the canvas points; the turret stands at y 840 in its picture.
    for (const EditorObject& o : {wasp, bombardier, sniper, bulb, pasted})
        EXPECT_TRUE(showsObject(thumbnails[0], backdrop, canvasToLevelX(o.x), canvasToLevelY(o.y))) << o.type;
    EXPECT_TRUE(showsObject(thumbnails[0], backdrop, canvasToLevelX(turret.x), 840));
    EXPECT_TRUE(showsObject(thumbnails[1], backdrop, canvasToLevelX(line.x), canvasToLevelY(line.y)));
    EXPECT_FALSE(showsObject(thumbnails[1], backdrop, canvasToLevelX(wasp.x), canvasToLevelY(wasp.y)));

    EXPECT_TRUE(helpOpened);
    EXPECT_FALSE(helpAfterClick);
    EXPECT_FALSE(helpAfterKeys);
    EXPECT_FALSE(pictureUnderHelp);
    EXPECT_EQ(modeAfterKeys, 1);
    EXPECT_EQ(swapped[0], secondScreen);
    EXPECT_EQ(swapped[1], firstScreen);
    ASSERT_EQ(reopened.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_TRUE(showsObject(reopened, backdrop, canvasToLevelX(line.x), canvasToLevelY(line.y))) << "the first card shows the other screen";
    EXPECT_FALSE(showsObject(reopened, backdrop, canvasToLevelX(sniper.x), canvasToLevelY(sniper.y)));

    // The trash took the second card's screen (the former first).
    EXPECT_EQ(readFile("data/save/Nombre_de_save"), levelCounterBytes(1));
    EXPECT_EQ(readFile("data/save/modeStory_0"), secondScreen);
    EXPECT_FALSE(fs::exists(file("data/save/modeStory_1")));
    EXPECT_FALSE(fs::exists(file("data/Screenshots/Screenshots_Story_1.jpg")));
    sf::Image capture;
    ASSERT_TRUE(capture.loadFromFile(file("data/PlayerScreen/test.png").string()));
    EXPECT_EQ(capture.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(distinctSamples(capture), 10);
    EXPECT_EQ(missingLines(console), "");
}

int canvasCount()
{
    int count = 0;
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        ++count;
    return count;
}

TEST_F(EditorRunTest, TheHeldPressThatClosesTheHelpPageDoesNothingElse)
{
    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(idle());
    press(steps, sf::Keyboard::Down);
    press(steps, sf::Keyboard::Return);
    steps.push_back(waitFor(StateHorizontal));
    steps.push_back(idle());
    bool helpOpened = false;
    click(steps, 240, 20);
    steps.push_back(act([&] { helpOpened = editorHelpShown(); }));
    // An ordinary click over the canvas with the first enemy selected: the
    // button held for eight frames (about 130 ms), the pointer moving.
    bool helpWhileHeld = true;
    int placedWhileHeld = -1;
    steps.push_back(act([] { injectClick(700, 500); }));
    for (int frame = 0; frame < 8; ++frame)
        steps.push_back(act([frame] { moveMouse(700 + 30 * frame, 500); }));
    steps.push_back(act([&] {
        helpWhileHeld = editorHelpShown();
        placedWhileHeld = canvasCount();
        injectRelease(910, 500);
    }));
    steps.push_back(idle());
    int placedAfterRelease = -1;
    steps.push_back(act([&] { placedAfterRelease = canvasCount(); }));
    // The next click places the enemy.
    click(steps, 700, 500);
    steps.push_back(idle());
    int placedByNextClick = -1;
    steps.push_back(act([&] { placedByNextClick = canvasCount(); }));
    press(steps, sf::Keyboard::Escape);
    steps.push_back(waitFor(StateMainMenu));
    const std::string console = runScript(steps, 1000);

    EXPECT_TRUE(helpOpened);
    EXPECT_FALSE(helpWhileHeld);
    EXPECT_EQ(placedWhileHeld, 0);
    EXPECT_EQ(placedAfterRelease, 0);
    EXPECT_EQ(placedByNextClick, 1);
    EXPECT_EQ(missingLines(console), "");
}

struct StreamSpawn {
    int type;
    float x;
    float y;
};
std::vector<StreamSpawn> g_streamed;

void recordStreamed(int _type, float _x, float _y, std::int32_t)
{
    g_streamed.push_back({_type, _x, _y});
}

TEST_F(EditorRunTest, ArcadeStreamsTheSavedScreensIntoTheRunningLevel)
{
    setenv("LP_NUM_THREADS", "1", 0);
    setSelectedLevel(0);
    setPlayerCount(0);
    setOptionsOverlayOpen(false);
    // Progress 7: arcade reaches the horizontal level. Two screens saved by the editor's writer.
    const std::int32_t progress = 7;
    writeFile("data/save/savegame.bla", std::string(reinterpret_cast<const char*>(&progress), sizeof progress));
    levelEditorSetSaveCount(0);
    for (const auto& [type, x, y] : {std::tuple{9, 992, 454}, std::tuple{16, 1500, 200}}) {
        auto* placed = new EditorObject{};
        placed->type = static_cast<std::uint16_t>(type);
        placed->x = x;
        placed->y = y;
        placed->alive = 1;
        editorObjectPush(placed);
        ASSERT_TRUE(levelScreenWrite());
    }
    levelEditorSetSaveCount(0);
    g_streamed.clear();
    levelStreamSetSpawner(recordStreamed);

    std::vector<Step> steps;
    skipIntro(steps);
    steps.push_back(idle());
    enterLevel(steps, Entry::Arcade);
    int modeInLevel = -1;
    steps.push_back(act([&] { modeInLevel = getGameMode(); }));
    // Both screens come in, then the first again.
    steps.push_back([] { return g_streamed.size() >= 3; });
    steps.push_back(keep("arcade_stream"));
    steps.push_back(idle());
    const std::string console = runScript(steps, 3000);
    levelStreamSetSpawner(nullptr);

    EXPECT_EQ(modeInLevel, 1);
    ASSERT_GE(g_streamed.size(), 3u);
    // Canvas (992, 454) is level (1000, 500), one screen to the right.
    EXPECT_EQ(g_streamed[0].type, 9);
    EXPECT_FLOAT_EQ(g_streamed[0].x, 1920.0f + 1000.0f);
    EXPECT_FLOAT_EQ(g_streamed[0].y, 500.0f);
    EXPECT_EQ(g_streamed[1].type, 16);
    EXPECT_FLOAT_EQ(g_streamed[1].x, 1920.0f + static_cast<float>(canvasToLevelX(1500)));
    EXPECT_FLOAT_EQ(g_streamed[1].y, static_cast<float>(canvasToLevelY(200)));
    EXPECT_EQ(g_streamed[2].type, 9) << "arcade starts over after its last screen";
    EXPECT_EQ(missingLines(console), "");
}

} // namespace
