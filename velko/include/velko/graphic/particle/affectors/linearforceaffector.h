#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_LINEARFORCEAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_LINEARFORCEAFFECTOR_H

#include "utils/scriptable.h"

namespace velko {

// Pushes particles with a constant force.
class LinearForceAffector : public tools::Scriptable {
public:
    LinearForceAffector();
    LinearForceAffector(const LinearForceAffector& _other) = default;
    ~LinearForceAffector() override;

    LinearForceAffector* clone() const override;
};

} // namespace velko

#endif
