#ifndef VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H
#define VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

namespace velko {

// A layer of a zone that scrolls at its own rate: the offset its layer of
// that index is drawn with, on top of the map position.
class ZoneLayerParallax : public tools::Scriptable {
public:
    ZoneLayerParallax();
    ZoneLayerParallax(const ZoneLayerParallax& _other) = default;
    ~ZoneLayerParallax() override;

    ZoneLayerParallax* clone() const override;

    int getLayerIndex() const { return m_layerIndex; }
    void setLayerIndex(int _index) { m_layerIndex = _index; }
    const velkp::Vector2<float>& getCurrentOffset() const { return m_currentOffset; }
    void setCurrentOffset(const velkp::Vector2<float>& _offset) { m_currentOffset = _offset; }

private:
    int m_layerIndex = 0;
    velkp::Vector2<float> m_currentOffset;
};

} // namespace velko

#endif
