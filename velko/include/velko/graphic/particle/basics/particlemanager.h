#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H

#include <map>
#include <string>

namespace velko {

class ParticleAffector;
class ParticleEmitter;
class ParticleSystem;

// The particle systems' emitter and affector factories.
class ParticleManager {
public:
    static ParticleManager* getInstance();
    // Deletes the manager when there is one.
    static void release();

    void init();
    bool isInitialised() const { return m_initialised; }

    // A new emitter or affector of the type word, owned by the system; null
    // when no factory has the word.
    ParticleEmitter* createEmitter(const std::string& _typeWord, ParticleSystem* _system);
    ParticleAffector* createAffector(const std::string& _typeWord, ParticleSystem* _system);
    // Deletes the object (null is ignored).
    void destroyEmitter(ParticleEmitter* _emitter);
    void destroyAffector(ParticleAffector* _affector);
    // Marks removed the systems the manager holds under one of the names;
    // the manager holds no system of its own yet, so nothing is marked.
    void removeSystems(const std::map<std::string, ParticleSystem*>& _systems);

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
