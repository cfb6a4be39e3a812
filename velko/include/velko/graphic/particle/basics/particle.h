#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLE_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLE_H

#include <cstdint>

#include <SFML/Graphics/Color.hpp>

#include "velko/resources/poolelement.h"
#include "velko/resources/resource.h"
#include "velkp/maths/vector2.h"
#include "velkp/maths/vector3.h"

namespace sf {
class Drawable;
class Transformable;
} // namespace sf

namespace velkp {
class PhysicObject;
}

namespace velko {

class Graphic;
class Shape;
class Sprite;

// One particle: a plain record in its system's pool (the pool owns it). The
// particle owns its drawable and its physics body and deletes both when it
// is reset, that is when it goes back to the pool. The memory of a sprite
// made by makeSprite stays with the particle for its next use.
class alignas(64) Particle : public PoolElement {
public:
    Particle() = default;
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;
    // Deletes what a reset left (nothing, once the pool gave it back) and
    // the kept sprite memory.
    ~Particle() override;

    // Taking a free particle restarts its age, update count and new flag;
    // giving it back resets it.
    void setActive(bool _active) override;
    // Deletes the drawable and the body, and restores the motion, colour,
    // age and time to live. Scale, life time and rotation centre stay.
    void reset();

    // Takes ownership of the drawable (the previous one is deleted).
    void setDrawable(Sprite* _sprite);
    void setDrawable(Shape* _shape);
    // The drawable becomes a new sprite of the image (as setDrawable(new
    // Sprite(_image))), made in the memory the particle keeps.
    Sprite* makeSprite(const ResourcePtr& _image);
    bool hasDrawable() const { return m_transformable != nullptr; }
    sf::Drawable* getDrawable() const { return m_graphic; }
    Graphic* getGraphic() const { return m_graphicPart; }
    sf::Transformable* getTransformable() const { return m_transformable; }
    // Tints a sprite drawable with the particle's colour (a shape keeps
    // its own colours).
    void applyColour();

    // Takes ownership of the body (the previous one is deleted).
    void setPhysicObject(velkp::PhysicObject* _object);
    // The body; one promised by promiseBody is made on this first call.
    velkp::PhysicObject* getPhysicObject() const;
    // Whether a body has been made (a promised one is not yet).
    bool hasPhysicObject() const { return m_hasBody; }
    // The particle gets a free body (a circle of radius 1 at the position,
    // at rest, bounce 0) when first asked for one, unless it has one already.
    // Most particles are never asked: they move by themselves.
    void promiseBody(float _x, float _y, float _maxSpeed);

    void setRotationCentre(const velkp::Vector3<float>& _centre)
    {
        m_rotationCentre = _centre;
        m_hasRotationCentre = true;
    }
    void clearRotationCentre() { m_hasRotationCentre = false; }
    bool hasRotationCentre() const { return m_hasRotationCentre; }
    const velkp::Vector3<float>& getRotationCentre() const { return m_rotationCentre; }

    // Laid out by use, in three cache lines: what the expiry and the
    // affectors read, what the move reads besides, and the rest.
    float m_timeToLive = 10.0f;
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;
    std::int32_t m_updateCount = 0;
    // A particle with this set is not given back when its time runs out.
    std::int32_t m_immortal = 0;
    bool m_isNew = false;
    sf::Color m_colour = sf::Color::White;

private:
    bool m_hasRotationCentre = false;
    // Whether there is a body, and whether the drawable is a sprite: read
    // by the move without reaching the third line.
    mutable bool m_hasBody = false;
    bool m_drawableIsSprite = false;

public:
    velkp::Vector3<float> m_direction;
    velkp::Vector3<float> m_position;
    velkp::Vector2<float> m_scale;
    float m_rotation = 0.0f;

private:
    // The tint a sprite drawable has.
    sf::Color m_spriteColour = sf::Color::White;
    // The drawable seen as a transform (null without one).
    sf::Transformable* m_transformable = nullptr;
    mutable velkp::PhysicObject* m_physicObject = nullptr;
    sf::Drawable* m_graphic = nullptr;
    // The same object as m_graphic, seen as an engine graphic, and once
    // more when it is a sprite.
    Graphic* m_graphicPart = nullptr;
    Sprite* m_sprite = nullptr;
    // Room for one sprite, kept across resets; a sprite drawable made there
    // is destroyed in place, not deleted.
    void* m_spriteMemory = nullptr;

public:
    float m_rotationSpeed = 0.0f;

private:
    velkp::Vector3<float> m_rotationCentre;
    // The promised body, made by the first getPhysicObject.
    float m_promisedX = 0.0f;
    float m_promisedY = 0.0f;
    float m_promisedMaxSpeed = 0.0f;
    mutable bool m_bodyPromised = false;

    void deleteDrawable();
};

} // namespace velko

#endif
