/*
 * Checks the life of the window and its texture, the camera views set on that texture, event
 * polling, and the mapping of mouse pixels to game coordinates. The fixture opens a 640x360 window
 * for a 320x180 game image, so the scale is 2 until a test changes the resolution. The mouse tests
 * hand built events straight to a Mouse instead of moving the pointer, and read the result through
 * whichever camera is current.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/camera.h"

// Window and render texture: these need a display (the test command runs
// them under Xvfb).
namespace {

class SFMLWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip keeps the test body from running, but googletest still calls TearDown, so the
        // destroyInstance calls there also run when no instance was made.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        manager = velko::SFMLManager::getInstance();
        // Both sizes are set before createWindow(), which uses them for the window and the
        // texture. A failure here is fatal and stops the test body from using a missing window.
        ASSERT_TRUE(manager->setResolution(640, 360, false, 32));
        manager->setGameResolution(320, 180, 32);
        manager->createWindow();
    }
    void TearDown() override
    {
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
    }
    velko::SFMLManager* manager = nullptr;
};

TEST_F(SFMLWindowTest, CreatesTheWindowAndTheGameSizedTexture)
{
    ASSERT_NE(manager->getWindow(), nullptr);
    ASSERT_NE(manager->getRenderTexture(), nullptr);
    EXPECT_TRUE(manager->getWindow()->isOpen());
    EXPECT_EQ(manager->getRenderTexture()->getSize(), sf::Vector2u(320, 180));
    // The scale is 640 / 320 = 360 / 180 = 2.
    EXPECT_FLOAT_EQ(manager->getViewport().width, 2.0f);

    manager->setTitle("changed");
    EXPECT_EQ(manager->getTitle(), "VelkO");
    EXPECT_EQ(manager->lockWindow(), manager->getWindow());
    EXPECT_EQ(manager->unlockWindow(), manager->getWindow());
    manager->flushGL();

    // A resize to the size the window has keeps the window.
    const sf::RenderWindow* window = manager->getWindow();
    EXPECT_TRUE(manager->setResolution(640, 360, false, 32));
    EXPECT_EQ(manager->getWindow(), window);
    // A different size re-creates it; the texture keeps the game size.
    EXPECT_TRUE(manager->setResolution(800, 450, false, 32));
    ASSERT_NE(manager->getWindow(), nullptr);
    EXPECT_EQ(manager->getWindow()->getSize(), sf::Vector2u(800, 450));
    EXPECT_EQ(manager->getRenderTexture()->getSize(), sf::Vector2u(320, 180));

    // Closing leaves the window object in place, so it can still be asked whether it is open.
    // Destroying removes both the window and the texture.
    manager->closeWindow();
    EXPECT_FALSE(manager->getWindow()->isOpen());
    manager->destroyWindow();
    EXPECT_EQ(manager->getWindow(), nullptr);
    EXPECT_EQ(manager->getRenderTexture(), nullptr);
}

TEST_F(SFMLWindowTest, CamerasSetTheTextureView)
{
    sf::RenderTexture* texture = manager->getRenderTexture();
    // Without a current camera the texture's view stands in.
    velko::Camera* standIn = manager->getCurrentCamera();
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->getSize(), sf::Vector2f(320, 180));

    velko::Camera camera(sf::View(sf::FloatRect(100, 50, 64, 36)));
    manager->setCamera(&camera);
    // With a texture present, setCamera() also registers the camera under this name; without one
    // it does not.
    EXPECT_EQ(manager->getCamera("DefaultCamera"), &camera);
    // The view's centre is its corner plus half its size: 100 + 32 = 132 and 50 + 18 = 68.
    EXPECT_EQ(texture->getView().getCenter(), sf::Vector2f(132, 68));

    velko::Camera other(sf::View(sf::FloatRect(0, 0, 10, 10)));
    manager->addCamera("other", &other);
    EXPECT_EQ(manager->setCurrentCamera("other"), &other);
    EXPECT_EQ(texture->getView().getSize(), sf::Vector2f(10, 10));

    manager->removeCamera("other");
    // One camera left: none is current, the texture's default view returns.
    EXPECT_NE(manager->getCurrentCamera(), &camera);
    EXPECT_NE(manager->getCurrentCamera(), &other);
    EXPECT_EQ(texture->getView().getSize(), sf::Vector2f(320, 180));
    manager->setCurrentCamera("DefaultCamera");
    manager->applyView();
    EXPECT_EQ(texture->getView().getCenter(), sf::Vector2f(132, 68));
}

TEST_F(SFMLWindowTest, PollMergesInjectedEventsAfterTheWindowsOwn)
{
    velko::InputManager* input = velko::InputManager::getInstance();
    input->init();
    velko::EventManager* events = velko::EventManager::getInstance();
    sf::Event key;
    key.type = sf::Event::KeyPressed;
    key.key = {sf::Keyboard::Escape, false, false, false, false};
    events->injectEvent(key);

    // update() comes before pollEvents(), so the new press is still in state 1 when it is read.
    // The next update() moves a held key on to 2.
    input->update();
    events->pollEvents();
    ASSERT_FALSE(events->getEvents().empty());
    // The window may report events of its own during the poll, so the test looks at the last entry
    // and not at the number of events.
    EXPECT_EQ(events->getEvents().back().type, velko::WindowEvent::KeyPressed);
    EXPECT_EQ(input->getKeyboard(0)->getKeyState(sf::Keyboard::Escape), 1);

    // Keys are released while the window lacks the keyboard focus.
    events->clearEvents();
    input->update();
    // Whether the window gets the focus depends on the display, so the expected state is chosen
    // from what the window reports.
    EXPECT_EQ(input->getKeyboard(0)->getKeyState(sf::Keyboard::Escape), manager->getWindow()->hasFocus() ? 2 : 0);
}

// Builds a mouse move in window pixels and passes it through the engine's own translation, so the
// Mouse gets the event type it expects.
velko::WindowEvent mouseAt(int _x, int _y)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {_x, _y};
    velko::WindowEvent out;
    velko::translateWindowEvent(event, out);
    return out;
}

TEST_F(SFMLWindowTest, MousePositionInTheGameView)
{
    // The border is taken off, the rest divided by the scale, then stretched from game size to
    // view size and moved by the view's corner. In the second case x = 100 gives 100 / 2 = 50,
    // then 50 * 64 / 320 = 10, plus 100 = 110. Position 0 includes the corner and position 1
    // leaves it out.
    velko::Mouse mouse;
    const struct {
        unsigned windowWidth;
        sf::FloatRect view;
        int x, y;
        float absoluteX, absoluteY, relativeX, relativeY;
    } cases[] = {
        {640, sf::FloatRect(0, 0, 320, 180), 100, 60, 50, 30, 50, 30},
        {640, sf::FloatRect(100, 50, 64, 36), 100, 60, 110, 56, 10, 6},
        // Letterboxed: 80 pixels of border on each side.
        {800, sf::FloatRect(0, 0, 320, 180), 180, 60, 50, 30, 50, 30},
        {800, sf::FloatRect(-40, 20, 640, 360), 80, 0, -40, 20, 0, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The window widths repeat, so the index names the failing case.
        SCOPED_TRACE(index++);
        ASSERT_TRUE(manager->setResolution(c.windowWidth, 360, false, 32));
        velko::Camera camera{sf::View(c.view)};
        manager->setCamera(&camera);
        mouse.onWindowEvent(mouseAt(c.x, c.y));
        EXPECT_FLOAT_EQ(mouse.getViewPosition(0).getX(), c.absoluteX);
        EXPECT_FLOAT_EQ(mouse.getViewPosition(0).getY(), c.absoluteY);
        EXPECT_FLOAT_EQ(mouse.getViewPosition(1).getX(), c.relativeX);
        EXPECT_FLOAT_EQ(mouse.getViewPosition(1).getY(), c.relativeY);
        // The camera lives for one pass of the loop, so it is taken out before the manager is left
        // with a pointer to a dead object.
        manager->removeCamera("DefaultCamera");
    }
}

TEST_F(SFMLWindowTest, MouseMovementsThroughTheTextureView)
{
    velko::Mouse mouse;
    mouse.onWindowEvent(mouseAt(100, 100));
    mouse.onWindowEvent(mouseAt(80, 110));
    // The move from (100, 100) to (80, 110) is reported at its full pixel size; the window scale
    // of 2 does not divide it. Left and down movement come back as negative numbers.
    EXPECT_NEAR(mouse.getLeftMovement(), -20.0f, 1e-3f);
    EXPECT_NEAR(mouse.getHorizontalMovement(), -20.0f, 1e-3f);
    EXPECT_NEAR(mouse.getDownMovement(), -10.0f, 1e-3f);
    EXPECT_NEAR(mouse.getUpMovement(), 0.0f, 1e-3f);

    // A half-size view halves the movement (the conversion is a point's, so
    // the view's corner is added too).
    velko::Camera camera{sf::View(sf::FloatRect(0, 0, 160, 90))};
    manager->setCamera(&camera);
    // The view is 160 wide on a 320 wide texture, so -20 becomes -10.
    EXPECT_NEAR(mouse.getLeftMovement(), -10.0f, 1e-3f);
    EXPECT_NEAR(mouse.getDownMovement(), -5.0f, 1e-3f);
    velko::Camera shifted{sf::View(sf::FloatRect(50, 0, 160, 90))};
    manager->setCamera(&shifted);
    // The corner at x = 50 turns -10 into 40. That is no longer a movement to the left, so the
    // left value is 0 while the horizontal one shows 40.
    EXPECT_NEAR(mouse.getLeftMovement(), 0.0f, 1e-3f);
    EXPECT_NEAR(mouse.getHorizontalMovement(), 40.0f, 1e-3f);
    manager->removeCamera("DefaultCamera");
}

} // namespace
