/*
 * Puts an entity at a given position, and can also move it to another map or layer or take it off
 * its layer. begin does the transfer and turns a Local position into a world one by adding the
 * position of the map or the parent. update then applies the result and finishes, so it relies on
 * begin having run. From begin on, m_position holds the world position.
 */
#include "velko/ai/actionchangeentityposition.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"

#include <SFML/Graphics/Transformable.hpp>

namespace velko {

namespace {
const char* const kActionChangeEntityPositionName = "ActionChangeEntityPosition";

velkp::Vector2<float> positionOf(const sf::Transformable& _object)
{
    return velkp::Vector2<float>(_object.getPosition().x, _object.getPosition().y);
}
} // namespace

ActionChangeEntityPosition::ActionChangeEntityPosition() : m_basis(Local), m_map(nullptr), m_layer(-1) {}

ActionChangeEntityPosition::ActionChangeEntityPosition(const std::string& _entityName)
    : EntityAction(_entityName), m_basis(Local), m_map(nullptr), m_layer(-1)
{
}

ActionChangeEntityPosition::ActionChangeEntityPosition(Entity* _entity)
    : EntityAction(_entity), m_basis(Local), m_map(nullptr), m_layer(-1)
{
}

ActionChangeEntityPosition::ActionChangeEntityPosition(const std::string& _entityName,
                                                       const velkp::Vector2<float>& _position, int _basis)
    : ActionChangeEntityPosition(_entityName, _position, _basis, nullptr, -1)
{
}

ActionChangeEntityPosition::ActionChangeEntityPosition(Entity* _entity, const velkp::Vector2<float>& _position,
                                                       int _basis)
    : ActionChangeEntityPosition(_entity, _position, _basis, nullptr, -1)
{
}

ActionChangeEntityPosition::ActionChangeEntityPosition(const std::string& _entityName,
                                                       const velkp::Vector2<float>& _position, int _basis, Map* _map,
                                                       std::int32_t _layer)
    : EntityAction(_entityName), m_position(_position), m_basis(_basis), m_map(_map), m_layer(_layer)
{
}

ActionChangeEntityPosition::ActionChangeEntityPosition(Entity* _entity, const velkp::Vector2<float>& _position,
                                                       int _basis, Map* _map, std::int32_t _layer)
    : EntityAction(_entity), m_position(_position), m_basis(_basis), m_map(_map), m_layer(_layer)
{
}

ActionChangeEntityPosition::~ActionChangeEntityPosition() = default;

// The layer given here counts only while none is set, so the order of the script keys does not
// matter. With destinationLayer 3 read first, the map key's layer 0 is ignored; read second, 3
// overwrites the 0.
void ActionChangeEntityPosition::setDestinationMap(Map* _map, std::int32_t _layer)
{
    m_map = _map;
    if (m_layer == -1)
        m_layer = _layer;
}

std::ostream& ActionChangeEntityPosition::write(std::ostream& _out) const
{
    return _out << kActionChangeEntityPositionName << "\n{\n}\n";
}

std::istream& ActionChangeEntityPosition::read(std::istream& _in)
{
    readActionBlock(_in, kActionChangeEntityPositionName, [&](const std::string& _key) {
        if (readEntityName(_in, _key))
            return;
        if (_key == "destinationPosition") {
            velkp::readVector2(_in, m_position);
        } else if (_key == "destinationBasis") {
            readBasisWord(_in, m_basis);
        } else if (_key == "destinationMap") {
            std::int32_t id = 0;
            if (readActionNumber(_in, id))
                setDestinationMap(MapManager::getInstance()->getMap(id), 0);
        } else if (_key == "destinationLayer") {
            readActionNumber(_in, m_layer);
        }
    });
    return _in;
}

// Picks the target index from m_layer, else from the layer the entity is on, else 0. An entity on
// layer 2 with m_layer at -1 thus lands on layer 2 of m_map.
void ActionChangeEntityPosition::moveToMap(Entity& _entity)
{
    std::int32_t index = m_layer;
    detachEntity(&_entity);
    if (MapLayer* own = _entity.getLayer()) {
        // Stored in the member too, so that a later begin uses the same index even if the entity
        // has changed layer since.
        if (m_layer == -1)
            m_layer = index = own->getIndex();
        // Leaves the old layer before joining the new one, so that the entity is not held by two
        // layers at once.
        own->removeSprite(&_entity);
    }
    // An entity on no layer has no index to keep.
    if (index == -1)
        index = 0;
    MapLayer* layer = m_map->getLayer(index, true);
    if (!layer->addSprite(&_entity, true))
        tools::logWarning("%s : layer %d of map %d already holds an object with the id of \"%s\", which is on no "
                          "layer now\n",
                          kActionChangeEntityPositionName, index, m_map->getId(), getEntityName().c_str());
    // With the map at (100, 50), a local (10, 5) becomes (110, 55).
    if (m_basis == Local)
        m_position += positionOf(*m_map);
}

void ActionChangeEntityPosition::begin()
{
    EntityAction::begin();
    if (!checkEntity(kActionChangeEntityPositionName))
        return;
    Entity* entity = getEntity();
    // A map means a transfer. Without one, a layer of -1 takes the entity off its layer and uses
    // the position as given, while any other layer value leaves the entity where it is and only
    // adds the parent's offset to a Local position.
    if (m_map) {
        moveToMap(*entity);
    } else if (m_layer == -1) {
        if (MapLayer* own = entity->getLayer())
            own->removeSprite(entity);
    } else if (m_basis == Local && entity->getParent()) {
        m_position += positionOf(*entity->getParent());
    }
}

void ActionChangeEntityPosition::update(float)
{
    // World coordinates are right for both bases, since begin has already added the offset.
    if (Entity* entity = getEntity())
        entity->setPosition(m_position, PositionWorld);
    setDone(true);
}

} // namespace velko
