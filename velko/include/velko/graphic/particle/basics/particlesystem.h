#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESYSTEM_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESYSTEM_H

#include "utils/scriptable.h"

namespace velko {

// A particle system with its emitters and affectors.
class ParticleSystem : public tools::Scriptable {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& _other) = default;
    ~ParticleSystem() override;

    ParticleSystem* clone() const override;
};

} // namespace velko

#endif
