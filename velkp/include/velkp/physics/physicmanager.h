#ifndef VELKP_PHYSICS_PHYSICMANAGER_H
#define VELKP_PHYSICS_PHYSICMANAGER_H

#include "velkp/maths/vector2.h"

namespace velkp {

class PhysicObject;

// The physics world: steps it once per frame with a clamped time step.
class PhysicManager {
public:
    // Creates the world on first use and registers its script types.
    static PhysicManager* getInstance();
    // The world when one exists; never makes one.
    static PhysicManager* findInstance() { return s_instance; }
    static void destroyInstance();

    // One world step of _dt seconds, at most 0.125. While paused, a step
    // only resumes a world paused with resume-on-next-update.
    void update(float _dt);
    // Pauses the world so that the next update only resumes it.
    void skipNextUpdate();

    bool isPaused() const { return m_paused; }
    // Seconds the world has been stepped by.
    float getWorldTime() const { return m_worldTime; }

    Vector2<float> getGravity() const { return Vector2<float>(); }

    // Groups and the grid are not built yet: these refuse.
    bool addObject(PhysicObject* _object, int _groupId, bool _makeGroup);
    bool removeObject(PhysicObject* _object, int _groupId, bool _delete);
    Vector2<int> getGridCellCount() const { return Vector2<int>(-1, -1); }
    Vector2<float> getGridCellSize() const { return Vector2<float>(-1.0f, -1.0f); }
    void moveInGrid(const Vector2<int>& _cell, PhysicObject* _object);

    static constexpr float MaxStep = 0.125f;

private:
    PhysicManager();
    virtual ~PhysicManager();
    PhysicManager(const PhysicManager&) = delete;
    PhysicManager& operator=(const PhysicManager&) = delete;

    static PhysicManager* s_instance;

    bool m_paused;
    bool m_resumeOnUpdate;
    float m_worldTime;
};

} // namespace velkp

#endif
