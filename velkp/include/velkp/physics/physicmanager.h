#ifndef VELKP_PHYSICS_PHYSICMANAGER_H
#define VELKP_PHYSICS_PHYSICMANAGER_H

namespace velkp {

// The physics world: steps it once per frame with a clamped time step.
class PhysicManager {
public:
    // Creates the world on first use and registers its script types.
    static PhysicManager* getInstance();
    static void destroyInstance();

    // One world step of _dt seconds, at most 0.125. While paused, a step
    // only resumes a world paused with resume-on-next-update.
    void update(float _dt);
    // Pauses the world so that the next update only resumes it.
    void skipNextUpdate();

    bool isPaused() const { return m_paused; }
    // Seconds the world has been stepped by.
    float getWorldTime() const { return m_worldTime; }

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
