/*
 * Emits particles from a single point, varying just their colour, direction, speed and lifetime.
 */
#include "velko/graphic/particle/emitters/pointemitter.h"

#include "velko/graphic/particle/basics/particle.h"

namespace velko {

PointEmitter::PointEmitter() : PointEmitter(nullptr) {}

PointEmitter::PointEmitter(ParticleSystem* _system) : ParticleEmitter(_system)
{
    m_type = "Point";
    setTypeName("PointEmitter");
}

PointEmitter::~PointEmitter() = default;

PointEmitter* PointEmitter::clone() const
{
    return new PointEmitter(*this);
}

std::uint16_t PointEmitter::emitCount(float _dt)
{
    return countEmissions(_dt);
}

void PointEmitter::initParticle(Particle& _particle)
{
    // The base class fills in the particle first; the calls below then modify the colour and
    // direction in place, so they must follow it.
    ParticleEmitter::initParticle(_particle);
    randomColour(_particle.m_colour);
    spreadDirection(_particle.m_direction);
    applyRandomSpeed(_particle.m_direction);
    _particle.m_timeToLive = randomTimeToLive();
}

} // namespace velko
