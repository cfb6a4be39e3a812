#include "velko/environment/entity.h"

#include "utils/loghook.h"
#include "velko/ai/mind.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entitygroup.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <sstream>

namespace velko {

namespace {

velkp::DynamicObject* markedBody(velkp::DynamicObject* _body)
{
    if (_body)
        _body->setOutsideOwner(true);
    return _body;
}

} // namespace

Entity::Entity() : m_mind(nullptr), m_body(nullptr), m_group(nullptr), m_speedFactor(-1.0f), m_steeringAsForce(false)
{
}

Entity::Entity(const Sprite& _sprite, bool _withBody)
    : Sprite(_sprite), m_mind(nullptr), m_body(nullptr), m_group(nullptr), m_speedFactor(-1.0f),
      m_steeringAsForce(false)
{
    if (!_withBody)
        return;
    const tools::SharedPtr<velkp::Convex<float>> bounds = getBounds();
    m_body = markedBody(bounds.get() ? new velkp::DynamicObject(new velkp::BoundingConvex(bounds.get()))
                                     : new velkp::DynamicObject());
}

Entity::Entity(const Entity& _other)
    : Sprite(_other), m_mind(_other.m_mind ? _other.m_mind->clone() : nullptr),
      m_body(markedBody(_other.m_body ? _other.m_body->clone() : nullptr)), m_group(nullptr),
      m_speedFactor(_other.m_speedFactor), m_steeringAsForce(false)
{
}

Entity::~Entity()
{
    if (IdentifiableManager* names = IdentifiableManager::findInstance())
        names->unregisterObject(this);
    delete m_mind;
    removePhysicObject(true);
    if (m_group)
        m_group->forgetEntity(this);
}

Entity* Entity::makeFromSprite(Sprite* _sprite, bool _withBody)
{
    if (!_sprite)
        return nullptr;
    Entity* entity = new Entity(*_sprite, _withBody);
    delete _sprite;
    return entity;
}

void Entity::setPhysicObject(velkp::DynamicObject* _body)
{
    if (_body != m_body)
        m_body = markedBody(_body);
}

void Entity::removePhysicObject(bool _fromWorld)
{
    if (!m_body)
        return;
    velkp::DynamicObject* body = m_body;
    m_body = nullptr;
    if (!_fromWorld)
        return;
    // Out of the physic group of its entity group (which the world does not
    // know); a group of the world lets go of it in the body's destructor.
    if (body->isGrouped() && m_group) {
        velkp::PhysicGroup* own = m_group->getPhysicGroup();
        if (own && own->getObject(body->getId()) == body)
            own->removeObject(body, false);
    }
    delete body;
}

velkp::DynamicObject* Entity::bodyInUse() const
{
    if (!m_body)
        return nullptr;
    if (velkp::PhysicManager* world = velkp::PhysicManager::findInstance())
        if (velkp::PhysicGroup* group = world->getGroup(m_body->getGroupId())) {
            velkp::PhysicObject* held = group->getObject(m_body->getId());
            if (held == m_body)
                return m_body;
            if (velkp::DynamicObject* copy = dynamic_cast<velkp::DynamicObject*>(held))
                return copy;
        }
    return m_body;
}

velkp::Vector2<float> Entity::steeredVector(const velkp::DynamicObject* _body)
{
    velkp::Vector2<float> vector;
    if (!m_mind)
        return vector;
    if (_body)
        vector = _body->getLinearVelocity();
    // The mind hands back the linear part of the record it keeps.
    m_mind->steer(this, vector);
    return vector;
}

void Entity::steer()
{
    steeredVector(bodyInUse());
}

void Entity::updateAnimation()
{
    velkp::DynamicObject* body = bodyInUse();
    const velkp::Vector2<float> linear = steeredVector(body);
    if (body) {
        if (!linear.isNull()) {
            const velkp::Vector2<float> push = linear * (m_speedFactor < 0.0f ? body->getMaxSpeed() : m_speedFactor);
            if (m_steeringAsForce)
                body->applyForce(push);
            else
                body->addVelocity(push);
        }
        Sprite::setPosition(body->getPosition(), PositionWorld);
        // An unchanged angle leaves the transform as it was.
        const float angle = body->getBoundingAngle();
        if (angle != getRotation())
            sf::Sprite::setRotation(angle);
    } else {
        move(linear * (SFMLManager::getInstance()->getFrameTime() * 100.0f));
    }
    Sprite::updateAnimation();
}

void Entity::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    // The sprite's draw steps only a sprite with an animation or a step hook.
    if (!getLayer() && isUpdatable() && !getAnimationCursor() && !hasStepHook() && (m_mind || m_body))
        const_cast<Entity*>(this)->step();
    Sprite::draw(_target, _states);
}

