/*
 * Base of the steering behaviours that a Mind blends, holding a tag and a script name.
 */
#include "velko/ai/behavior.h"

#include "utils/scriptmanager.h"

namespace velko {

Behavior::Behavior() : m_tag(0) {}

Behavior::Behavior(int _tag) : m_tag(_tag) {}

// Only the tag is taken over; the name and the Scriptable part start from their defaults.
Behavior::Behavior(const Behavior& _other) : tools::Scriptable(), m_tag(_other.m_tag) {}

Behavior::~Behavior() = default;

std::ostream& Behavior::write(std::ostream& _out) const
{
    return _out << "Behavior\n{\nbehaviorName " << m_name << "\n}\n";
}

std::istream& Behavior::read(std::istream& _in)
{
    if (!ScriptManager::getInstance()->readObjectBody(_in, this))
        tools::reportUnexpectedEnd("Behavior");
    return _in;
}

void Behavior::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "behaviorName")
        m_name = _value;
    else
        tools::Scriptable::setParameter(_key, _value);
}

// Leaves the vector as given, so Mind::steer() adds the incoming vector times the weight for it.
void Behavior::steer(Sprite*, velkp::Vector2<float>&) {}

} // namespace velko
