#include "velko/graphic/particle/affectors/linearforceaffector.h"

namespace velko {

LinearForceAffector::LinearForceAffector() = default;

LinearForceAffector::~LinearForceAffector() = default;

LinearForceAffector* LinearForceAffector::clone() const
{
    return new LinearForceAffector(*this);
}

} // namespace velko
