#ifndef VELKO_TESTS_KEEPDRIVERLOADED_H
#define VELKO_TESTS_KEEPDRIVERLOADED_H

// Included once by a test that runs the engine: it keeps one OpenGL context,
// and with it the driver, loaded until the process exits (the driver frees
// part of its memory only while it stays loaded). The context is never freed.

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

class KeepDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override { m_context = new sf::Context; }

private:
    sf::Context* m_context = nullptr;
};

inline ::testing::Environment* const g_keepDriver = ::testing::AddGlobalTestEnvironment(new KeepDriverLoaded);

#endif
