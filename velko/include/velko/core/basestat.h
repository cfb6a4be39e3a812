#ifndef VELKO_CORE_BASESTAT_H
#define VELKO_CORE_BASESTAT_H

#include <string>
#include <typeinfo>

namespace velko {

// A named value of one of the statistics' value types; the type record tells
// the types apart.
class BaseStat {
public:
    BaseStat(const std::string& _name, const std::type_info& _type) : m_name(_name), m_type(&_type) {}
    virtual ~BaseStat() = default;

    // Copies the pointed-to value, of the stat's own type; null changes nothing.
    virtual void setValue(const void* _value) = 0;
    virtual const void* getValue() const = 0;

    const std::string& getName() const { return m_name; }
    const std::type_info& getType() const { return *m_type; }

protected:
    std::string m_name;
    const std::type_info* m_type;
};

} // namespace velko

#endif
