#include "velko/graphic/particle/basics/particle.h"

#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velkp/physics/physicobject.h"

namespace velko {

Particle::~Particle()
{
    deleteDrawable();
    delete m_physicObject;
}

void Particle::setActive(bool _active)
{
    if (!isActive() && _active) {
        m_age = 0.0f;
        m_isNew = true;
        m_updateCount = 0;
    } else {
        m_isNew = false;
    }
    if (!_active)
        reset();
    PoolElement::setActive(_active);
}

void Particle::reset()
{
    deleteDrawable();
    delete m_physicObject;
    m_physicObject = nullptr;
    m_rotation = 0.0f;
    m_position = velkp::Vector3<float>();
    m_direction = velkp::Vector3<float>();
    m_colour = sf::Color::White;
    m_timeToLive = 10.0f;
    m_age = 0.0f;
    m_rotationSpeed = 0.0f;
}

void Particle::setDrawable(Sprite* _sprite)
{
    if (m_graphicPart == _sprite)
        return;
    deleteDrawable();
    m_graphic = _sprite;
    m_graphicPart = _sprite;
    m_transformable = _sprite;
}

void Particle::setDrawable(Shape* _shape)
{
    if (m_graphicPart == _shape)
        return;
    deleteDrawable();
    m_graphic = _shape;
    m_graphicPart = _shape;
    m_transformable = _shape;
}

void Particle::setPhysicObject(velkp::PhysicObject* _object)
{
    if (_object == m_physicObject)
        return;
    delete m_physicObject;
    m_physicObject = _object;
}

void Particle::deleteDrawable()
{
    delete m_graphic;
    m_graphic = nullptr;
    m_graphicPart = nullptr;
    m_transformable = nullptr;
}

} // namespace velko
