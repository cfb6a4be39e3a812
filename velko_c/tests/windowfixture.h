#ifndef VELKO_C_TESTS_WINDOWFIXTURE_H
#define VELKO_C_TESTS_WINDOWFIXTURE_H

#include <cstdlib>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The software GL driver compiles its pipeline into code of its own when a
// draw is carried out and keeps a few blocks from there that the leak
// checker cannot trace; leak checking is off while one of these lives.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() {}
    ~LeakCheckPause() {}
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// The window manager with an open window and a 320 x 180 render texture;
// needs a display (run under Xvfb).
class FlatWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        manager = velko::SFMLManager::getInstance();
        ASSERT_TRUE(manager->setResolution(640, 360, false, 32));
        manager->setGameResolution(320, 180, 32);
        manager->createWindow();
        ASSERT_NE(manager->getRenderTexture(), nullptr);
        clear();
    }
    void TearDown() override
    {
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
    }

    void clear() { manager->getRenderTexture()->clear(sf::Color::Black); }
    sf::Image frame()
    {
        manager->getRenderTexture()->display();
        return manager->getRenderTexture()->getTexture().copyToImage();
    }

    velko::SFMLManager* manager = nullptr;
};

#endif
