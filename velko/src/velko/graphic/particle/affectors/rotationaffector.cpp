#include "velko/graphic/particle/affectors/rotationaffector.h"

namespace velko {

RotationAffector::RotationAffector() = default;

RotationAffector::~RotationAffector() = default;

RotationAffector* RotationAffector::clone() const
{
    return new RotationAffector(*this);
}

} // namespace velko
