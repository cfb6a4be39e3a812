// A world read from files: a group of balls from a script block, its floor
// and walls from a drawing; the balls take their weight every step.
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Vector2;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 1000.0f;
// Top of the drawing's floor, less a ball's radius.
constexpr float kRestY = 570.0f;

class PhysicWorldFromFilesTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        physicstest::PhysicsTest::SetUp();
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ZMARA_TEST_DATA);
        std::ifstream file("group_world.txt");
        std::string word;
        while (file >> word && word != "{") {
        }
        group = new PhysicGroup();
        group->read(file);
        std::filesystem::current_path(previous);
        world = PhysicManager::getInstance();
        ASSERT_TRUE(world->addGroup(group));
        world->update(0.0f);
        for (const auto& entry : group->getObjects())
            if (!entry.second->isFromSvg())
                balls.push_back(static_cast<DynamicObject*>(entry.second));
    }
    // Steps the world, the balls taking their weight first; _watch sees
    // every ball after every step.
    void run(int _steps, const std::function<void(DynamicObject*)>& _watch = nullptr)
    {
        for (int i = 0; i < _steps; ++i) {
            for (DynamicObject* ball : balls)
                ball->applyForce(Vector2<float>(0.0f, kGravity * ball->getMass()));
            world->update(kStep);
            if (_watch)
                for (DynamicObject* ball : balls)
                    _watch(ball);
        }
    }
    PhysicManager* world = nullptr;
    PhysicGroup* group = nullptr;
    std::vector<DynamicObject*> balls;
};

TEST_F(PhysicWorldFromFilesTest, BallsLandAndRestOnTheFloor)
{
    ASSERT_EQ(balls.size(), 3u);
    std::vector<float> starts;
    for (DynamicObject* ball : balls)
        starts.push_back(ball->getPosition().getY());
    // After its first bounce a ball rises no higher than its coefficient allows.
    std::vector<bool> landed(balls.size(), false);
    std::vector<float> highest(balls.size(), kRestY);
    // Ten seconds; the last one counts how far each ball strays from rest.
    int step = 0;
    std::vector<float> stray(balls.size(), 0.0f);
    run(600, [&](DynamicObject* _ball) {
        const std::size_t i = static_cast<std::size_t>(std::find(balls.begin(), balls.end(), _ball) - balls.begin());
        const float y = _ball->getPosition().getY();
        EXPECT_LE(y, kRestY + 1.0f);
        if (y > kRestY - 1.0f)
            landed[i] = true;
        else if (landed[i])
            highest[i] = std::min(highest[i], y);
        if (i == 0)
            ++step;
        if (step > 540)
            stray[i] = std::max(stray[i], std::fabs(y - kRestY));
    });
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(landed[i]);
        const float drop = kRestY - starts[i];
        const float coefficient = balls[i]->getBouncingCoef();
        EXPECT_LE(kRestY - highest[i], coefficient * coefficient * drop + 2.0f);
        EXPECT_LE(stray[i], 1.0f);
        // At most the speed one step of weight gives.
        EXPECT_LT(balls[i]->getLinearVelocity().length(), kGravity * kStep * 1.5f);
    }
    // The bounciest ball did bounce.
    EXPECT_LT(highest[1], kRestY - 50.0f);
}

TEST_F(PhysicWorldFromFilesTest, FastBallsNeverPassAWall)
{
    for (std::size_t i = 0; i < balls.size(); ++i) {
        balls[i]->setPosition(Vector2<float>(400.0f, 200.0f + 100.0f * static_cast<float>(i)), false);
        balls[i]->setLinearVelocity(Vector2<float>(i % 2 == 0 ? 1500.0f : -1500.0f, 0.0f));
    }
    run(240, [](DynamicObject* _ball) {
        EXPECT_GE(_ball->getPosition().getX(), 20.0f - 1.0f);
        EXPECT_LE(_ball->getPosition().getX(), 780.0f + 1.0f);
    });
}

TEST_F(PhysicWorldFromFilesTest, OneWayPlatformIsCrossedFromBelowOnly)
{
    // A platform at y 300 that lets through what rises.
    velkp::ColliderObject* platform = new velkp::ColliderObject(new velkp::BoundingConvex(300.0f));
    platform->setPosition(Vector2<float>(400.0f, 300.0f), false);
    platform->setNoCollisionNormal(Vector2<float>(0.0f, 1.0f));
    group->addObject(platform);
    DynamicObject* ball = balls[0];
    for (std::size_t i = 1; i < balls.size(); ++i)
        balls[i]->setPosition(Vector2<float>(100.0f * static_cast<float>(i), 560.0f), false);
    ball->setBouncingCoef(0.0f);
    ball->setPosition(Vector2<float>(400.0f, 500.0f), false);
    ball->setLinearVelocity(Vector2<float>(0.0f, -1000.0f));
    float top = 1000.0f;
    run(180, [&](DynamicObject* _ball) {
        if (_ball == ball)
            top = std::min(top, ball->getPosition().getY());
    });
    EXPECT_LT(top, 280.0f);
    EXPECT_NEAR(ball->getPosition().getY(), 290.0f, 1.0f);
}

} // namespace
