/*
 * Lights a cone by clipping one triangle, with its tip at the light, against the occluders through
 * the clipping code of PointLight. Direction and spread are in degrees, and values that are not
 * finite become 0. The segment count handed to PointLight is 0 because this rebuild does not use
 * it.
 */
#include "velko/light/directionallight.h"

#include <cmath>

namespace velko {

namespace {

float finiteOrZero(float _value)
{
    return std::isfinite(_value) ? _value : 0.0f;
}

} // namespace

DirectionalLight::DirectionalLight() : m_direction(0.0f), m_spread(0.0f) {}

DirectionalLight::DirectionalLight(int _id, bool _dynamic)
    : PointLight(_id, _dynamic), m_direction(0.0f), m_spread(0.0f)
{
}

DirectionalLight::DirectionalLight(velkp::Vector2<float> _position, float _intensity, float _radius,
                                   float _direction, float _spread, Color _color)
    : PointLight(_position, _intensity, _radius, 0, _color), m_direction(finiteOrZero(_direction)),
      m_spread(finiteOrZero(_spread))
{
}

DirectionalLight::DirectionalLight(int _id, bool _dynamic, velkp::Vector2<float> _position, float _intensity,
                                   float _radius, float _direction, float _spread, Color _color)
    : PointLight(_id, _dynamic, _position, _intensity, _radius, 0, _color), m_direction(finiteOrZero(_direction)),
      m_spread(finiteOrZero(_spread))
{
}

DirectionalLight::~DirectionalLight() = default;

void DirectionalLight::rebuild(const OccluderMap& _occluders)
{
    m_shapes.clear();
    if (!(m_radius > 0.0f))
        return;
    const float direction = m_direction * 3.14159f / 180.0f;
    const float spread = m_spread * 3.14159f / 180.0f;
    SegmentMap segments;
    prepareOccluders(_occluders, &segments);
    // The corners lie half the spread to either side of the direction. Direction 90, spread 60 and
    // radius 100 give angles 120 and 60, so about (-50, 86.6) and (50, 86.6); the straight far
    // edge is then 86.6 from the light at its middle.
    const velkp::Vector2<float> a(std::cos(direction + spread / 2.0f) * m_radius,
                                  std::sin(direction + spread / 2.0f) * m_radius);
    const velkp::Vector2<float> b(std::cos(direction - spread / 2.0f) * m_radius,
                                  std::sin(direction - spread / 2.0f) * m_radius);
    clipTriangle(a, b, 0, segments);
    restoreBlendModes();
}

} // namespace velko
