#ifndef VELKO_LIGHT_DIRECTIONALLIGHT_H
#define VELKO_LIGHT_DIRECTIONALLIGHT_H

#include "velko/light/pointlight.h"

namespace velko {

// A point light restricted to a cone: one triangle from the light towards
// its direction (degrees, 0 along +x, growing towards +y), opened by the
// spread, clipped and drawn as the point light's triangles are.
class DirectionalLight : public PointLight {
public:
    // A direction or spread that is not finite is taken as 0.
    DirectionalLight();
    DirectionalLight(int _id, bool _dynamic);
    DirectionalLight(velkp::Vector2<float> _position, float _intensity, float _radius, float _direction,
                     float _spread, Color _color);
    DirectionalLight(int _id, bool _dynamic, velkp::Vector2<float> _position, float _intensity, float _radius,
                     float _direction, float _spread, Color _color);
    ~DirectionalLight() override;

    void rebuild(const OccluderMap& _occluders) override;
    int getType() const override { return 1; }

    float getDirection() const { return m_direction; }
    float getSpread() const { return m_spread; }

protected:
    float m_direction;
    float m_spread;
};

} // namespace velko

#endif
