#include "velko/graphic/particle/affectors/colourfaderaffector.h"

namespace velko {

ColourFaderAffector::ColourFaderAffector() = default;

ColourFaderAffector::~ColourFaderAffector() = default;

ColourFaderAffector* ColourFaderAffector::clone() const
{
    return new ColourFaderAffector(*this);
}

} // namespace velko
