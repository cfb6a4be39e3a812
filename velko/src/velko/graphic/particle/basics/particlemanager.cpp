/*
 * Keeps the single particle manager, made on first use and deleted by release, and gives emitters
 * and affectors a common place to be destroyed.
 */
#include "velko/graphic/particle/basics/particlemanager.h"

#include "velko/graphic/particle/basics/particleaffector.h"
#include "velko/graphic/particle/basics/particleemitter.h"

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
    // Pointers taken from getInstance earlier dangle after this. Setting the instance to null lets
    // the next getInstance build a new manager.
    delete s_instance;
    s_instance = nullptr;
}

void ParticleManager::init()
{
    m_initialised = true;
}

ParticleEmitter* ParticleManager::createEmitter(const std::string&, ParticleSystem*)
{
    return nullptr;
}

ParticleAffector* ParticleManager::createAffector(const std::string&, ParticleSystem*)
{
    return nullptr;
}

void ParticleManager::destroyEmitter(ParticleEmitter* _emitter)
{
    delete _emitter;
}

void ParticleManager::destroyAffector(ParticleAffector* _affector)
{
    delete _affector;
}

void ParticleManager::removeSystems(const std::map<std::string, ParticleSystem*>&) {}

} // namespace velko
