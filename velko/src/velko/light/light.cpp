/*
 * Keeps the state common to lights and steps a running colour fade each time the light is drawn.
 * Positions and radii that are not finite are refused and leave the old value in place, so derived
 * lights can compute with them.
 */
#include "velko/light/light.h"

#include <cmath>

#include "velko/core/sfmlmanager.h"

namespace velko {

namespace {

const Color kWhite(255, 255, 255, 255);

bool isFinite(const velkp::Vector2<float>& _v)
{
    return std::isfinite(_v.getX()) && std::isfinite(_v.getY());
}

} // namespace

Light::Light() : m_color(kWhite), m_enabled(true), m_id(-1), m_dynamic(false), m_radius(0.0f) {}

Light::Light(int _id, bool _dynamic) : Light()
{
    // An id of -1, set by the default constructor, stands for none yet; LightManager assigns one
    // on registration.
    m_id = _id;
    m_dynamic = _dynamic;
}

Light::Light(velkp::Vector2<float> _position, float _radius, Color _color) : Light()
{
    if (isFinite(_position))
        m_position = _position;
    setRadius(_radius);
    m_color = _color;
}

Light::Light(int _id, bool _dynamic, velkp::Vector2<float> _position, float _radius, Color _color)
    : Light(_position, _radius, _color)
{
    m_id = _id;
    m_dynamic = _dynamic;
}

Light::~Light() = default;

void Light::draw(sf::RenderTarget&)
{
    if (!m_colorFader)
        return;
    m_colorFader->update(SFMLManager::getInstance()->getFrameTime());
    if (m_colorFader->isFinished()) {
        // The target is copied before the fader is destroyed, so the fade ends on exactly that
        // colour.
        m_color = m_colorFader->getTargetColor();
        m_colorFader.reset();
    } else {
        m_color = m_colorFader->getColor();
    }
}

void Light::rebuild(const OccluderMap&) {}

void Light::setPosition(const velkp::Vector2<float>& _position)
{
    if (isFinite(_position))
        m_position = _position;
}

void Light::setRadius(float _radius)
{
    // Zero is accepted; the derived rebuilds then produce no shapes.
    if (_radius >= 0.0f && std::isfinite(_radius))
        m_radius = _radius;
}

void Light::fadeColor(const Color& _color, float _seconds)
{
    if (std::isnan(_seconds))
        return;
    m_colorFader = std::make_unique<ColorTransition>(m_color, _color, _seconds);
}

} // namespace velko
