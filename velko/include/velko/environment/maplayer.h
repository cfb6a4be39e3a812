#ifndef VELKO_ENVIRONMENT_MAPLAYER_H
#define VELKO_ENVIRONMENT_MAPLAYER_H

#include "utils/scriptable.h"

namespace velko {

// One layer of a map: its sprites and entities.
class MapLayer : public tools::Scriptable {
public:
    MapLayer();
    MapLayer(const MapLayer& _other) = default;
    ~MapLayer() override;

    MapLayer* clone() const override;
};

} // namespace velko

#endif
