#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H

namespace velko {

// The particle systems' emitter and affector factories.
class ParticleManager {
public:
    static ParticleManager* getInstance();
    // Deletes the manager when there is one.
    static void release();

    void init();
    bool isInitialised() const { return m_initialised; }

private:
    ParticleManager() : m_initialised(false) {}
    virtual ~ParticleManager() = default;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    static ParticleManager* s_instance;

    bool m_initialised;
};

} // namespace velko

#endif
