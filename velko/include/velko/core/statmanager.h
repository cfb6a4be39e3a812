#ifndef VELKO_CORE_STATMANAGER_H
#define VELKO_CORE_STATMANAGER_H

#include "velko/core/stat.h"
#include "velkp/maths/vector2.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <typeinfo>

namespace velko {

// Named values (int, float, string, float and int vectors) sorted into named
// groups, with a text dump that can be read back.
class StatManager {
public:
    typedef std::map<std::string, BaseStat*> Group;

    static StatManager* getInstance();
    static void destroyInstance();

    virtual ~StatManager();

    // Stores the value under the group and name; a stat of another type
    // under that name is replaced.
    template <typename T>
    void setStat(const std::string& _group, const std::string& _name, const T& _value);

    void clear();

    std::ostream& print(std::ostream& _out) const;
    // Clears, then reads a dump written by print.
    void read(std::istream& _in);

    const std::map<std::string, Group>& getGroups() const { return m_groups; }

private:
    StatManager() = default;
    StatManager(const StatManager&) = delete;
    StatManager& operator=(const StatManager&) = delete;

    bool readGroup(std::istream& _in, const std::string& _group);

    std::map<std::string, Group> m_groups;

    static StatManager* s_instance;
};

template <typename T>
void StatManager::setStat(const std::string& _group, const std::string& _name, const T& _value)
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                      std::is_same_v<T, velkp::Vector2<float>> || std::is_same_v<T, velkp::Vector2<int>>,
                  "statistics hold int, float, string and float or int vectors");
    Group& group = m_groups[_group];
    Group::iterator it = group.find(_name);
    if (it != group.end() && it->second->getType() == typeid(T)) {
        it->second->setValue(&_value);
        return;
    }
    BaseStat* stat = new Stat<T>(_name, _value);
    if (it != group.end()) {
        delete it->second;
        it->second = stat;
    } else {
        group.emplace(_name, stat);
    }
}

} // namespace velko

#endif
