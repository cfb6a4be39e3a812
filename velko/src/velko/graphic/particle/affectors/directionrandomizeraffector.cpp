/*
 * Shakes the direction of randomly chosen particles by a random vector scaled by the elapsed time.
 * Each call makes a fresh choice per particle, so over many calls a particle wanders rather than
 * turning once. The settings come from script keys and are written back under the same names.
 */
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"

#include <cstdlib>
#include <sstream>

#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/particle/basics/particlescript.h"

namespace velko {

DirectionRandomizerAffector::DirectionRandomizerAffector() : DirectionRandomizerAffector(nullptr) {}

DirectionRandomizerAffector::DirectionRandomizerAffector(ParticleSystem* _system) : ParticleAffector(_system, "DirectionRandomizer")
{
    setTypeName("DirectionRandomizerAffector");
}

DirectionRandomizerAffector::~DirectionRandomizerAffector() = default;

DirectionRandomizerAffector* DirectionRandomizerAffector::clone() const
{
    return new DirectionRandomizerAffector(*this);
}

std::ostream& DirectionRandomizerAffector::write(std::ostream& _out) const
{
    writeHeader(_out);
    _out << "\trandomness " << formatFloat(m_randomness) << '\n';
    _out << "\tscope " << formatFloat(m_scope) << '\n';
    _out << "\tkeepVelocity " << (m_keepVelocity ? 1 : 0) << '\n';
    return writeFooter(_out);
}

void DirectionRandomizerAffector::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "randomness")
        readBoundedNumber(_value, m_randomness, _key);
    else if (_key == "scope")
        readBoundedNumber(_value, m_scope, _key);
    else if (_key == "keepVelocity")
        m_keepVelocity = _value == "1";
    else
        tools::Scriptable::setParameter(_key, _value);
}

void DirectionRandomizerAffector::affect(ParticleSystem& _system, float _dt)
{
    // Steps of 0.1 (the single-precision value) times ten, in double precision.
    const double step = static_cast<double>(0.1f);
    // A randomness of 1 gives bounds of -99 and 99, not 100, because the single-precision 0.1 is
    // slightly above 0.1 and the quotient is truncated.
    const std::int64_t high = truncateBounded(static_cast<double>(m_randomness) / step * 10.0);
    const std::int64_t low = truncateBounded(-static_cast<double>(m_randomness) / step * 10.0);
    const double hundredth = static_cast<double>(0.01f);
    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();) {
        Particle& particle = *it.next();
        const int roll = std::rand() % 1001;
        // The roll covers about 0 to 1 in thousandths, so scope is the share of particles hit. A
        // scope of 0.25 lets rolls 0 to 250 pass, 0 lets none pass and 1 lets all pass.
        if (!(static_cast<double>(m_scope) > roll * hundredth * step))
            continue;
        // A particle with no direction is left at rest.
        if (particle.m_direction.isNull())
            continue;
        const float speed = particle.m_direction.length();
        // Separate statements fix the order of the draws; as constructor arguments their order
        // would be unspecified.
        const float z = static_cast<float>(drawFrom(low, high));
        const float y = static_cast<float>(drawFrom(low, high));
        const float x = static_cast<float>(drawFrom(low, high));
        particle.m_direction += velkp::Vector3<float>(x, y, z) * _dt;
        // Restores the earlier length so only the heading changes. A direction that cancelled out
        // to zero cannot be rescaled and stays zero.
        if (m_keepVelocity) {
            const float length = particle.m_direction.length();
            if (length != 0.0f)
                particle.m_direction *= speed / length;
        }
    }
}

} // namespace velko
