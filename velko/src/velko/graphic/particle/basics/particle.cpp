/*
 * Holds the state of one pooled particle together with the drawable and the physics body it owns.
 * Turning the particle off resets it, and both are released for the next use. Two costs are put
 * off or reused: sprites are built again and again in one block of raw memory, and a promised body
 * is created when getPhysicObject first asks for it.
 */
#include "velko/graphic/particle/basics/particle.h"

#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/dynamicobject.h"

#include <new>

namespace velko {

// Plain operator new guarantees no more than this alignment, and makeSprite builds a Sprite in
// such memory.
static_assert(alignof(Sprite) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

Particle::~Particle()
{
    // Must come before the raw memory is freed, as the sprite may live inside it.
    deleteDrawable();
    delete m_physicObject;
    ::operator delete(m_spriteMemory);
}

void Particle::setActive(bool _active)
{
    if (!isActive() && _active) {
        m_age = 0.0f;
        m_isNew = true;
        m_updateCount = 0;
    } else {
        // Turning on a particle that is already active lands here too: its age is kept.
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
    m_hasBody = false;
    m_bodyPromised = false;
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
    // Without this test, setting the same sprite again would destroy it and keep a dangling
    // pointer.
    if (m_graphicPart == _sprite)
        return;
    deleteDrawable();
    m_graphic = _sprite;
    m_graphicPart = _sprite;
    m_transformable = _sprite;
    m_sprite = _sprite;
    m_drawableIsSprite = _sprite != nullptr;
    m_spriteColour = _sprite ? _sprite->getColor() : sf::Color::White;
}

Sprite* Particle::makeSprite(const ResourcePtr& _image)
{
    // Ends the old sprite before a new one is built over it. This also clears m_graphicPart, so
    // setDrawable cannot mistake the same address for the same sprite.
    deleteDrawable();
    if (!m_spriteMemory)
        m_spriteMemory = ::operator new(sizeof(Sprite));
    Sprite* sprite = new (m_spriteMemory) Sprite(_image);
    setDrawable(sprite);
    return sprite;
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
    m_hasBody = _object != nullptr;
    // A real object takes the place of a promised one.
    m_bodyPromised = false;
}

void Particle::promiseBody(float _x, float _y, float _maxSpeed)
{
    if (m_hasBody || m_bodyPromised)
        return;
    m_promisedX = _x;
    m_promisedY = _y;
    m_promisedMaxSpeed = _maxSpeed;
    m_bodyPromised = true;
}

velkp::PhysicObject* Particle::getPhysicObject() const
{
    // The promise is kept once. From then on m_hasBody turns further promises away until reset.
    if (m_bodyPromised) {
        m_bodyPromised = false;
        m_physicObject = new velkp::DynamicObject(new velkp::BoundingCircle(1.0f),
                                                  velkp::Vector2<float>(m_promisedX, m_promisedY),
                                                  velkp::Vector2<float>(0.0f, 0.0f), m_promisedMaxSpeed, 0.0f, 0.0f);
        m_hasBody = true;
    }
    return m_physicObject;
}

void Particle::deleteDrawable()
{
    // A sprite built in m_spriteMemory gets its destructor call alone, since the block is kept for
    // the next makeSprite.
    if (m_sprite && m_sprite == m_spriteMemory)
        m_sprite->~Sprite();
    else
        delete m_graphic;
    m_graphic = nullptr;
    m_graphicPart = nullptr;
    m_transformable = nullptr;
    m_sprite = nullptr;
    m_drawableIsSprite = false;
}

void Particle::applyColour()
{
    if (!m_drawableIsSprite)
        return;
    // The last colour sent is remembered, so an unchanged one costs no setColor call.
    const sf::Color& had = m_spriteColour;
    if (had.r != m_colour.r || had.g != m_colour.g || had.b != m_colour.b || had.a != m_colour.a) {
        // The sprite through its transform: the pointer on the second line.
        static_cast<sf::Sprite*>(m_transformable)->setColor(m_colour);
        m_spriteColour = m_colour;
    }
}

} // namespace velko
