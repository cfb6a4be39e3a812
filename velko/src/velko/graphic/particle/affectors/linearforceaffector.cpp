/*
 * Applies a constant force to particle directions, either added in proportion to time or averaged
 * with the current direction. For each particle affect first decides whether the force is due,
 * from the fixed time, the application rate and whether the particle is new, and then changes the
 * direction. Particle positions are not touched here.
 */
#include "velko/graphic/particle/affectors/linearforceaffector.h"

#include <cstdlib>
#include <sstream>

#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

LinearForceAffector::LinearForceAffector() : LinearForceAffector(nullptr) {}

LinearForceAffector::LinearForceAffector(ParticleSystem* _system) : ParticleAffector(_system, "LinearForce")
{
    setTypeName("LinearForceAffector");
}

LinearForceAffector::~LinearForceAffector() = default;

LinearForceAffector* LinearForceAffector::clone() const
{
    return new LinearForceAffector(*this);
}

std::ostream& LinearForceAffector::write(std::ostream& _out) const
{
    writeHeader(_out);
    _out << "\ttarget " << formatVector3(m_target) << '\n';
    _out << "\tfixTime " << m_fixTime << '\n';
    _out << "\tapplicationRate " << formatFloat(m_applicationRate) << '\n';
    _out << "\tforce " << formatVector3(m_force) << '\n';
    _out << "\tforceApplication " << (m_forceApplication == 1 ? "add" : "average") << '\n';
    return writeFooter(_out);
}

void LinearForceAffector::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "target") {
        readBoundedVector3(_value, m_target, _key);
    } else if (_key == "fixTime") {
        tools::fromString(m_fixTime, _value);
    } else if (_key == "applicationRate") {
        readBoundedNumber(_value, m_applicationRate, _key);
    } else if (_key == "force") {
        readBoundedVector3(_value, m_force, _key);
    } else if (_key == "forceApplication") {
        // Any text other than "add" selects averaging.
        m_forceApplication = _value == "add" ? 1 : 0;
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

void LinearForceAffector::affect(ParticleSystem& _system, float _dt)
{
    // Computed once, since it is the same for every particle in the call. Averaging does not use
    // it or the elapsed time.
    const velkp::Vector3<float> increment = m_forceApplication == 1 ? m_force * _dt : velkp::Vector3<float>();
    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();) {
        Particle& particle = *it.next();
        // With a negative fixTime, a negative rate applies the force on every call, and a new
        // particle gets it whatever the rate. A rate of exactly 0 therefore reaches new particles
        // only.
        bool apply = (m_applicationRate < 0.0f || particle.m_isNew) && m_fixTime < 0;
        if (!apply) {
            if (m_fixTime >= 0) {
                // A fixTime of 0 or more takes over from the rate: with 3, the force applies while
                // the particle's update count is 3 or less.
                apply = particle.m_updateCount <= m_fixTime;
            } else if (m_applicationRate > 0.0f) {
                m_applicationCarry += m_applicationRate * _dt;
                apply = static_cast<std::int64_t>(m_applicationCarry) >= 1;
                m_applicationCarry -= 1.0f;
            }
        }
        if (!apply)
            continue;
        if (m_forceApplication == 1) {
            particle.m_direction += increment;
        } else {
            // Each application halves the distance to the force: from 0 towards 8 the direction
            // goes 4, 6, 7. The result depends on how many calls are made, not on how long they
            // span.
            const velkp::Vector3<float> sum = particle.m_direction + m_force;
            particle.m_direction = sum * 0.5f;
        }
    }
}

} // namespace velko
