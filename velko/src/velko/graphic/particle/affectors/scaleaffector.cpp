#include "velko/graphic/particle/affectors/scaleaffector.h"

namespace velko {

ScaleAffector::ScaleAffector() = default;

ScaleAffector::~ScaleAffector() = default;

ScaleAffector* ScaleAffector::clone() const
{
    return new ScaleAffector(*this);
}

} // namespace velko
