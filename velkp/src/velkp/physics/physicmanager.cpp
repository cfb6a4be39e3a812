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

#include <algorithm>

namespace velkp {

PhysicManager* PhysicManager::s_instance = nullptr;

PhysicManager* PhysicManager::getInstance()
{
    if (!s_instance)
        s_instance = new PhysicManager();
    return s_instance;
}

// The pointer is cleared so that a later getInstance makes a new world
// rather than using the deleted one.
void PhysicManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

PhysicManager::PhysicManager() : m_paused(false), m_resumeOnUpdate(false), m_worldTime(0.0f)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->registerType<DynamicObject>("DynamicObject");
    scripts->registerType<Sensor>("Sensor");
    scripts->registerType<ColliderObject>("ColliderObject");
    scripts->registerType<BoundingConvex>("BoundingConvex");
    scripts->registerType<BoundingCircle>("BoundingCircle");
    scripts->registerType<Rectangle<float>>("RectangleFloat");
    scripts->registerType<Circle<float>>("CircleFloat");
    scripts->registerType<Convex<float>>("ConvexFloat");
    scripts->registerType<Segment<float>>("SegmentFloat");
    scripts->registerType<Rectangle<int>>("RectangleInt");
    scripts->registerType<Circle<int>>("CircleInt");
    scripts->registerType<Convex<int>>("ConvexInt");
    scripts->registerType<Segment<int>>("SegmentInt");
}

PhysicManager::~PhysicManager() = default;

void PhysicManager::update(float _dt)
{
    if (m_paused) {
        if (m_resumeOnUpdate) {
            m_paused = false;
            m_resumeOnUpdate = false;
        }
        return;
    }
    m_worldTime += std::min(_dt, MaxStep);
}

void PhysicManager::skipNextUpdate()
{
    m_paused = true;
    m_resumeOnUpdate = true;
}

bool PhysicManager::addObject(PhysicObject* /*_object*/, int /*_groupId*/, bool /*_makeGroup*/)
{
    return false;
}

bool PhysicManager::removeObject(PhysicObject* /*_object*/, int /*_groupId*/, bool /*_delete*/)
{
    return false;
}

void PhysicManager::moveInGrid(const Vector2<int>& /*_cell*/, PhysicObject* /*_object*/) {}

} // namespace velkp
