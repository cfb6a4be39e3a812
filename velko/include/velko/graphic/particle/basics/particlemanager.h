#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEMANAGER_H

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <SFML/System/Clock.hpp>

#include "velko/graphic/particle/basics/particlefactory.h"

namespace velko {

class ParticleSystem;

// The particle subsystem's singleton: the emitter and affector factories by
// type word, and particle systems held by name for programs that keep them
// outside map layers. The manager owns its factories and held systems; an
// update thread, when started, updates the held systems under its mutex.
class ParticleManager {
public:
    using SystemMap = std::map<std::string, ParticleSystem*>;

    static ParticleManager* getInstance();
    // Deletes the manager when there is one.
    static void release();

    // Registers the ten factories.
    void init();

    // Stores the factory under its type word; a factory already there is
    // forgotten, not deleted.
    void registerEmitterFactory(ParticleEmitterFactory* _factory);
    void registerAffectorFactory(ParticleAffectorFactory* _factory);
    // Deletes the factory of the word, when there is one.
    void unregisterEmitterFactory(const std::string& _typeWord);
    void unregisterAffectorFactory(const std::string& _typeWord);
    // A new emitter or affector of the type word, owned by the system; null
    // when no factory has the word.
    ParticleEmitter* createEmitter(const std::string& _typeWord, ParticleSystem* _system);
    ParticleAffector* createAffector(const std::string& _typeWord, ParticleSystem* _system);
    // Deletes the object (null is ignored).
    void destroyEmitter(ParticleEmitter* _emitter);
    void destroyAffector(ParticleAffector* _affector);

    // A new system held under the name; null when the name is taken.
    ParticleSystem* createSystem(const std::string& _name);
    // Takes ownership when the system's name is free; nothing otherwise.
    void addSystem(ParticleSystem* _system);
    // Each system is held under its own name; one whose name is taken is
    // set active instead.
    void addSystems(const SystemMap& _systems);
    // Marks the held system as removed; the next update deletes it.
    void removeSystem(const std::string& _name);
    void destroySystem(const std::string& _name);
    // Marks every held system named like a key of the map.
    void removeSystems(const SystemMap& _systems);
    void deleteRemovedSystems();
    // Null when no system is held under the name.
    ParticleSystem* getSystem(const std::string& _name) const;
    const SystemMap& getSystems() const { return m_systems; }
    // Deletes the removed systems, then updates the others by the window
    // manager's frame time, in name order.
    void update();

    // Runs updateLoop on a thread of its own (nothing when one runs).
    void startUpdateThread();
    // Stops the loop and waits for the thread to end.
    void stopUpdateThread();
    bool isUpdateThreadStarted() const { return m_threadStarted; }
    // The update thread's body: updates the systems that are not removed
    // at most once per period, until stopped.
    static void updateLoop(ParticleManager* _manager);

private:
    ParticleManager() = default;
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    static ParticleManager* s_instance;

    SystemMap m_systems;
    std::map<std::string, ParticleAffectorFactory*> m_affectorFactories;
    std::map<std::string, ParticleEmitterFactory*> m_emitterFactories;
    std::mutex m_mutex;
    bool m_threadStarted = false;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    sf::Clock m_clock;
    float m_period = 0.001f;
};

} // namespace velko

#endif
