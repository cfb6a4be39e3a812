/*
 * Emits particles in a ring whose inner edge is a fraction of the area's size, set separately for
 * x and y. A particle gets a random angle and one random radius for each axis, between the inner
 * fraction and the full size.
 */
#include "velko/graphic/particle/emitters/ringemitter.h"

#include <cstdlib>

#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velkp/maths/check.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/trigtable.h"

namespace velko {

namespace {

// From the inner size (a fraction) to 1.00, in hundredths.
float drawRadius(float _inner)
{
    return static_cast<float>(drawFrom(toHundredths(_inner), 100)) / 100.0f;
}

} // namespace

RingEmitter::RingEmitter() : RingEmitter(nullptr) {}

RingEmitter::RingEmitter(ParticleSystem* _system) : AreaEmitter(_system)
{
    initArea(new velkp::Circle<float>(velkp::Point<float>(400.0f, 400.0f), 100.0f), "Ring");
    setInnerSize(0.5f, 0.5f);
    setTypeName("RingEmitter");
}

RingEmitter::~RingEmitter() = default;

RingEmitter* RingEmitter::clone() const
{
    return new RingEmitter(*this);
}

void RingEmitter::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "innerSizeX")
        tools::fromString(m_innerSizeX, _value);
    else if (_key == "innerSizeY")
        tools::fromString(m_innerSizeY, _value);
    else
        ParticleEmitter::setParameter(_key, _value);
}

// Takes both fractions or neither: if one lies outside the open range from 0 to 1, the old pair
// stays.
void RingEmitter::setInnerSize(float _x, float _y)
{
    if (_x > 0.0f && _x < 1.0f && _y > 0.0f && _y < 1.0f) {
        m_innerSizeX = _x;
        m_innerSizeY = _y;
    }
}

// Unlike setInnerSize(), which ignores a bad value, this one reports it through the check; 0 and 1
// themselves are excluded.
void RingEmitter::setInnerSizeX(float _x)
{
    VELKP_CHECK(_x > 0 && _x < 1.0, "x > 0 && x < 1.0");
    m_innerSizeX = _x;
}

void RingEmitter::setInnerSizeY(float _y)
{
    VELKP_CHECK(_y > 0 && _y < 1.0, "y > 0 && y < 1.0");
    m_innerSizeY = _y;
}

void RingEmitter::initParticle(Particle& _particle)
{
    ParticleEmitter::initParticle(_particle);
    // An angle from 0 to 360 degrees in steps of a hundredth: a remainder of 9000 gives 90.
    const float angle = static_cast<float>(std::rand() % 36001) / 100.0f;
    const float rx = drawRadius(m_innerSizeX);
    const float ry = drawRadius(m_innerSizeY);
    const float z = unitDraw();
    float width = 0.0f;
    float height = 0.0f;
    getAreaSize(width, height);
    const velkp::TrigTable& table = velkp::TrigTable::getInstance();
    // At 90 degrees, with rx 0.75 and a width of 100, the particle lands 75 to the side and 0
    // along y. Since rx and ry are drawn separately, the two axes may use different radii.
    _particle.m_position += velkp::Vector3<float>(table.sin(angle) * rx * width, table.cos(angle) * ry * height, z);
    randomColour(_particle.m_colour);
    spreadDirection(_particle.m_direction);
    applyRandomSpeed(_particle.m_direction);
    _particle.m_timeToLive = randomTimeToLive();
}

} // namespace velko
