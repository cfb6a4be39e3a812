#ifndef VELKO_ENVIRONMENT_MAPLAYER_H
#define VELKO_ENVIRONMENT_MAPLAYER_H

#include "utils/scriptable.h"

namespace velko {

class Map;

// One layer of a map: its sprites and entities.
class MapLayer : public tools::Scriptable {
public:
    MapLayer();
    MapLayer(const MapLayer& _other) = default;
    ~MapLayer() override;

    MapLayer* clone() const override;

    // The map that holds the layer (not owned); null for none.
    Map* getMap() const { return m_map; }
    void setMap(Map* _map) { m_map = _map; }

private:
    Map* m_map = nullptr;
};

} // namespace velko

#endif
