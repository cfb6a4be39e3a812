#ifndef VELKO_ENVIRONMENT_ZONE_H
#define VELKO_ENVIRONMENT_ZONE_H

#include "utils/scriptable.h"

#include <map>
#include <memory>

namespace velko {

class ZoneLayerParallax;

// A part of a scene holding maps, with the parallax entries of its layers
// (owned, one per layer index).
class Zone : public tools::Scriptable {
public:
    Zone();
    Zone(const Zone& _other);
    Zone& operator=(const Zone& _other) = delete;
    ~Zone() override;

    Zone* clone() const override;

    // Takes _parallax; it replaces the entry of its layer index.
    void addParallax(ZoneLayerParallax* _parallax);
    // The entry of the layer index, or null.
    ZoneLayerParallax* findParallax(int _layerIndex) const;

private:
    std::map<int, std::unique_ptr<ZoneLayerParallax>> m_parallaxes;
};

} // namespace velko

#endif
