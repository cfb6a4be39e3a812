/*
 * Emits particles spread over a rectangle, with colour, direction, speed and lifetime varied for
 * each one.
 */
#include "velko/graphic/particle/emitters/rectangleemitter.h"

#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velkp/maths/rectangle.h"

namespace velko {

RectangleEmitter::RectangleEmitter() : RectangleEmitter(nullptr) {}

RectangleEmitter::RectangleEmitter(ParticleSystem* _system) : AreaEmitter(_system)
{
    // The 1 by 1 size is a placeholder that initArea() replaces. The centre is set afterwards,
    // when m_area points to the new rectangle.
    initArea(new velkp::Rectangle<float>(1.0f, 1.0f), "Rectangle");
    m_area->setCenter(velkp::PoundedPoint<float>(400.0f, 400.0f, 1.0f));
    setTypeName("RectangleEmitter");
}

RectangleEmitter::~RectangleEmitter() = default;

RectangleEmitter* RectangleEmitter::clone() const
{
    return new RectangleEmitter(*this);
}

void RectangleEmitter::initParticle(Particle& _particle)
{
    ParticleEmitter::initParticle(_particle);
    float width = 0.0f;
    float height = 0.0f;
    getAreaSize(width, height);
    // Two independent draws, one for each axis, are scaled by the size and added to the position
    // the base class has set.
    const float u1 = unitDraw();
    const float u2 = unitDraw();
    _particle.m_position += velkp::Vector3<float>(u1 * width, u2 * height, 0.0f);
    randomColour(_particle.m_colour);
    spreadDirection(_particle.m_direction);
    applyRandomSpeed(_particle.m_direction);
    _particle.m_timeToLive = randomTimeToLive();
}

} // namespace velko
