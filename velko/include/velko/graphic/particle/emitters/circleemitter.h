#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_CIRCLEEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_CIRCLEEMITTER_H

#include "velko/graphic/particle/emitters/areaemitter.h"

namespace velko {

// Emits particles inside an ellipse around its position whose half axes are
// the area's size; they all take the start colour. Owned by its system.
class CircleEmitter : public AreaEmitter {
public:
    CircleEmitter();
    explicit CircleEmitter(ParticleSystem* _system);
    CircleEmitter(const CircleEmitter& _other) = default;
    ~CircleEmitter() override;

    CircleEmitter* clone() const override;
    void initParticle(Particle& _particle) override;
};

} // namespace velko

#endif
