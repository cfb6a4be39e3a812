#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEAFFECTOR_H

#include <string>

#include "utils/scriptable.h"

namespace velko {

class Particle;
class ParticleSystem;

// Base of the affectors: small functions over a system's particles, once at
// a particle's birth (initParticle) and once per update over all of them
// (affect). An affector belongs to one system, which it does not own.
class ParticleAffector : public tools::Scriptable {
public:
    ParticleAffector() = default;
    ParticleAffector(ParticleSystem* _system, const std::string& _type) : m_type(_type), m_system(_system) {}
    ParticleAffector(const ParticleAffector& _other) = default;
    ParticleAffector& operator=(const ParticleAffector&) = delete;
    ~ParticleAffector() override = default;

    ParticleAffector* clone() const override = 0;
    std::istream& read(std::istream& _in) override;

    // Runs with the system's particle lock held; nothing here.
    virtual void initParticle(Particle& _particle);
    virtual void affect(ParticleSystem& _system, float _dt) = 0;
    // Gives the target this affector's type word only.
    virtual void copyTo(ParticleAffector& _target) const;

    // The type word of the affector's factory ("LinearForce", ...).
    const std::string& getTypeName() const { return m_type; }
    // Leaves the previous system (nothing when it is the same one).
    void setSystem(ParticleSystem* _system);
    // Stores the system without asking the previous one to let go.
    void setOwner(ParticleSystem* _system) { m_system = _system; }
    ParticleSystem* getSystem() const { return m_system; }

protected:
    std::string m_type;
    ParticleSystem* m_system = nullptr;
};

} // namespace velko

#endif
