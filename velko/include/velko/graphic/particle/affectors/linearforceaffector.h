#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_LINEARFORCEAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_LINEARFORCEAFFECTOR_H

#include "velko/graphic/particle/basics/particleaffector.h"

#include <cstdint>

#include "velkp/maths/vector3.h"

namespace velko {

// Pushes particles with a constant force: added each update, or averaged
// with their direction; a rate or a fix time limits which ones it reaches.
class LinearForceAffector : public ParticleAffector {
public:
    LinearForceAffector();
    explicit LinearForceAffector(ParticleSystem* _system);
    LinearForceAffector(const LinearForceAffector& _other) = default;
    ~LinearForceAffector() override;

    LinearForceAffector* clone() const override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    void affect(ParticleSystem& _system, float _dt) override;

    void setForce(const velkp::Vector3<float>& _force) { m_force = _force; }
    const velkp::Vector3<float>& getForce() const { return m_force; }
    void setTarget(const velkp::Vector3<float>& _target) { m_target = _target; }
    const velkp::Vector3<float>& getTarget() const { return m_target; }
    void setApplicationRate(float _rate) { m_applicationRate = _rate; }
    float getApplicationRate() const { return m_applicationRate; }
    // 1 adds the force, 0 averages it with the direction.
    void setForceApplication(std::int32_t _mode) { m_forceApplication = _mode; }
    std::int32_t getForceApplication() const { return m_forceApplication; }
    void setFixTime(std::int32_t _updates) { m_fixTime = _updates; }
    std::int32_t getFixTime() const { return m_fixTime; }

private:
    std::int32_t m_fixTime = -1;
    // Shared by every particle: loses 1 for each particle tested.
    float m_applicationCarry = 0.0f;
    float m_applicationRate = -1.0f;
    velkp::Vector3<float> m_target;
    velkp::Vector3<float> m_force{0.0f, -10.0f, 0.0f};
    std::int32_t m_forceApplication = 1;
};

} // namespace velko

#endif
