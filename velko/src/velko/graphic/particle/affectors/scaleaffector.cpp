/*
 * Changes the size of a system's particles at a steady rate. The script's scale statement sets a
 * rate per axis through setParameter, write puts it back out under the same key, and affect
 * applies it to the particles on each call.
 */
#include "velko/graphic/particle/affectors/scaleaffector.h"

#include <cstdlib>
#include <sstream>

#include "utils/utils.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/graphic/particle/basics/particlesystem.h"

namespace velko {

ScaleAffector::ScaleAffector() : ScaleAffector(nullptr) {}

ScaleAffector::ScaleAffector(ParticleSystem* _system) : ParticleAffector(_system, "Scaler")
{
    setTypeName("ScaleAffector");
}

ScaleAffector::~ScaleAffector() = default;

ScaleAffector* ScaleAffector::clone() const
{
    return new ScaleAffector(*this);
}

std::ostream& ScaleAffector::write(std::ostream& _out) const
{
    writeHeader(_out);
    _out << "\tscale { x " << formatFloat(m_scaleRate.getX()) << " y " << formatFloat(m_scaleRate.getY()) << " }\n";
    return writeFooter(_out);
}

void ScaleAffector::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "scale") {
        velkp::Vector3<float> rate;
        // The z value must pass the bounds too but is then dropped. A refused vector leaves the
        // old rate.
        if (readBoundedVector3(_value, rate, _key))
            m_scaleRate = velkp::Vector2<float>(rate.getX(), rate.getY());
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

void ScaleAffector::affect(ParticleSystem& _system, float _dt)
{
    // Added, not multiplied: a rate of 2 over 0.5 adds 1 to a scale of any size.
    const velkp::Vector2<float> increment = m_scaleRate * _dt;
    for (ParticleIterator it = _system.getParticleIterator(); !it.atEnd();)
        it.next()->m_scale += increment;
}

} // namespace velko
