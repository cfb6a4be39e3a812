#ifndef VELKO_ENVIRONMENT_ENTITY_H
#define VELKO_ENVIRONMENT_ENTITY_H

#include "velko/graphic/sprite.h"

#include <istream>
#include <ostream>
#include <string>

namespace velkp {
class DynamicObject;
}

namespace velko {

class Behavior;
class EntityGroup;
class Mind;

// An animated sprite steered by a mind and carried by a physics body. Owns
// its mind and its body; the body carries the physics world's outside-owner
// mark, so a group or world that holds it releases it instead of deleting
// it. The entity group is not owned.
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
    // The body the world steps: its copy of the body when the world holds
    // one under the body's ids (a started map's group member), else the body.
    velkp::DynamicObject* bodyInUse() const;
    // Takes _body; the previous body is neither deleted nor taken out.
    void setPhysicObject(velkp::DynamicObject* _body);
    // With _fromWorld, the body leaves its world group and is deleted; the
    // entity has no body after it in every case.
    void removePhysicObject(bool _fromWorld);

    void setEntityGroup(EntityGroup* _group) { m_group = _group; }
    EntityGroup* getEntityGroup() const { return m_group; }

protected:
    // Drawn on no layer (a member of an entity group), the entity steps as
    // it is drawn, to steer and follow its body, also without an animation.
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // Steers from _body's velocity; the steering record's linear part,
    // (0, 0) without a mind.
    velkp::Vector2<float> steeredVector(const velkp::DynamicObject* _body);
    void makeMind(float _weight, Behavior* _behavior);

    Mind* m_mind;
    velkp::DynamicObject* m_body;
    EntityGroup* m_group;
    float m_speedFactor;
    bool m_steeringAsForce;
};

// Reads an entity's block: "Sprite" and "DynamicObject" sub-blocks and
// graphic properties, up to "}" (a first "{" is skipped).
std::istream& readEntity(std::istream& _in, Entity& _entity);

} // namespace velko

#endif
