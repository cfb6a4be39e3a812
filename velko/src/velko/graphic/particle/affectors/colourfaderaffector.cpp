#include "velko/graphic/particle/affectors/colourfaderaffector.h"

namespace velko {

ColourFaderAffector::ColourFaderAffector() : ColourFaderAffector(nullptr) {}

ColourFaderAffector::ColourFaderAffector(ParticleSystem* _system) : ParticleAffector(_system, "ColourFader")
{
    setTypeName("ColourFaderAffector");
}

ColourFaderAffector::~ColourFaderAffector() = default;

ColourFaderAffector* ColourFaderAffector::clone() const
{
    return new ColourFaderAffector(*this);
}

void ColourFaderAffector::affect(ParticleSystem&, float) {}

} // namespace velko
