#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_ROTATIONAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_ROTATIONAFFECTOR_H

#include "velko/graphic/particle/basics/particleaffector.h"

#include <memory>

#include "velkp/maths/vector3.h"

namespace velko {

// Gives each new particle a rotation and a rotation speed drawn from two
// ranges, and turns it each update. Owns its optional axis.
class RotationAffector : public ParticleAffector {
public:
    RotationAffector();
    explicit RotationAffector(ParticleSystem* _system);
    RotationAffector(const RotationAffector& _other);
    ~RotationAffector() override;

    RotationAffector* clone() const override;
    RotationAffector& operator=(const RotationAffector&) = delete;

    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    void initParticle(Particle& _particle) override;
    void affect(ParticleSystem& _system, float _dt) override;

    // Keeps a copy of the vector (the previous axis is deleted).
    void setAxis(const velkp::Vector3<float>& _axis);
    // Null when there is none.
    const velkp::Vector3<float>* getAxis() const { return m_axis.get(); }
    void setRotationSpeedRangeStart(const float& _value) { m_rotationSpeedRangeStart = _value; }
    void setRotationSpeedRangeEnd(const float& _value) { m_rotationSpeedRangeEnd = _value; }
    void setRotationRangeStart(const float& _value) { m_rotationRangeStart = _value; }
    void setRotationRangeEnd(const float& _value) { m_rotationRangeEnd = _value; }
    float getRotationSpeedRangeStart() const { return m_rotationSpeedRangeStart; }
    float getRotationSpeedRangeEnd() const { return m_rotationSpeedRangeEnd; }
    float getRotationRangeStart() const { return m_rotationRangeStart; }
    float getRotationRangeEnd() const { return m_rotationRangeEnd; }

private:
    std::unique_ptr<velkp::Vector3<float>> m_axis;
    float m_rotationSpeedRangeStart = 0.001f;
    float m_rotationSpeedRangeEnd = 0.001f;
    float m_rotationRangeStart = 0.001f;
    float m_rotationRangeEnd = 0.001f;
};

} // namespace velko

#endif
