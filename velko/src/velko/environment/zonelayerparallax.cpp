#include "velko/environment/zonelayerparallax.h"

namespace velko {

ZoneLayerParallax::ZoneLayerParallax() = default;

ZoneLayerParallax::~ZoneLayerParallax() = default;

ZoneLayerParallax* ZoneLayerParallax::clone() const
{
    return new ZoneLayerParallax(*this);
}

} // namespace velko
