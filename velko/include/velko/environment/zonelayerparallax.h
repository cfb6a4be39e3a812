#ifndef VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H
#define VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H

#include "utils/scriptable.h"

namespace velko {

// A layer of a zone that scrolls at its own rate.
class ZoneLayerParallax : public tools::Scriptable {
public:
    ZoneLayerParallax();
    ZoneLayerParallax(const ZoneLayerParallax& _other) = default;
    ~ZoneLayerParallax() override;

    ZoneLayerParallax* clone() const override;
};

} // namespace velko

#endif
