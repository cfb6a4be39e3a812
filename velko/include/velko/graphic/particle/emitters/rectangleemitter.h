#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_RECTANGLEEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_RECTANGLEEMITTER_H

#include "velko/graphic/particle/emitters/areaemitter.h"

namespace velko {

// Emits particles over a rectangle around its position, up to the area's
// width and height on each side. Owned by its particle system.
class RectangleEmitter : public AreaEmitter {
public:
    RectangleEmitter();
    explicit RectangleEmitter(ParticleSystem* _system);
    RectangleEmitter(const RectangleEmitter& _other) = default;
    ~RectangleEmitter() override;

    RectangleEmitter* clone() const override;
    void initParticle(Particle& _particle) override;
};

} // namespace velko

#endif
