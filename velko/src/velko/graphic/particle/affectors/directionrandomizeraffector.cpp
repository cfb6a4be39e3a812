#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"

namespace velko {

DirectionRandomizerAffector::DirectionRandomizerAffector() = default;

DirectionRandomizerAffector::~DirectionRandomizerAffector() = default;

DirectionRandomizerAffector* DirectionRandomizerAffector::clone() const
{
    return new DirectionRandomizerAffector(*this);
}

} // namespace velko
