#include "velko/environment/entity.h"

#include "utils/loghook.h"
#include "velko/ai/mind.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <algorithm>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace velko {

namespace {

velkp::DynamicObject* markedBody(velkp::DynamicObject* _body)
{
    if (_body)
        _body->setOutsideOwner(true);
    return _body;
}

// The entities whose placement was asked, in the order asked.
std::mutex& placementMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guards the queued layers of every entity: other threads queue sprites.
std::mutex& queueMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Entity*>& placementRequests()
{
    static std::vector<Entity*> requests;
    return requests;
}

// The world group of _object's group id when it holds _object (by
// pointer); null otherwise.
velkp::PhysicGroup* ownWorldGroup(velkp::PhysicManager& _world, const velkp::PhysicObject* _object)
{
    velkp::PhysicGroup* group = _world.getGroup(_object->getGroupId());
    return group && group->holds(_object) ? group : nullptr;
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
    // Where the source stands: its body's place (its sprite follows at its
    // next step).
    if (_other.m_body && _other.m_anchored)
        Sprite::setPosition(_other.m_body->getPosition(), PositionWorld);
}

Entity::~Entity()
{
    if (IdentifiableManager* names = IdentifiableManager::findInstance())
        names->unregisterObject(this);
    withdrawQueuedChanges();
    // No map follows it any more (one it left may still name it); one
    // read on the map worker was never followed.
    if (MapManager* maps = MapManager::findInstance(); maps && !DataManager::isDeferringThread())
        maps->forgetEntity(this);
    if (Map* map = getLayer() ? getLayer()->getMap() : nullptr; map && map->getTrackedEntity() == this)
        map->setTrackedEntity(nullptr, map->getTrackedLayerIndex(), true);
    // Out of the layer that files it and the one whose list holds it; each
    // asks for a placement, forgotten last.
    if (MapLayer* layer = getLayer())
        layer->removeSprite(this);
    if (m_listLayer)
        m_listLayer->removeEntity(this);
    delete m_mind;
    removePhysicObject(true);
    if (m_group)
        m_group->forgetEntity(this);
    forgetPlacementRequest();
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
    if (_body == m_body)
        return;
    // The previous body leaves the world (not deleted) and its entity
    // group's physic group; the new one takes its place there and is placed
    // afresh.
    velkp::DynamicObject* previous = m_body;
    velkp::PhysicGroup* own = m_group ? m_group->getPhysicGroup() : nullptr;
    const bool member = previous && own && own->holds(previous);
    if (previous) {
        unplaceBody();
        if (member)
            own->releaseMember(previous);
    }
    m_body = markedBody(_body);
    if (member && m_body && !own->holds(m_body))
        m_group->addPhysicObject(m_body);
    m_anchored = false;
    requestPlacement();
}

void Entity::removePhysicObject(bool _fromWorld)
{
    if (!m_body)
        return;
    velkp::DynamicObject* body = m_body;
    velkp::PhysicManager* world = velkp::PhysicManager::findInstance();
    velkp::PhysicGroup* holding = body->isInWorld() && world ? ownWorldGroup(*world, body) : nullptr;
    m_body = nullptr;
    m_anchored = false;
    if (!_fromWorld)
        return;
    // Out of the physic group of its entity group (which the world does not
    // know).
    if (m_group)
        if (velkp::PhysicGroup* own = m_group->getPhysicGroup())
            own->releaseMember(body);
    // Out of the world, then deleted (after its step, while one runs, in
    // order with the world's queued calls: a queued clear lets it go too).
    if (holding && holding->getObject(body->getId()) == body) {
        world->removeObject(body, body->getGroupId(), false);
        world->callAfterStep([body] { delete body; });
        return;
    }
    delete body;
}

MapLayer* Entity::exchangeQueuedLayer(MapLayer* _layer)
{
    std::lock_guard<std::mutex> lock(queueMutex());
    return std::exchange(m_queuedLayer, _layer);
}

bool Entity::takeQueuedLayer(const MapLayer* _layer)
{
    std::lock_guard<std::mutex> lock(queueMutex());
    if (m_queuedLayer != _layer)
        return false;
    m_queuedLayer = nullptr;
    return true;
}

MapLayer* Entity::getQueuedLayer() const
{
    std::lock_guard<std::mutex> lock(queueMutex());
    return m_queuedLayer;
}

void Entity::noteQueuedRemoval(MapLayer* _layer)
{
    std::lock_guard<std::mutex> lock(queueMutex());
    if (std::find(m_removalLayers.begin(), m_removalLayers.end(), _layer) == m_removalLayers.end())
        m_removalLayers.push_back(_layer);
}

bool Entity::takeQueuedRemoval(const MapLayer* _layer)
{
    std::lock_guard<std::mutex> lock(queueMutex());
    const std::vector<MapLayer*>::iterator found = std::find(m_removalLayers.begin(), m_removalLayers.end(), _layer);
    if (found == m_removalLayers.end())
        return false;
    m_removalLayers.erase(found);
    return true;
}

std::vector<MapLayer*> Entity::getQueuedRemovals() const
{
    std::lock_guard<std::mutex> lock(queueMutex());
    return m_removalLayers;
}

void Entity::withdrawQueuedChanges()
{
    if (MapLayer* queued = getQueuedLayer())
        queued->withdrawQueuedAddition(this);
    for (MapLayer* layer : getQueuedRemovals())
        layer->withdrawQueuedRemoval(this);
    std::lock_guard<std::mutex> lock(queueMutex());
    m_removalLayers.clear();
}

void Entity::leaveEntityGroup()
{
    m_group = nullptr;
    m_leftGroup = true;
    requestPlacement();
}

MapLayer* Entity::getHomeLayer() const
{
    if (MapLayer* layer = getLayer())
        return layer;
    if (m_group && m_group->getLayer())
        return m_group->getLayer();
    return m_listLayer;
}

bool Entity::isStarted() const
{
    const MapLayer* home = getHomeLayer();
    return home && home->isInitialised();
}

void Entity::requestPlacement()
{
    // An entity read on the map worker waits for the main thread, which
    // asks when it takes the map (MapLayer::resolveDeferredGraphics, init).
    if (DataManager::isDeferringThread())
        return;
    std::lock_guard<std::mutex> lock(placementMutex());
    if (m_placementAsked)
        return;
    m_placementAsked = true;
    placementRequests().push_back(this);
}

void Entity::forgetPlacementRequest()
{
    std::lock_guard<std::mutex> lock(placementMutex());
    if (!m_placementAsked)
        return;
    std::vector<Entity*>& requests = placementRequests();
    requests.erase(std::remove(requests.begin(), requests.end(), this), requests.end());
    m_placementAsked = false;
}

void Entity::placeBodies()
{
    // Never in the middle of a step (a callback that starts or ends a map):
    // the map manager's frame places them after it.
    if (const velkp::PhysicManager* world = velkp::PhysicManager::findInstance(); world && world->isStepping())
        return;
    std::vector<Entity*> asked;
    {
        std::lock_guard<std::mutex> lock(placementMutex());
        asked.swap(placementRequests());
        for (Entity* entity : asked)
            entity->m_placementAsked = false;
    }
    for (Entity* entity : asked)
        entity->placeBody();
}

bool Entity::isBodyPlaced() const
{
    return m_body && m_body->isInWorld();
}

void Entity::unplaceBody()
{
    velkp::PhysicManager* world = velkp::PhysicManager::findInstance();
    if (!m_body || !world || !m_body->isInWorld())
        return;
    velkp::PhysicGroup* holding = ownWorldGroup(*world, m_body);
    if (holding && holding->getObject(m_body->getId()) == m_body)
        world->removeObject(m_body, m_body->getGroupId(), false);
    else
        world->detachObject(m_body);
}

void Entity::placeBody()
{
    // A deferred move into a started layer lands now, whether or not the
    // map manager's frame updates that layer.
    if (MapLayer* queued = getQueuedLayer(); queued && queued->isInitialised())
        queued->applyPendingChanges();
    if (m_leftGroup) {
        m_leftGroup = false;
        if (m_body && !m_group) {
            // Out of the world group of the group it left before it takes
            // its new id.
            unplaceBody();
            m_body->setGroupId(-1);
        }
    }
    velkp::PhysicManager* world = velkp::PhysicManager::findInstance();
    if (!m_body || !world)
        return;
    // The world says whether it holds the body (a group deleted or cleared
    // under it let it go); held elsewhere than its id's group, it moves.
    const bool wanted = isStarted();
    if (m_body->isInWorld() && (!wanted || !ownWorldGroup(*world, m_body)))
        unplaceBody();
    if (wanted && !m_body->isInWorld()) {
        if (!m_anchored)
            m_body->setPosition(getPosition(PositionWorld), true);
        m_anchored = true;
        world->addObject(m_body, m_body->getGroupId(), true);
    }
    // The sprite where the body is, in world coordinates.
    if (m_anchored)
        Sprite::setPosition(m_body->getPosition(), PositionWorld);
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
    steeredVector(m_body);
}

void Entity::updateAnimation()
{
    if (m_drawing) {
        Sprite::updateAnimation();
        return;
    }
    velkp::DynamicObject* body = m_body;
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
    Entity* self = const_cast<Entity*>(this);
    if (getParent() || getHomeLayer()) {
        // Its layer steps it: the sprite's draw does not.
        const bool updatable = isUpdatable();
        self->setUpdatable(false);
        Sprite::draw(_target, _states);
        self->setUpdatable(updatable);
        return;
    }
    self->m_drawing = true;
    Sprite::draw(_target, _states);
    self->m_drawing = false;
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
    if (m_body) {
        m_body->setPosition(world, true);
        m_anchored = true;
    }
    Sprite::setPosition(local, PositionLocal);
}

velkp::Vector2<float> Entity::getBodyPosition(std::int32_t _basis) const
{
    // A body that does not hold the entity's position yet takes the
    // sprite's when it enters the world.
    if (m_body && m_anchored && _basis == PositionWorld)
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
    // Where the entity stands now (its body's place, in its map's
    // coordinates), not where it was first read.
    Entity* self = const_cast<Entity*>(this);
    const velkp::Vector2<float> readPosition = getScriptPosition();
    if (m_body && m_anchored)
        self->setScriptPosition(getPosition(PositionLocal));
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
    self->setScriptPosition(readPosition);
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
                if (previous && !previous->isInWorld())
                    delete previous;
            }
        } else if (word != "}") {
            _entity.readProperty(_in, &_entity, word);
        }
    }
    return _in;
}

} // namespace velko
