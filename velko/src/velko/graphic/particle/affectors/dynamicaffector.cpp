/*
 * Hands the movement of particles over to the physics engine. initParticle places a particle's
 * body in the configured group and gives it the particle's position and heading; from then on
 * affect copies the body's position back. A negative group id switches both steps off, and
 * particles without a body are passed over.
 */
#include "velko/graphic/particle/affectors/dynamicaffector.h"

#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velkp/physics/dynamicobject.h"

namespace velko {

DynamicAffector::DynamicAffector() : DynamicAffector(nullptr) {}

DynamicAffector::DynamicAffector(ParticleSystem* _system) : ParticleAffector(_system, "Physicalize") {}

DynamicAffector::~DynamicAffector() = default;

DynamicAffector* DynamicAffector::clone() const
{
    return new DynamicAffector(*this);
}

void DynamicAffector::initParticle(Particle& _particle)
{
    if (m_groupId < 0)
        return;
    velkp::PhysicObject* body = _particle.getPhysicObject();
    if (!body)
        return;
    // The particle deletes its body; its group only lets go of it.
    body->setOutsideOwner(true);
    body->joinGroup(m_groupId);
    const velkp::Vector3<float>& direction = _particle.m_direction;
    if (auto* dynamic = dynamic_cast<velkp::DynamicObject*>(body)) {
        // Capped at the physics world's speed limit (1,000,000).
        dynamic->setMaxSpeed(direction.length());
    }
    // Direction is scaled by 100 for the body, so (0.5, 0) becomes a velocity of (50, 0). The z
    // part is dropped, as the body is two-dimensional.
    body->setLinearVelocity(velkp::Vector2<float>(direction.getX() * 100.0f, direction.getY() * 100.0f));
    body->setPosition(velkp::Vector2<float>(_particle.m_position.getX(), _particle.m_position.getY()), true);
}

void DynamicAffector::affect(ParticleSystem& _system, float)
{
    if (m_groupId < 0)
        return;
    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();) {
        Particle& particle = *it.next();
        if (const velkp::PhysicObject* body = particle.getPhysicObject()) {
            const velkp::Vector2<float> position = body->getPosition();
            // The body has the last word: whatever position the particle held before this call is
            // overwritten, and z is reset to 0.
            particle.m_position = velkp::Vector3<float>(position.getX(), position.getY(), 0.0f);
        }
    }
}

} // namespace velko
