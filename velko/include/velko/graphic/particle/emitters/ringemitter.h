#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_RINGEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_RINGEMITTER_H

#include "velko/graphic/particle/emitters/areaemitter.h"

namespace velko {

// Emits particles on a ring around its position: between the inner size
// and the full area size on each axis. Owned by its particle system.
class RingEmitter : public AreaEmitter {
public:
    RingEmitter();
    explicit RingEmitter(ParticleSystem* _system);
    RingEmitter(const RingEmitter& _other) = default;
    ~RingEmitter() override;

    RingEmitter* clone() const override;
    void initParticle(Particle& _particle) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Stores both only when each lies strictly between 0 and 1.
    void setInnerSize(float _x, float _y);
    // The value must lie strictly between 0 and 1.
    void setInnerSizeX(float _x);
    void setInnerSizeY(float _y);
    float getInnerSizeX() const { return m_innerSizeX; }
    float getInnerSizeY() const { return m_innerSizeY; }

private:
    // Inner edge of the ring as a fraction of the area's size, per axis.
    float m_innerSizeX = 0.5f;
    float m_innerSizeY = 0.5f;
};

} // namespace velko

#endif
