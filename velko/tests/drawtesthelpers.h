#ifndef VELKO_TESTS_DRAWTESTHELPERS_H
#define VELKO_TESTS_DRAWTESTHELPERS_H

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"

// Leak checking is off while one lives (when the build checks leaks): the
// software GL driver keeps blocks that the checker cannot trace.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    // Used as a scope guard either way.
    ~LeakCheckPause() {}
#endif
};

// Opens the window manager's window with a 200x120 game render texture;
// null when it could not be made. Needs a display.
inline sf::RenderTexture* openTestRenderTexture()
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setResolution(640, 360, false, 32);
    manager->setGameResolution(200, 120, 32);
    manager->createWindow();
    sf::RenderTexture* texture = manager->getRenderTexture();
    return texture && texture->getSize() == sf::Vector2u(200, 120) ? texture : nullptr;
}

// Releases the window and the managers that come up with it.
inline void closeTestWindow()
{
    velko::InputManager::destroyInstance();
    velko::EventManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
}

// A suite that draws into the window manager's test render texture: the
// window opens once for the suite, each test is skipped without a display.
class RenderTextureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            s_created = openTestRenderTexture() != nullptr;
    }
    static void TearDownTestSuite()
    {
        velko::DataManager::releaseInstance();
        closeTestWindow();
    }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(s_created);
    }

    static inline bool s_created = false;
};

#endif
