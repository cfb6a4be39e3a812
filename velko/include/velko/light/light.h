#ifndef VELKO_LIGHT_LIGHT_H
#define VELKO_LIGHT_LIGHT_H

#include <map>
#include <memory>

#include "velko/graphic/color.h"
#include "velko/graphic/colortransition.h"
#include "velkp/maths/vector2.h"

namespace sf {
class RenderTarget;
}

namespace velkp {
class PhysicObject;
}

namespace velko {

// Base of the lights that the light manager rebuilds and draws into its
// light map each frame: position and radius in world coordinates, colour
// with an optional fade (owned), id, enabled and dynamic flags. The light
// manager owns the registered lights.
class Light {
public:
    // Occluders by physics object id; the objects are borrowed.
    typedef std::map<int, velkp::PhysicObject*> OccluderMap;

    // A position or radius that setPosition or setRadius would refuse is
    // taken as 0.
    Light();
    Light(int _id, bool _dynamic);
    Light(velkp::Vector2<float> _position, float _radius, Color _color);
    Light(int _id, bool _dynamic, velkp::Vector2<float> _position, float _radius, Color _color);
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    virtual ~Light() = 0;

    // Steps the colour fade by the frame time; derived lights then draw.
    virtual void draw(sf::RenderTarget& _target);
    virtual void rebuild(const OccluderMap& _occluders);
    // A position that is not finite is refused.
    virtual void setPosition(const velkp::Vector2<float>& _position);
    // A negative or non-finite radius is refused.
    virtual void setRadius(float _radius);

    // Fades the colour to _color over _seconds, replacing a running fade; a
    // duration that is not a number is refused.
    void fadeColor(const Color& _color, float _seconds);
    bool isFading() const { return m_colorFader != nullptr; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool _enabled) { m_enabled = _enabled; }
    int getId() const { return m_id; }
    void setId(int _id) { m_id = _id; }
    bool isDynamic() const { return m_dynamic; }
    void setDynamic(bool _dynamic) { m_dynamic = _dynamic; }
    const velkp::Vector2<float>& getPosition() const { return m_position; }
    float getRadius() const { return m_radius; }
    const Color& getColor() const { return m_color; }

protected:
    velkp::Vector2<float> m_position;
    Color m_color;
    std::unique_ptr<ColorTransition> m_colorFader;
    bool m_enabled;
    int m_id;
    bool m_dynamic;
    float m_radius;
};

} // namespace velko

#endif
