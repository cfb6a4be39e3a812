// The third level visited twice: its scenery goes on from where the first
// visit left it, each place of the road holding one part, so the view
// repeats with the parts, each (1152, -665) from the last.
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
