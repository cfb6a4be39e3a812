#ifndef VELKO_AI_ACTIONCHANGEENTITYPOSITION_H
#define VELKO_AI_ACTIONCHANGEENTITYPOSITION_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"
#include "velkp/maths/vector2.h"

#include <cstdint>
#include <string>

namespace velko {

class Map;

// Moves an entity to a position, and with a destination map onto one of
// that map's layers. Neither the entity nor the map is owned: the map
// belongs to the map manager, the entity to its layer.
class ActionChangeEntityPosition : public EntityAction, public tools::Scriptable {
public:
    enum Basis { World = 0, Local = 1 };

    // To (0, 0) in the local basis, no map, the entity's own layer.
    ActionChangeEntityPosition();
    explicit ActionChangeEntityPosition(const std::string& _entityName);
    explicit ActionChangeEntityPosition(Entity* _entity);
    ActionChangeEntityPosition(const std::string& _entityName, const velkp::Vector2<float>& _position, int _basis);
    ActionChangeEntityPosition(Entity* _entity, const velkp::Vector2<float>& _position, int _basis);
    ActionChangeEntityPosition(const std::string& _entityName, const velkp::Vector2<float>& _position, int _basis,
                               Map* _map, std::int32_t _layer);
    ActionChangeEntityPosition(Entity* _entity, const velkp::Vector2<float>& _position, int _basis, Map* _map,
                               std::int32_t _layer);
    ActionChangeEntityPosition(const ActionChangeEntityPosition& _other) = default;
    ~ActionChangeEntityPosition() override;

    ActionChangeEntityPosition* clone() const override { return new ActionChangeEntityPosition(*this); }
    // Writes no key.
    std::ostream& write(std::ostream& _out) const override;
    // "entityName"; "destinationPosition" and a vector block;
    // "destinationBasis" "LOCAL" or "WORLD"; "destinationMap" and a map id of
    // the map manager (an unknown id stores no map); "destinationLayer".
    std::istream& read(std::istream& _in) override;

    // With a map: the entity leaves its layer for the destination layer of
    // the map (made when missing; the entity's own layer index when none is
    // set, else 0), and a local position is moved by the map's position.
    // Without a map: layer -1 takes the entity off its layer; another layer
    // moves a local position by the entity's parent. The position is moved
    // in place: each begin adds the offset again.
    void begin() override;
    // Places the entity in world coordinates; done at once, with or without
    // an entity.
    void update(float _dt) override;

    void setDestination(const velkp::Vector2<float>& _position, int _basis)
    {
        m_position = _position;
        m_basis = _basis;
    }
    // Replaces the map; _layer is taken only while no layer is set.
    void setDestinationMap(Map* _map, std::int32_t _layer);
    void setDestinationLayer(std::int32_t _layer) { m_layer = _layer; }
    const velkp::Vector2<float>& getDestinationPosition() const { return m_position; }
    int getBasis() const { return m_basis; }
    Map* getDestinationMap() const { return m_map; }
    std::int32_t getDestinationLayer() const { return m_layer; }

private:
    void moveToMap(Entity& _entity);

    velkp::Vector2<float> m_position;
    int m_basis;
    Map* m_map;
    std::int32_t m_layer;
};

} // namespace velko

#endif
