#ifndef VELKO_ENVIRONMENT_ENTITY_H
#define VELKO_ENVIRONMENT_ENTITY_H

#include "velko/graphic/sprite.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace velkp {
class DynamicObject;
}

namespace velko {

class Behavior;
class EntityGroup;
class MapLayer;
class Mind;

// An animated sprite steered by a mind and carried by a physics body. Owns
// its mind and its body; the body carries the physics world's outside-owner
// mark, so a group or world that holds it releases it instead of deleting
// it. The entity group is not owned.
//
// The body is the one the world steps: while the entity's home layer (its
// own layer, its group's, or the layer whose entity list holds it) is
// started, the world holds the body in the group of the body's group id,
// and holds it nowhere otherwise. Filing changes ask for this placement;
// placeBodies carries it out on the main thread, outside a world step.
class Entity : public Sprite {
public:
    Entity();
    // A copy of _sprite; with a body on a convex of the sprite's bounds.
    Entity(const Sprite& _sprite, bool _withBody);
    // Sprite part and speed factor; clones of the mind and the body.
    Entity(const Entity& _other);
    Entity& operator=(const Entity& _other) = delete;
    ~Entity() override;

    // The entity made from _sprite, which is deleted.
    static Entity* makeFromSprite(Sprite* _sprite, bool _withBody);

    Entity* clone() const override { return new Entity(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;

    // Basis 0: a world position; 1: relative to the parent map. The body is
    // centred on the world position, the sprite placed at the local one.
    void setPosition(const velkp::Vector2<float>& _position, std::int32_t _basis) override;
    using Sprite::getPosition;
    using Sprite::setPosition;
    // The body's position for basis 0 when there is a body, else the sprite's.
    virtual velkp::Vector2<float> getBodyPosition(std::int32_t _basis) const;

    // Steers, pushes the body, follows it, then animates.
    void updateAnimation() override;
    void steer();

    void addBehavior(Behavior* _behavior, float _weight);
    void addScriptedBehavior(Behavior* _behavior, float _weight);
    void setBehavior(Behavior* _behavior, float _weight);
    void removeBehavior(Behavior* _behavior);
    void removeBehaviorByName(const std::string& _name);
    void clearBehaviors();
    Mind* getMind() const { return m_mind; }

    float getSpeedFactor() const { return m_speedFactor; }
    void setSpeedFactor(float _factor) { m_speedFactor = _factor; }
    bool isSteeringAsForce() const { return m_steeringAsForce; }
    void setSteeringAsForce(bool _force) { m_steeringAsForce = _force; }

    velkp::DynamicObject* getPhysicObject() const { return m_body; }
    // The body the world steps: the entity's own.
    velkp::DynamicObject* bodyInUse() const { return m_body; }
    // Takes _body, which enters the world at the entity's next placement.
    // The previous body leaves the world (after the step, from a callback)
    // and its entity group's physic group, and is handed back: not deleted.
    // From a callback it is the world's until the step ends: delete it then
    // (PhysicManager::callAfterStep), not in the callback.
    void setPhysicObject(velkp::DynamicObject* _body);
    // With _fromWorld, the body leaves the world and its group and is
    // deleted (after the step while one runs); the entity has no body after
    // it in every case.
    void removePhysicObject(bool _fromWorld);

    void setEntityGroup(EntityGroup* _group) { m_group = _group; }
    EntityGroup* getEntityGroup() const { return m_group; }
    // A group the entity left: its body takes the group id -1 at its next
    // placement (not at once: a world step may be using the body).
    void leaveEntityGroup();

    // The layer whose entity list holds the entity (MapLayer::addEntity).
    void setListLayer(MapLayer* _layer) { m_listLayer = _layer; }
    MapLayer* getListLayer() const { return m_listLayer; }
    // The layer that has the entity in its queued additions, and those that
    // have it in their queued removals (any thread). Each change is one step
    // under the lock: a layer takes the entity only if it is still the one
    // queued, so a move queued meanwhile by another thread is not lost.
    MapLayer* exchangeQueuedLayer(MapLayer* _layer);
    bool takeQueuedLayer(const MapLayer* _layer);
    MapLayer* getQueuedLayer() const;
    void noteQueuedRemoval(MapLayer* _layer);
    bool takeQueuedRemoval(const MapLayer* _layer);
    std::vector<MapLayer*> getQueuedRemovals() const;
    // Every queued addition and removal of the entity withdrawn.
    void withdrawQueuedChanges();
    // The layer that steps the entity and whose start puts its body in the
    // world; null when none.
    MapLayer* getHomeLayer() const;
    // Whether the home layer is started.
    bool isStarted() const;

    // Asks for the world to be brought in line with the entity (any thread).
    void requestPlacement();
    // Main thread, outside a world step: the asked placements, in the order
    // asked.
    static void placeBodies();
    // Whether the world holds the body (the world's own mark).
    bool isBodyPlaced() const;

protected:
    // Drawing never steers nor moves the body: an entity of a map is
    // stepped by its layer; one of no map only animates as it is drawn.
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // The world made to agree with the entity, and the sprite placed on
    // the body once the body holds the entity's world position.
    void placeBody();
    // Out of the world (the group of its group id, or wherever the world
    // holds it).
    void unplaceBody();
    void forgetPlacementRequest();
    // Steers from _body's velocity; the steering record's linear part,
    // (0, 0) without a mind.
    velkp::Vector2<float> steeredVector(const velkp::DynamicObject* _body);
    void makeMind(float _weight, Behavior* _behavior);

    Mind* m_mind;
    velkp::DynamicObject* m_body;
    EntityGroup* m_group;
    float m_speedFactor;
    bool m_steeringAsForce;
    MapLayer* m_listLayer = nullptr;
    MapLayer* m_queuedLayer = nullptr;
    std::vector<MapLayer*> m_removalLayers;
    // The body holds the entity's world position (set by setPosition or by
    // the world); until then the sprite does, and the body takes it when it
    // enters the world.
    bool m_anchored = false;
    bool m_leftGroup = false;
    bool m_placementAsked = false;
    bool m_drawing = false;
};

// Reads an entity's block: "Sprite" and "DynamicObject" sub-blocks and
// graphic properties, up to "}" (a first "{" is skipped).
std::istream& readEntity(std::istream& _in, Entity& _entity);

} // namespace velko

#endif
