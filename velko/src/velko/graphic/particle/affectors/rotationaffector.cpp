/*
 * Gives each particle a random starting angle and turning speed, then turns it steadily. The
 * random draws happen once, in initParticle, and are stored in the particle, so affect only adds
 * speed times elapsed time. Changing a range later therefore affects only particles initialised
 * afterwards.
 */
#include "velko/graphic/particle/affectors/rotationaffector.h"

#include <cstdlib>
#include <sstream>

#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

RotationAffector::RotationAffector() : RotationAffector(nullptr) {}

RotationAffector::RotationAffector(ParticleSystem* _system) : ParticleAffector(_system, "Rotator")
{
    setTypeName("RotationAffector");
}

RotationAffector::~RotationAffector() = default;

RotationAffector* RotationAffector::clone() const
{
    return new RotationAffector(*this);
}

// Written out because the axis is held by a unique_ptr, which cannot be copied; each copy gets its
// own axis, or none. A member added to the class must be added here too, or clone will lose its
// value.
RotationAffector::RotationAffector(const RotationAffector& _other)
    : ParticleAffector(_other),
      m_axis(_other.m_axis ? std::make_unique<velkp::Vector3<float>>(*_other.m_axis) : nullptr),
      m_rotationSpeedRangeStart(_other.m_rotationSpeedRangeStart),
      m_rotationSpeedRangeEnd(_other.m_rotationSpeedRangeEnd),
      m_rotationRangeStart(_other.m_rotationRangeStart),
      m_rotationRangeEnd(_other.m_rotationRangeEnd)
{
}

void RotationAffector::addChild(const std::string& _name, tools::Scriptable* _child)
{
    // No script object is a 3-D vector: an "axe" child is dropped too.
    tools::Scriptable::addChild(_name, _child);
}

std::ostream& RotationAffector::write(std::ostream& _out) const
{
    writeHeader(_out);
    // The axis is optional, and leaving the key out keeps it unset when the text is read again.
    if (m_axis)
        _out << "\taxe " << formatVector3(*m_axis) << '\n';
    _out << "\trotationSpeedRangeStart " << formatFloat(m_rotationSpeedRangeStart) << '\n';
    _out << "\trotationSpeedRangeEnd " << formatFloat(m_rotationSpeedRangeEnd) << '\n';
    _out << "\trotationRangeStart " << formatFloat(m_rotationRangeStart) << '\n';
    _out << "\trotationRangeEnd " << formatFloat(m_rotationRangeEnd) << '\n';
    return writeFooter(_out);
}

void RotationAffector::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "axe") {
        // Read into a local first, so a refused value leaves the present axis, or its absence,
        // unchanged.
        velkp::Vector3<float> axis;
        if (readBoundedVector3(_value, axis, _key))
            setAxis(axis);
    } else if (_key == "rotationSpeedRangeStart") {
        readBoundedNumber(_value, m_rotationSpeedRangeStart, _key);
    } else if (_key == "rotationSpeedRangeEnd") {
        readBoundedNumber(_value, m_rotationSpeedRangeEnd, _key);
    } else if (_key == "rotationRangeStart") {
        readBoundedNumber(_value, m_rotationRangeStart, _key);
    } else if (_key == "rotationRangeEnd") {
        readBoundedNumber(_value, m_rotationRangeEnd, _key);
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

void RotationAffector::setAxis(const velkp::Vector3<float>& _axis)
{
    // The new vector is built before the old one is freed, so passing the current axis itself
    // works.
    m_axis = std::make_unique<velkp::Vector3<float>>(_axis);
}

void RotationAffector::initParticle(Particle& _particle)
{
    // The draw gives 0 to 1 in thousandths, both ends included: for a range of 0 to 90, a draw of
    // 500 gives 45. A start above the end works too, with the angle running down from it.
    _particle.m_rotation = m_rotationRangeStart + static_cast<float>(std::rand() % 1001) * 0.001f *
                                                      (m_rotationRangeEnd - m_rotationRangeStart);
    // Coarser than the angle, with 101 possible speeds. Equal ends give every particle the same
    // speed.
    _particle.m_rotationSpeed = m_rotationSpeedRangeStart + static_cast<float>(std::rand() % 101) * 0.01f *
                                                                (m_rotationSpeedRangeEnd - m_rotationSpeedRangeStart);
    // Without an axis, the particle's rotation centre is left as it is.
    if (m_axis)
        _particle.setRotationCentre(*m_axis);
}

void RotationAffector::affect(ParticleSystem& _system, float _dt)
{
    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();) {
        Particle& particle = *it.next();
        // The angle is not wrapped, so it keeps growing, or falling with a negative speed, for as
        // long as the particle is updated.
        particle.m_rotation += _dt * particle.m_rotationSpeed;
    }
}

} // namespace velko