void Entity::setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis)
{
    const sf::Transformable* parent = getParent();
    velkp::Vector2<float> world = _position;
    velkp::Vector2<float> local = _position;
    if (parent) {
        const velkp::Vector2<float> origin(parent->getPosition().x, parent->getPosition().y);
        if (_basis != PositionWorld)
            world = _position + origin;
        else
            local = _position - origin;
    }
    if (m_body)
        m_body->setPosition(world, true);
    Sprite::setPosition(local, PositionLocal);
}

velkp::Vector2<float> Entity::getBodyPosition(std::int32_t _basis) const
{
    if (m_body && _basis == PositionWorld)
        return m_body->getPosition();
    return getPosition(_basis);
}

void Entity::makeMind(float _weight, Behavior* _behavior)
{
    m_mind = new Mind(_weight, _behavior);
}

void Entity::addBehavior(Behavior* _behavior, float _weight)
{
    if (m_mind)
        m_mind->addBehavior(_weight, _behavior);
    else
        makeMind(_weight, _behavior);
}

void Entity::addScriptedBehavior(Behavior* _behavior, float _weight)
{
    if (!m_mind)
        makeMind(_weight, _behavior);
    m_mind->addScriptedBehavior(_weight, _behavior);
}

void Entity::setBehavior(Behavior* _behavior, float _weight)
{
    if (m_mind)
        m_mind->setBehavior(_weight, _behavior);
    else
        makeMind(_weight, _behavior);
}

void Entity::removeBehavior(Behavior* _behavior)
{
    if (m_mind)
        m_mind->removeBehavior(_behavior);
}

void Entity::removeBehaviorByName(const std::string& _name)
{
    if (m_mind)
        m_mind->removeBehaviorByName(_name);
}

void Entity::clearBehaviors()
{
    if (m_mind)
        m_mind->clearBehaviors();
}

std::ostream& Entity::write(std::ostream& _out) const
{
    _out << "\t\t\tEntity\n\t\t\t{\n";
    _out << "\t\t\t\tSprite " << getId() << "\n\t\t\t\t{\n";
    writeSpriteBody(_out, *this);
    _out << "\t\t\t\t}\n";
    if (m_body) {
        // The body writes its own type word; the entity adds the id to it.
        std::ostringstream body;
        m_body->write(body);
        const std::string text = body.str();
        const std::string::size_type lineEnd = text.find('\n');
        _out << "\t\t\t\tDynamicObject " << m_body->getId()
             << (lineEnd == std::string::npos ? std::string("\n") : text.substr(lineEnd));
    }
    writeProperties(_out, this);
    return _out << "\t\t\t}\n";
}

std::istream& Entity::read(std::istream& _in)
{
    return readEntity(_in, *this);
}

std::istream& readEntity(std::istream& _in, Entity& _entity)
{
    std::string word;
    bool first = true;
    while (word != "}") {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("Entity");
            break;
        }
        if (first && word == "{") {
            first = false;
            continue;
        }
        first = false;
        if (word == "Sprite" || word == "DynamicObject") {
            std::string number;
            std::string brace;
            if (!(_in >> number >> brace)) {
                tools::reportUnexpectedEnd("Entity");
                break;
            }
            if (brace != "{")
                continue;
            if (word == "Sprite") {
                readSprite(_in, _entity);
            } else {
                velkp::DynamicObject* body = new velkp::DynamicObject();
                body->setTypeName("DynamicObject");
                body->read(_in);
                velkp::DynamicObject* previous = _entity.getPhysicObject();
                _entity.setPhysicObject(body);
                if (previous && !previous->isGrouped())
                    delete previous;
            }
        } else if (word != "}") {
            _entity.readProperty(_in, &_entity, word);
        }
    }
    return _in;
}

} // namespace velko
