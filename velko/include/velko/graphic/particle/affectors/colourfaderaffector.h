#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H

#include "velko/graphic/particle/basics/particleaffector.h"

namespace velko {

// Fades particles' colour over their life.
class ColourFaderAffector : public ParticleAffector {
public:
    ColourFaderAffector();
    explicit ColourFaderAffector(ParticleSystem* _system);
    ColourFaderAffector(const ColourFaderAffector& _other) = default;
    ~ColourFaderAffector() override;

    ColourFaderAffector* clone() const override;
    void affect(ParticleSystem& _system, float _dt) override;

private:
};

} // namespace velko

#endif
