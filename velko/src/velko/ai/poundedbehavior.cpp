/*
 * Pairs a weight with a behaviour, both for the lists of a Mind and for their script form. The
 * entry does not delete its behaviour, so whoever holds the entry must do so. Copy construction
 * and assignment treat the pointer differently, which matters whenever entries are kept in a
 * vector.
 */
#include "velko/ai/poundedbehavior.h"

#include "utils/scriptmanager.h"
#include "velko/ai/behavior.h"

#include <cstdlib>

namespace velko {

PoundedBehavior::PoundedBehavior() : m_pair(0.0f, nullptr) {}

PoundedBehavior::PoundedBehavior(const Pair& _pair) : m_pair(_pair) {}

// Shares the behaviour with _other, so a vector can grow without creating new ones.
PoundedBehavior::PoundedBehavior(const PoundedBehavior& _other) : tools::Scriptable(_other), m_pair(_other.m_pair) {}

PoundedBehavior& PoundedBehavior::operator=(const PoundedBehavior& _other)
{
    if (this != &_other) {
        tools::Scriptable::operator=(_other);
        m_pair.first = _other.m_pair.first;
        // Unlike the copy constructor, this clones. The pointer held before is dropped without a
        // delete, so its owner must keep hold of it.
        m_pair.second = _other.m_pair.second ? _other.m_pair.second->clone() : nullptr;
    }
    return *this;
}

PoundedBehavior::~PoundedBehavior() = default;

std::ostream& PoundedBehavior::write(std::ostream& _out) const
{
    _out << "PoundedBehavior\n{\npound " << m_pair.first << '\n';
    if (m_pair.second)
        m_pair.second->write(_out);
    return _out << "}\n";
}

std::istream& PoundedBehavior::read(std::istream& _in)
{
    if (!ScriptManager::getInstance()->readObjectBody(_in, this))
        tools::reportUnexpectedEnd("PoundedBehavior");
    return _in;
}

void PoundedBehavior::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (Behavior* behavior = dynamic_cast<Behavior*>(_child))
        m_pair.second = behavior;
    else
        tools::Scriptable::addChild(_name, _child);
}

void PoundedBehavior::setParameter(const std::string& _key, const std::string& _value)
{
    // Text that is not a number gives 0, a weight that Mind::steer() passes over.
    if (_key == "pound")
        m_pair.first = static_cast<float>(std::atof(_value.c_str()));
    else
        tools::Scriptable::setParameter(_key, _value);
}

} // namespace velko
