/*
 * Replaces one or both components of the velocity of an entity's body, once. The setters store a
 * value and mark its component in m_replaced; write and update go by these marks, so an unmarked
 * component is left out of the script and keeps the body's own value. begin only warns about a
 * missing body, and update finishes with or without one.
 */
#include "velko/ai/actionentitychangevelocity.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/environment/entity.h"
#include "velkp/physics/dynamicobject.h"

namespace velko {

namespace {
const char* const kActionEntityChangeVelocityName = "ActionEntityChangeVelocity";
} // namespace

ActionEntityChangeVelocity::ActionEntityChangeVelocity()
    : m_velocity(0.0f, 0.0f)
{
}

ActionEntityChangeVelocity::~ActionEntityChangeVelocity() = default;

// The mark is what makes the value count. It lets a script ask for a velocity of 0, which could
// not be told from an unset value otherwise.
void ActionEntityChangeVelocity::setVelocityX(float _x)
{
    m_velocity.setX(_x);
    m_replaced.setX(true);
}

void ActionEntityChangeVelocity::setVelocityY(float _y)
{
    m_velocity.setY(_y);
    m_replaced.setY(true);
}

std::ostream& ActionEntityChangeVelocity::write(std::ostream& _out) const
{
    _out << kActionEntityChangeVelocityName << "\n{\n";
    if (m_replaced.x())
        _out << "x_component " << m_velocity.getX() << '\n';
    if (m_replaced.y())
        _out << "y_component " << m_velocity.getY() << '\n';
    return _out << "}\n";
}

std::istream& ActionEntityChangeVelocity::read(std::istream& _in)
{
    readActionBlock(_in, kActionEntityChangeVelocityName, [&](const std::string& _key) {
        float value = 0.0f;
        if (readEntityName(_in, _key))
            return;
        if (_key == "x_component") {
            readActionNumber(_in, value);
            setVelocityX(value);
        } else if (_key == "y_component") {
            readActionNumber(_in, value);
            setVelocityY(value);
        }
    });
    return _in;
}

void ActionEntityChangeVelocity::begin()
{
    EntityAction::begin();
    // checkEntity has to come first: the && keeps a missing entity from being dereferenced.
    if (checkEntity(kActionEntityChangeVelocityName) && !getEntity()->getPhysicObject())
        tools::logWarning("%s : entity \"%s\" has no body, the action does nothing\n",
                          kActionEntityChangeVelocityName, getEntityName().c_str());
}

void ActionEntityChangeVelocity::update(float)
{
    velkp::DynamicObject* body = getEntity() ? getEntity()->bodyInUse() : nullptr;
    if (body) {
        // Starts from the present velocity. A body moving at (3, -2) with only x set to 0 goes on
        // at (0, -2).
        velkp::Vector2<float> velocity = body->getLinearVelocity();
        if (m_replaced.x())
            velocity.setX(m_velocity.getX());
        if (m_replaced.y())
            velocity.setY(m_velocity.getY());
        body->setLinearVelocity(velocity);
    }
    setDone(true);
}

} // namespace velko
