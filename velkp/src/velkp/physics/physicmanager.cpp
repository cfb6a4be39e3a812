#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"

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

} // namespace velkp
