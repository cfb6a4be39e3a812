#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_DYNAMICAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_DYNAMICAFFECTOR_H

#include <cstdint>

#include "velko/graphic/particle/basics/particleaffector.h"

namespace velko {

// Hands new particles to the physics world: each particle gets a body (made
// here when it has none), the body joins a physics group and the particle
// then follows it. The body stays the particle's (marked as owned outside
// the world). Owned by its system; made
// only by the particle manager's "Physicalize" factory.
class DynamicAffector : public ParticleAffector {
public:
    DynamicAffector();
    explicit DynamicAffector(ParticleSystem* _system);
    DynamicAffector(const DynamicAffector& _other) = default;
    ~DynamicAffector() override;

    DynamicAffector* clone() const override;
    void initParticle(Particle& _particle) override;
    void affect(ParticleSystem& _system, float _dt) override;

    // A negative id (the default) leaves the particles alone.
    void setGroupId(std::int32_t _id) { m_groupId = _id; }
    std::int32_t getGroupId() const { return m_groupId; }

private:
    std::int32_t m_groupId = -1;
};

} // namespace velko

#endif
