/*
 * Shared base work of the affectors: reading a script block, where child objects are named by
 * their type, and changing the system they belong to.
 */
#include "velko/graphic/particle/basics/particleaffector.h"

#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

std::istream& ParticleAffector::read(std::istream& _in)
{
    return readParticleBlock(_in, *this, tools::Scriptable::getTypeName(), ParticleChildName::TypeName);
}

void ParticleAffector::initParticle(Particle&) {}

void ParticleAffector::copyTo(ParticleAffector& _target) const
{
    _target.m_type = m_type;
}

void ParticleAffector::setSystem(ParticleSystem* _system)
{
    if (_system == m_system)
        return;
    // The old system is told while m_system still points to it.
    if (m_system)
        m_system->removeAffector(this);
    m_system = _system;
}

} // namespace velko
