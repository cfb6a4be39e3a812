/*
 * Keeps one named value of a fixed type behind an untyped pointer interface.
 */
#ifndef VELKO_CORE_STAT_H
#define VELKO_CORE_STAT_H

#include "velko/core/basestat.h"

namespace velko {

template <typename T>
class Stat : public BaseStat {
public:
    Stat(const std::string& _name, const T& _value) : BaseStat(_name, typeid(T)), m_value(_value) {}

    void setValue(const void* _value) override
    {
        // Null keeps the old value; the cast is unchecked, so callers must first match getType()
        // against T.
        if (_value)
            m_value = *static_cast<const T*>(_value);
    }
    const void* getValue() const override { return &m_value; }

    const T& get() const { return m_value; }

private:
    T m_value;
};

} // namespace velko

#endif
