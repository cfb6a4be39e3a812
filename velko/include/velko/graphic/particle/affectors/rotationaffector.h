#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_ROTATIONAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_ROTATIONAFFECTOR_H

#include "utils/scriptable.h"

namespace velko {

// Turns particles over their life.
class RotationAffector : public tools::Scriptable {
public:
    RotationAffector();
    RotationAffector(const RotationAffector& _other) = default;
    ~RotationAffector() override;

    RotationAffector* clone() const override;
};

} // namespace velko

#endif
