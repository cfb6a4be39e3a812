#include "velko/graphic/particle/basics/particlemanager.h"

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

void ParticleManager::init()
{
    m_initialised = true;
}

} // namespace velko
