#ifndef VELKO_CORE_IDENTIFIABLEMANAGER_H
#define VELKO_CORE_IDENTIFIABLEMANAGER_H

#include <cstdint>
#include <map>
#include <string>

namespace velko {

class Identifiable;

// Finds identifiable objects by name and by the low 32 bits of their id.
// Owns none of them.
class IdentifiableManager {
public:
    static IdentifiableManager* getInstance();
    // The registry when one exists; never makes one.
    static IdentifiableManager* findInstance() { return s_instance; }
    static void release();

    // A null object or a name already registered changes nothing. An object
    // without an id takes a fresh one; an object registered under the same
    // id before is given a fresh id and registered again under it.
    void registerObject(const std::string& _name, Identifiable* _object);
    void unregisterName(const std::string& _name);
    void unregisterObject(Identifiable* _object);
    Identifiable* findByName(const std::string& _name) const;
    Identifiable* findById(std::int32_t _id) const;

private:
    IdentifiableManager() = default;
    ~IdentifiableManager() = default;
    IdentifiableManager(const IdentifiableManager& _other) = delete;
    IdentifiableManager& operator=(const IdentifiableManager& _other) = delete;

    static IdentifiableManager* s_instance;
    std::map<std::int32_t, Identifiable*> m_byId;
    std::map<std::string, Identifiable*> m_byName;
};

} // namespace velko

#endif
