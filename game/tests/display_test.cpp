// The game on displays of other sizes than its 1920x1080 picture, with a
// velko.cfg that names no size (the engine then asks for 1280x1024).
#include "frontend/optionsoverlay.h"
#include "frontend/statemachine.h"

#include "gamerunfixture.h"
#include "velko/core/sfmlmanager.h"
#include "velko_c/sprite.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The leak check at exit sometimes meets a bogus block in the dynamic TLS
// tracking of this program's main thread, and dies ("Tracer caught signal
// 11"); these runs leave that tracking out.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

struct Display {
    unsigned width;
    unsigned height;
};

// A pixel of the main menu near a corner of the picture, from the image of
// the sprite drawn there (placed at left, top).
struct Probe {
    const char* image;
    int left;
    int top;
    int x;
    int y;
};

constexpr Probe kMenuCorners[] = {
    {"Bandeaumenu.png", 200, 0, 201, 5},
    {"Bandeaumenu.png", 200, 0, 201, 1075},
    {"Titre.png", 0, -45, 1550, 200},
    {"logo.png", 1670, 840, 1700, 880},
};

// What the frames found.
struct Seen {
    sf::Vector2i position{-1, -1};
    sf::Vector2u size;
    velkp::Vector2<float> optionsCentre{-1.0f, -1.0f};
    bool optionsClosed = false;
};

class GameDisplayTest : public GameRunTest, public ::testing::WithParamInterface<Display> {
protected:
    // The display's size is chosen before the fixture would give the default one.
    void SetUp() override
    {
        setDisplaySize(GetParam().width, GetParam().height);
        GameRunTest::SetUp();
    }

    // The game's point (x, y) in the window: the picture is scaled by the
    // smaller ratio and centred.
    static sf::Vector2i windowPoint(const Display& _display, float _x, float _y)
    {
        const float scale = std::min(_display.width / 1920.0f, _display.height / 1080.0f);
        const float left = (_display.width - 1920.0f * scale) / 2.0f;
        const float top = (_display.height - 1080.0f * scale) / 2.0f;
        return sf::Vector2i(static_cast<int>(left + _x * scale), static_cast<int>(top + _y * scale));
    }

    static void clickGame(std::vector<Step>& _steps, const Display& _display, float _x, float _y)
    {
        const sf::Vector2i at = windowPoint(_display, _x, _y);
        click(_steps, at.x, at.y);
    }
};

TEST_P(GameDisplayTest, WindowOnTheScreenShowsTheWholeMenu)
{
    const Display display = GetParam();
    setPrivatePaths({"run/velko.cfg"});
    writeFile("run/velko.cfg", "<velko><graphic><screen bpp=\"32\" fullscreen=\"false\" /></graphic></velko>\n");
    const std::string shotPath = file("menu.png").string();

    Seen seen;
    std::vector<Step> s;
    skipIntro(s);
    s.push_back(idle());
    s.push_back(act([&] {
        const sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow();
        seen.position = window->getPosition();
        seen.size = window->getSize();
    }));
    s.push_back(shot(shotPath));
    // Options, then its Back button, then Credits, all clicked in the window.
    clickGame(s, display, 408.0f, 726.0f);
    s.push_back([] { return optionsScreen().phase == OptionsPhaseOpen; });
    s.push_back(act([&] { seen.optionsCentre = spriteGetPositionV(optionsScreen().slots[OptionsBackground]); }));
    s.push_back(idle());
    const OptionsHitBox& back = optionsHitBox(OptionsBoxBack);
    s.push_back(act([&] {
        const sf::Vector2i at = windowPoint(display, back.x + back.w / 2.0f, back.y + back.h / 2.0f);
        injectClick(at.x, at.y);
    }));
    s.push_back(act([&] {
        const sf::Vector2i at = windowPoint(display, back.x + back.w / 2.0f, back.y + back.h / 2.0f);
        injectRelease(at.x, at.y);
    }));
    s.push_back([&] {
        seen.optionsClosed = !isOptionsOverlayOpen();
        return seen.optionsClosed;
    });
    clickGame(s, display, 408.0f, 850.0f);
    s.push_back(waitFor(StateCredits));
    const std::string console = runScript(s, 600);

    EXPECT_EQ(missingLines(console), "");
    // The window fills the desktop and lies wholly on it.
    EXPECT_EQ(seen.position.x, 0);
    EXPECT_EQ(seen.position.y, 0);
    EXPECT_EQ(seen.size.x, display.width);
    EXPECT_EQ(seen.size.y, display.height);

    sf::Image menu;
    ASSERT_TRUE(menu.loadFromFile(shotPath));
    for (const Probe& probe : kMenuCorners) {
        SCOPED_TRACE(std::string(probe.image) + " at " + std::to_string(probe.x) + "," + std::to_string(probe.y));
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(file(std::string("data/Sprites/Menu/MainMenu/") + probe.image).string()));
        const sf::Color expected = image.getPixel(probe.x - probe.left, probe.y - probe.top);
        const sf::Color shown = menu.getPixel(probe.x, probe.y);
        // A translucent pixel moves towards what lies under it by at most its
        // transparency.
        const int blend = 255 - expected.a + 4;
        EXPECT_NEAR(shown.r, expected.r, blend);
        EXPECT_NEAR(shown.g, expected.g, blend);
        EXPECT_NEAR(shown.b, expected.b, blend);
    }

    // The overlay sits in the middle of the picture, not of the window.
    EXPECT_EQ(seen.optionsCentre.getX(), 960.0f);
    EXPECT_EQ(seen.optionsCentre.getY(), 540.0f);
    EXPECT_TRUE(seen.optionsClosed);
    EXPECT_EQ(getState(), StateCredits);
}

INSTANTIATE_TEST_SUITE_P(Displays, GameDisplayTest,
                         ::testing::Values(Display{1280, 720}, Display{1366, 768}, Display{1920, 1080}),
                         [](const ::testing::TestParamInfo<Display>& _info) {
                             return std::to_string(_info.param.width) + "x" + std::to_string(_info.param.height);
                         });

} // namespace
