#ifndef VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H
#define VELKO_GRAPHIC_PARTICLE_AFFECTORS_COLOURFADERAFFECTOR_H

#include "utils/scriptable.h"

namespace velko {

// Fades particles' colour over their life.
class ColourFaderAffector : public tools::Scriptable {
public:
    ColourFaderAffector();
    ColourFaderAffector(const ColourFaderAffector& _other) = default;
    ~ColourFaderAffector() override;

    ColourFaderAffector* clone() const override;
};

} // namespace velko

#endif
