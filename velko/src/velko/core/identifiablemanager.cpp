/*
 * Finds registered objects by name and by the low 32 bits of their id, read as a signed number.
 * registerObject fills both tables and settles an id clash by giving the object already there a
 * new id; the unregister methods take entries out of both. The objects are held as plain pointers
 * and are not deleted here.
 */
#include "velko/core/identifiablemanager.h"

#include "velko/core/identifiable.h"

namespace velko {

namespace {

std::int32_t lowId(const Identifiable* _object)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_object->getId() & 0xFFFFFFFFu));
}

} // namespace

IdentifiableManager* IdentifiableManager::s_instance = nullptr;

IdentifiableManager* IdentifiableManager::getInstance()
{
    if (!s_instance)
        s_instance = new IdentifiableManager();
    return s_instance;
}

void IdentifiableManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

void IdentifiableManager::registerObject(const std::string& _name, Identifiable* _object)
{
    if (!_object || m_byName.count(_name))
        return;
    const std::int32_t id = lowId(_object);
    if (id == -1) {
        _object->assignNewId();
    } else {
        // The reserved value is the sign-extended low half: 0xFFFFFFFE becomes -2, then
        // 0xFFFFFFFFFFFFFFFE in 64 bits.
        reserveIdInSet(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
        auto it = m_byId.find(id);
        // The newcomer keeps its id. The old holder leaves the table before assignNewId changes
        // the key it is filed under, then goes back in under the new one.
        if (it != m_byId.end() && it->second != _object) {
            Identifiable* other = it->second;
            m_byId.erase(it);
            other->assignNewId();
            m_byId.emplace(lowId(other), other);
        }
    }
    m_byName[_name] = _object;
    m_byId.emplace(lowId(_object), _object);
}

void IdentifiableManager::unregisterName(const std::string& _name)
{
    auto it = m_byName.find(_name);
    if (it == m_byName.end())
        return;
    m_byId.erase(lowId(it->second));
    m_byName.erase(it);
}

void IdentifiableManager::unregisterObject(Identifiable* _object)
{
    for (auto it = m_byName.begin(); it != m_byName.end(); ++it) {
        if (it->second == _object) {
            m_byName.erase(it);
            m_byId.erase(lowId(_object));
            return;
        }
    }
}

Identifiable* IdentifiableManager::findByName(const std::string& _name) const
{
    auto it = m_byName.find(_name);
    return it == m_byName.end() ? nullptr : it->second;
}

Identifiable* IdentifiableManager::findById(std::int32_t _id) const
{
    auto it = m_byId.find(_id);
    return it == m_byId.end() ? nullptr : it->second;
}

} // namespace velko
