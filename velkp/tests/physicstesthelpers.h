#ifndef VELKP_TESTS_PHYSICSTESTHELPERS_H
#define VELKP_TESTS_PHYSICSTESTHELPERS_H

#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physicmanager.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace physicstest {

// Collects every diagnostic while it lives, with the stream it was meant for.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        tools::getLogHook().setPrintFunction(&capture);
    }
    ~LogCapture() { tools::getLogHook().setPrintFunction(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts meant for one stream, in order.
    static std::vector<std::string> on(FILE* _stream)
    {
        std::vector<std::string> texts;
        for (const auto& line : lines())
            if (line.first == _stream)
                texts.push_back(line.second);
        return texts;
    }
    // How many texts, on either stream, hold _part.
    static int count(const std::string& _part)
    {
        int found = 0;
        for (const auto& line : lines())
            if (line.second.find(_part) != std::string::npos)
                ++found;
        return found;
    }

private:
    static std::vector<std::pair<FILE*, std::string>>& lines()
    {
        static std::vector<std::pair<FILE*, std::string>> collected;
        return collected;
    }
    static int capture(FILE* _stream, const char* _format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, _format);
        int length = std::vsnprintf(buffer, sizeof buffer, _format, args);
        va_end(args);
        lines().emplace_back(_stream, buffer);
        return length;
    }
};

// A world whose script words are registered; both singletons go afterwards.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { velkp::PhysicManager::getInstance(); }
    void TearDown() override
    {
        velkp::PhysicManager::destroyInstance();
        ScriptManager::destroyInstance();
    }
};

// A world that steps from its first update on.
class WorldTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        world = velkp::PhysicManager::getInstance();
        world->update(0.0f);
    }
    velkp::PhysicManager* world = nullptr;
};

// A collider that counts its deletions.
struct Counted : velkp::ColliderObject {
    Counted() = default;
    explicit Counted(int _id) : velkp::ColliderObject() { setId(_id); }
    Counted(const Counted& _other) : velkp::ColliderObject(_other) {}
    ~Counted() override { ++deleted; }
    Counted* clone() const override { return new Counted(*this); }
    static inline std::atomic<int> deleted{0};
};

// The last top-level object of _text, narrowed to T (null otherwise).
template <typename T>
std::unique_ptr<T> readScript(const std::string& _text)
{
    std::istringstream in(_text);
    tools::Scriptable* object = ScriptManager::getInstance()->loadScriptStream(in, "physics.txt");
    T* narrowed = dynamic_cast<T*>(object);
    if (!narrowed)
        delete object;
    return std::unique_ptr<T>(narrowed);
}

template <typename T>
std::string writeText(const T& _object)
{
    std::ostringstream out;
    _object.write(out);
    return out.str();
}

} // namespace physicstest

#endif
