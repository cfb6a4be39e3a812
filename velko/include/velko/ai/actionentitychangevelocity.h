#ifndef VELKO_AI_ACTIONENTITYCHANGEVELOCITY_H
#define VELKO_AI_ACTIONENTITYCHANGEVELOCITY_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"
#include "velkp/maths/vector2.h"

namespace velko {

// Replaces one or both components of the velocity of an entity's body (the
// body clamps it to its maximum speed). The entity is not owned.
class ActionEntityChangeVelocity : public EntityAction, public tools::Scriptable {
public:
    ActionEntityChangeVelocity();
    ActionEntityChangeVelocity(const ActionEntityChangeVelocity& _other) = default;
    ~ActionEntityChangeVelocity() override;

    ActionEntityChangeVelocity* clone() const override { return new ActionEntityChangeVelocity(*this); }
    // The components that the action replaces.
    std::ostream& write(std::ostream& _out) const override;
    // "entityName"; "x_component" and "y_component" each set their
    // component (0 when the value does not parse) and mark it replaced.
    std::istream& read(std::istream& _in) override;

    void begin() override;
    // Done at once; without an entity or a body it does nothing.
    void update(float _dt) override;

    void setVelocityX(float _x);
    void setVelocityY(float _y);
    const velkp::Vector2<float>& getVelocity() const { return m_velocity; }
    const velkp::Vector2<bool>& getReplaced() const { return m_replaced; }

private:
    velkp::Vector2<float> m_velocity;
    velkp::Vector2<bool> m_replaced;
};

} // namespace velko

#endif
