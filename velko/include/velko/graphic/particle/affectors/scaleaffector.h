#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_SCALEAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_SCALEAFFECTOR_H

#include "utils/scriptable.h"

namespace velko {

// Scales particles over their life.
class ScaleAffector : public tools::Scriptable {
public:
    ScaleAffector();
    ScaleAffector(const ScaleAffector& _other) = default;
    ~ScaleAffector() override;

    ScaleAffector* clone() const override;
};

} // namespace velko

#endif
