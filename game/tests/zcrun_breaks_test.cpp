// The third level's scenery over its first four seconds, a frame in six:
// no bare (black) edge of the view, and the view repeats with the parts,
// each (1152, -665) from the last, so no decoration is cut off at a part's
// edge as the second and third parts come and go.
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "third/zclevel.h"
#include "third/zcworld.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ZcSceneryRun : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped())
            return;
        clearMenuChoices();
        writeFile("data/save/savegame.bla", std::string("\x07\0\0\0", 4));
        keepScreenshots("third_breaks_");
    }

    // As the third level's own runs enter it: story, the third level, one
    // player on the keyboard.
    static void enterLevel(std::vector<Step>& _steps)
    {
        _steps.push_back(act([] { moveMouse(1000, 1040); }));
        _steps.push_back(idle());
        press(_steps, sf::Keyboard::Return);
        _steps.push_back(waitFor(StateLobby));
        _steps.push_back(idle());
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
        _steps.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.5f); }));
        press(_steps, sf::Keyboard::Return);
        _steps.push_back([] {
            if (getState() != StateZc)
                return false;
            velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
            return true;
        });
    }
};

bool black(sf::Color _c)
{
    return _c.r + _c.g + _c.b < 40;
}

TEST_F(ZcSceneryRun, EveryEarlyFrameShowsTheWholeCanyon)
{
    constexpr int kShots = 40;
    constexpr int kEvery = 6;
    std::vector<std::string> when(kShots);
    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    for (int i = 0; i < kShots; ++i) {
        for (int f = 0; f < kEvery - 1; ++f)
            s.push_back(idle());
        s.push_back(act([&, i] {
            when[i] = "camera " + std::to_string(zcCameraX) + " map part " + std::to_string(zcMapPartIndex) + "/" +
                      std::to_string(zcMapPartCounter) + " sand part " + std::to_string(zcSandPartIndex) + "/" +
                      std::to_string(zcSandPartCounter);
        }));
        s.push_back(keep("early_" + std::to_string(i)));
    }
    const std::string console = runScript(s, 3000);
    EXPECT_EQ(missingLines(console), "");

    for (int i = 0; i < kShots; ++i) {
        const sf::Image view = picture("early_" + std::to_string(i));
        ASSERT_EQ(view.getSize(), sf::Vector2u(1920, 1080));
        // The edges, away from the score panels, the lives and the ship.
        std::string bare;
        for (unsigned x = 0; x < 1920; x += 8) {
            if (black(view.getPixel(x, 0)))
                bare += "(" + std::to_string(x) + ", 0) ";
            if (x > 200 && x < 900 && black(view.getPixel(x, 1079)))
                bare += "(" + std::to_string(x) + ", 1079) ";
        }
        for (unsigned y = 0; y < 900; y += 8) {
            if (black(view.getPixel(1919, y)))
                bare += "(1919, " + std::to_string(y) + ") ";
            if (y > 160 && black(view.getPixel(0, y)) && y < 850)
                bare += "(0, " + std::to_string(y) + ") ";
        }
        EXPECT_EQ(bare, "") << "frame shot " << i << ", " << when[i];
        int repeated = 0, samples = 0;
        for (unsigned x = 1402; x < 1920; x += 5)
            for (unsigned y = 0; y < 415; y += 5) {
                const sf::Color a = view.getPixel(x, y), b = view.getPixel(x - 1152, y + 665);
                repeated += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12 ? 1 : 0;
                ++samples;
            }
        EXPECT_GT(repeated, samples * 95 / 100) << "frame shot " << i << ", " << when[i] << ": " << repeated << " of "
                                                << samples;
    }
}

// Places of the map parts now in the list that another part also holds.
int sharedMapPlaces()
{
    int shared = 0;
    for (ZcMapPart* a = zcMapPartList; a != nullptr; a = a->next)
        for (ZcMapPart* b = a->next; b != nullptr; b = b->next)
            shared += a->x == b->x && a->y == b->y ? 1 : 0;
    return shared;
}

// A short visit left through the pause's Main menu, then the level again:
// each place of the road holds one part, and the view still repeats with
// the parts (a part drawn twice doubles its dust and drifts).
TEST_F(ZcSceneryRun, ASecondVisitDrawsEachPartOnce)
{
    int sharedFirst = -1, sharedSecond = -1;
    std::string when;
    std::vector<Step> s;
    skipIntro(s);
    enterLevel(s);
    for (int f = 0; f < 40; ++f)
        s.push_back(idle());
    s.push_back(act([&] { sharedFirst = sharedMapPlaces(); }));
    press(s, sf::Keyboard::Escape);
    s.push_back(idle());
    s.push_back(act([] { moveMouse(1460, 765); }));
    s.push_back(idle());
    click(s, 1460, 765);
    s.push_back(waitFor(StateMainMenu));
    // Again: the menu's Play entry, the third level chosen, the same ship.
    s.push_back(act([] { moveMouse(408, 478); }));
    s.push_back(idle());
    press(s, sf::Keyboard::Return);
    s.push_back(waitFor(StateLobby));
    s.push_back(idle());
    s.push_back(act([] { setSelectedLevel(2); }));
    s.push_back(act([] { moveMouse(1664, 936); }));
    click(s, 1664, 936);
    s.push_back(waitFor(StateShipSelect));
    s.push_back(act([] { moveMouse(1000, 200); }));
    s.push_back(idle());
    s.push_back(act([] { velko::SFMLManager::getInstance()->setFixedFrameStep(0.5f); }));
    press(s, sf::Keyboard::Return);
    s.push_back([] {
        if (getState() != StateZc)
            return false;
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
        return true;
    });
    for (int f = 0; f < 10; ++f)
        s.push_back(idle());
    s.push_back(act([&] {
        sharedSecond = sharedMapPlaces();
        when = "camera " + std::to_string(zcCameraX);
    }));
    s.push_back(keep("second_visit"));
    s.push_back(idle());
    const std::string console = runScript(s, 3000);
    EXPECT_EQ(missingLines(console), "");
    EXPECT_EQ(sharedFirst, 0);
    EXPECT_EQ(sharedSecond, 0) << "map parts drawn twice at one place on the second visit, " << when;
    const sf::Image view = picture("second_visit");
    ASSERT_EQ(view.getSize(), sf::Vector2u(1920, 1080));
    int repeated = 0, samples = 0;
    for (unsigned x = 1402; x < 1920; x += 5)
        for (unsigned y = 0; y < 415; y += 5) {
            const sf::Color a = view.getPixel(x, y), b = view.getPixel(x - 1152, y + 665);
            repeated += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12 ? 1 : 0;
            ++samples;
        }
    EXPECT_GT(repeated, samples * 95 / 100) << when << ": " << repeated << " of " << samples;
}

} // namespace
