/*
 * Emits particles inside a circle, stretched to an ellipse when the area's width and height
 * differ.
 */
#include "velko/graphic/particle/emitters/circleemitter.h"

#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velkp/maths/circle.h"

namespace velko {

CircleEmitter::CircleEmitter() : CircleEmitter(nullptr) {}

CircleEmitter::CircleEmitter(ParticleSystem* _system) : AreaEmitter(_system)
{
    // initArea() takes ownership of the circle and resizes it.
    initArea(new velkp::Circle<float>(velkp::Point<float>(400.0f, 400.0f), 100.0f), "Circle");
    setTypeName("CircleEmitter");
}

CircleEmitter::~CircleEmitter() = default;

CircleEmitter* CircleEmitter::clone() const
{
    return new CircleEmitter(*this);
}

void CircleEmitter::initParticle(Particle& _particle)
{
    ParticleEmitter::initParticle(_particle);
    float width = 0.0f;
    float height = 0.0f;
    getAreaSize(width, height);
    float u1 = 0.0f;
    float u2 = 0.0f;
    // Pairs outside the unit circle are drawn again, which avoids crowding at the rim or centre:
    // (0.9, 0.8) gives 1.45 and is rejected, (0.6, 0.7) gives 0.85 and is kept.
    do {
        u1 = unitDraw();
        u2 = unitDraw();
    } while (u1 * u1 + u2 * u2 > 1.0f);
    _particle.m_position += velkp::Vector3<float>(u1 * width, u2 * height, 0.0f);
    spreadDirection(_particle.m_direction);
    applyRandomSpeed(_particle.m_direction);
    _particle.m_timeToLive = randomTimeToLive();
}

} // namespace velko
