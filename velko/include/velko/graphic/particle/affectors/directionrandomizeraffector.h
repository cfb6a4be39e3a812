#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_DIRECTIONRANDOMIZERAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_DIRECTIONRANDOMIZERAFFECTOR_H

#include "utils/scriptable.h"

namespace velko {

// Turns particles in random directions.
class DirectionRandomizerAffector : public tools::Scriptable {
public:
    DirectionRandomizerAffector();
    DirectionRandomizerAffector(const DirectionRandomizerAffector& _other) = default;
    ~DirectionRandomizerAffector() override;

    DirectionRandomizerAffector* clone() const override;
};

} // namespace velko

#endif
