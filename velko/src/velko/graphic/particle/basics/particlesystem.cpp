#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::clone() const
{
    return new ParticleSystem(*this);
}

} // namespace velko
