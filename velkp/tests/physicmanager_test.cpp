#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using velkp::PhysicManager;

template <typename T>
bool isA(const tools::Scriptable* _object)
{
    return dynamic_cast<const T*>(_object) != nullptr;
}

class PhysicManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PhysicManager::destroyInstance();
        ScriptManager::destroyInstance();
    }
};

TEST_F(PhysicManagerTest, CreationRegistersThePhysicsScriptTypes)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->init();
    PhysicManager::getInstance();
    struct Case {
        const char* word;
        bool (*isClass)(const tools::Scriptable*);
    };
    const Case cases[] = {
        {"DynamicObject", &isA<velkp::DynamicObject>},
        {"Sensor", &isA<velkp::Sensor>},
        {"ColliderObject", &isA<velkp::ColliderObject>},
        {"BoundingConvex", &isA<velkp::BoundingConvex>},
        {"BoundingCircle", &isA<velkp::BoundingCircle>},
        {"RectangleFloat", &isA<velkp::Rectangle<float>>},
        {"CircleFloat", &isA<velkp::Circle<float>>},
        {"ConvexFloat", &isA<velkp::Convex<float>>},
        {"SegmentFloat", &isA<velkp::Segment<float>>},
        {"RectangleInt", &isA<velkp::Rectangle<int>>},
        {"CircleInt", &isA<velkp::Circle<int>>},
        {"ConvexInt", &isA<velkp::Convex<int>>},
        {"SegmentInt", &isA<velkp::Segment<int>>},
    };
    EXPECT_EQ(scripts->getEngineTypeCount(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::istringstream in("{\n}\n");
        tools::Scriptable* raw = nullptr;
        scripts->readScriptStatement(in, &raw, c.word);
        std::unique_ptr<tools::Scriptable> object(raw);
        ASSERT_TRUE(object);
        EXPECT_TRUE(c.isClass(object.get()));
    }
}

TEST_F(PhysicManagerTest, StepsAreClampedAndASkippedUpdateOnlyResumes)
{
    PhysicManager* world = PhysicManager::getInstance();
    world->update(0.05f);
    EXPECT_FLOAT_EQ(world->getWorldTime(), 0.05f);
    world->update(1.0f);
    EXPECT_FLOAT_EQ(world->getWorldTime(), 0.05f + PhysicManager::MaxStep);

    world->skipNextUpdate();
    EXPECT_TRUE(world->isPaused());
    world->update(0.1f);
    EXPECT_FALSE(world->isPaused());
    EXPECT_FLOAT_EQ(world->getWorldTime(), 0.05f + PhysicManager::MaxStep);
    world->update(0.1f);
    EXPECT_FLOAT_EQ(world->getWorldTime(), 0.15f + PhysicManager::MaxStep);
}

TEST_F(PhysicManagerTest, ReleasedWorldIsMadeAnew)
{
    PhysicManager::getInstance()->update(0.1f);
    PhysicManager::destroyInstance();
    EXPECT_FLOAT_EQ(PhysicManager::getInstance()->getWorldTime(), 0.0f);
}

} // namespace
