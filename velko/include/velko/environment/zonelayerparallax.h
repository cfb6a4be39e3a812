#ifndef VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H
#define VELKO_ENVIRONMENT_ZONELAYERPARALLAX_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

#include <cstdint>

namespace velko {

// How the layers of one index in a zone scroll at their own rate: the
// share of the tracked movement they follow (ratio) and the offset gathered
// so far, which the layer adds to its drawing position.
class ZoneLayerParallax : public tools::Scriptable {
public:
    ZoneLayerParallax() = default;
    // Ratio, layer and resetOffset; the offset starts at (0, 0).
    ZoneLayerParallax(const ZoneLayerParallax& _other);
    ZoneLayerParallax& operator=(const ZoneLayerParallax& _other) = delete;
    ~ZoneLayerParallax() override = default;

    ZoneLayerParallax* clone() const override { return new ZoneLayerParallax(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    // "layer", "ratio" and "resetOffset"; other keys are kept.
    void setParameter(const std::string& _key, const std::string& _value) override;

    std::int32_t getLayerIndex() const { return m_layer; }
    void setLayerIndex(std::int32_t _index) { m_layer = _index; }
    const velkp::Vector2<float>& getCurrentOffset() const { return m_offset; }
    void setCurrentOffset(const velkp::Vector2<float>& _offset) { m_offset = _offset; }
    const velkp::Vector2<float>& getRatio() const { return m_ratio; }
    void setRatio(const velkp::Vector2<float>& _ratio) { m_ratio = _ratio; }
    bool isResetOffset() const { return m_resetOffset; }
    void setResetOffset(bool _reset) { m_resetOffset = _reset; }

private:
    velkp::Vector2<float> m_offset;
    velkp::Vector2<float> m_ratio;
    std::int32_t m_layer = -1;
    bool m_resetOffset = true;
};

} // namespace velko

#endif
