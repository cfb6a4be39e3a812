#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_POINTEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_POINTEMITTER_H

#include "velko/graphic/particle/basics/particleemitter.h"

namespace velko {

// Emits particles from its position. Owned by its particle system.
class PointEmitter : public ParticleEmitter {
public:
    PointEmitter();
    explicit PointEmitter(ParticleSystem* _system);
    PointEmitter(const PointEmitter& _other) = default;
    ~PointEmitter() override;

    PointEmitter* clone() const override;
    void initParticle(Particle& _particle) override;
    std::uint16_t emitCount(float _dt) override;
};

} // namespace velko

#endif
