/*
 * Holds one setting, a growth rate with separate x and y parts, for an affector that overrides
 * affect but leaves initParticle to the base.
 */
#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_SCALEAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_SCALEAFFECTOR_H

#include "velko/graphic/particle/basics/particleaffector.h"

#include "velkp/maths/vector2.h"

namespace velko {

// Grows every particle's scale by a rate per second.
class ScaleAffector : public ParticleAffector {
public:
    ScaleAffector();
    explicit ScaleAffector(ParticleSystem* _system);
    ScaleAffector(const ScaleAffector& _other) = default;
    ~ScaleAffector() override;

    ScaleAffector* clone() const override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    void affect(ParticleSystem& _system, float _dt) override;

    // Despite the name, this replaces the rate of growth and touches no particle; negative or zero
    // parts are stored unchecked.
    void setScale(const velkp::Vector2<float>& _rate) { m_scaleRate = _rate; }
    const velkp::Vector2<float>& getScale() const { return m_scaleRate; }

private:
    velkp::Vector2<float> m_scaleRate{1.0f, 1.0f};
};

} // namespace velko

#endif
