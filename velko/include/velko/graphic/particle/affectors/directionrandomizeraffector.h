/*
 * Holds three settings for a per-update change of particle direction. Only affect is overridden,
 * not initParticle, so a particle's birth passes through the base version, which the settings here
 * do not influence.
 */
#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_DIRECTIONRANDOMIZERAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_DIRECTIONRANDOMIZERAFFECTOR_H

#include "velko/graphic/particle/basics/particleaffector.h"

namespace velko {

// Turns a share of the particles (the scope) by random amounts (the
// randomness) each update, keeping their speed when asked.
class DirectionRandomizerAffector : public ParticleAffector {
public:
    DirectionRandomizerAffector();
    explicit DirectionRandomizerAffector(ParticleSystem* _system);
    // Memberwise, so the copy also takes the base's system pointer and stays tied to the source's
    // system until setSystem or setOwner changes it.
    DirectionRandomizerAffector(const DirectionRandomizerAffector& _other) = default;
    ~DirectionRandomizerAffector() override;

    DirectionRandomizerAffector* clone() const override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    void affect(ParticleSystem& _system, float _dt) override;

    // Stored as given, with no clamping, so keeping the value in range is up to the caller.
    void setRandomness(float _randomness) { m_randomness = _randomness; }
    float getRandomness() const { return m_randomness; }
    void setScope(float _scope) { m_scope = _scope; }
    float getScope() const { return m_scope; }
    void setKeepVelocity(bool _keep) { m_keepVelocity = _keep; }
    bool getKeepVelocity() const { return m_keepVelocity; }

private:
    float m_randomness = 1.0f;
    float m_scope = 1.0f;
    bool m_keepVelocity = true;
};

} // namespace velko

#endif
