#include "velko/graphic/particle/basics/particlemanager.h"

#include <chrono>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/particle/basics/particleaffector.h"
#include "velko/graphic/particle/basics/particleemitter.h"
#include "velko/graphic/particle/basics/particlefactories.h"
#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

ParticleManager* ParticleManager::s_instance = nullptr;

ParticleManager* ParticleManager::getInstance()
{
    if (!s_instance)
        s_instance = new ParticleManager();
    return s_instance;
}

void ParticleManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

ParticleManager::~ParticleManager()
{
    // The thread updates the systems deleted below: it ends first.
    stopUpdateThread();
    for (auto& entry : m_systems)
        delete entry.second;
    m_systems.clear();
    for (auto& entry : m_affectorFactories)
        delete entry.second;
    m_affectorFactories.clear();
    for (auto& entry : m_emitterFactories)
        delete entry.second;
    m_emitterFactories.clear();
}

void ParticleManager::init()
{
    registerEmitterFactory(new CircleEmitterFactory());
    registerEmitterFactory(new RectangleEmitterFactory());
    registerEmitterFactory(new RingEmitterFactory());
    registerEmitterFactory(new PointEmitterFactory());
    registerAffectorFactory(new LinearForceAffectorFactory());
    registerAffectorFactory(new DirectionRandomizerAffectorFactory());
    registerAffectorFactory(new ColourFaderAffectorFactory());
    registerAffectorFactory(new RotationAffectorFactory());
    registerAffectorFactory(new ScaleAffectorFactory());
    registerAffectorFactory(new DynamicAffectorFactory());
}

void ParticleManager::registerEmitterFactory(ParticleEmitterFactory* _factory)
{
    if (_factory)
        m_emitterFactories[_factory->getType()] = _factory;
}

void ParticleManager::registerAffectorFactory(ParticleAffectorFactory* _factory)
{
    if (_factory)
        m_affectorFactories[_factory->getType()] = _factory;
}

void ParticleManager::unregisterEmitterFactory(const std::string& _typeWord)
{
    auto found = m_emitterFactories.find(_typeWord);
    if (found == m_emitterFactories.end())
        return;
    delete found->second;
    m_emitterFactories.erase(found);
}

void ParticleManager::unregisterAffectorFactory(const std::string& _typeWord)
{
    auto found = m_affectorFactories.find(_typeWord);
    if (found == m_affectorFactories.end())
        return;
    delete found->second;
    m_affectorFactories.erase(found);
}

ParticleEmitter* ParticleManager::createEmitter(const std::string& _typeWord, ParticleSystem* _system)
{
    auto found = m_emitterFactories.find(_typeWord);
    return found == m_emitterFactories.end() ? nullptr : found->second->create(_system);
}

ParticleAffector* ParticleManager::createAffector(const std::string& _typeWord, ParticleSystem* _system)
{
    auto found = m_affectorFactories.find(_typeWord);
    return found == m_affectorFactories.end() ? nullptr : found->second->create(_system);
}

void ParticleManager::destroyEmitter(ParticleEmitter* _emitter)
{
    delete _emitter;
}

void ParticleManager::destroyAffector(ParticleAffector* _affector)
{
    delete _affector;
}

ParticleSystem* ParticleManager::createSystem(const std::string& _name)
{
    if (m_systems.count(_name))
        return nullptr;
    ParticleSystem* system = new ParticleSystem();
    system->setName(_name);
    m_systems[_name] = system;
    return system;
}

void ParticleManager::addSystem(ParticleSystem* _system)
{
    if (_system)
        m_systems.emplace(_system->getName(), _system);
}

void ParticleManager::addSystems(const SystemMap& _systems)
{
    for (const auto& entry : _systems) {
        ParticleSystem* system = entry.second;
        if (!system)
            continue;
        if (!m_systems.emplace(system->getName(), system).second)
            system->setActive(true);
    }
}

void ParticleManager::removeSystem(const std::string& _name)
{
    auto found = m_systems.find(_name);
    if (found != m_systems.end())
        found->second->markRemoved(true);
}

void ParticleManager::destroySystem(const std::string& _name)
{
    removeSystem(_name);
}

void ParticleManager::removeSystems(const SystemMap& _systems)
{
    for (const auto& entry : _systems)
        removeSystem(entry.first);
}

void ParticleManager::deleteRemovedSystems()
{
    for (auto it = m_systems.begin(); it != m_systems.end();) {
        if (it->second->isRemoved()) {
            delete it->second;
            it = m_systems.erase(it);
        } else {
            ++it;
        }
    }
}

ParticleSystem* ParticleManager::getSystem(const std::string& _name) const
{
    auto found = m_systems.find(_name);
    return found == m_systems.end() ? nullptr : found->second;
}

void ParticleManager::update()
{
    deleteRemovedSystems();
    const float dt = SFMLManager::getInstance()->getFrameTime();
    for (auto& entry : m_systems)
        if (!entry.second->isRemoved())
            entry.second->update(dt);
}

void ParticleManager::startUpdateThread()
{
    if (m_threadStarted)
        return;
    // Made here, not from the thread.
    SFMLManager::getInstance();
    m_stop = false;
    m_clock.restart();
    m_thread = std::thread(&ParticleManager::updateLoop, this);
    m_threadStarted = true;
}

void ParticleManager::stopUpdateThread()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_threadStarted = false;
}

void ParticleManager::updateLoop(ParticleManager* _manager)
{
    const SFMLManager* window = SFMLManager::getInstance();
    while (!_manager->m_stop) {
        const float elapsed = _manager->m_clock.getElapsedTime().asSeconds();
        if (elapsed <= _manager->m_period) {
            // Sleeps out the rest of the period instead of spinning.
            std::this_thread::sleep_for(std::chrono::duration<float>(_manager->m_period - elapsed));
            continue;
        }
        const float dt = window->getFrameTime();
        {
            std::lock_guard<std::mutex> lock(_manager->m_mutex);
            for (auto& entry : _manager->m_systems)
                if (!entry.second->isRemoved())
                    entry.second->update(dt);
        }
        _manager->m_clock.restart();
    }
}

} // namespace velko
