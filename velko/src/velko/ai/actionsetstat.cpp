/*
 * Stores one script-defined statistic in the StatManager, a single time. read() only collects four
 * strings from the action's block, and nothing is converted until update(), which picks the number
 * type from the type name, has storeStat() parse the text and then marks the action done.
 */
#include "velko/ai/actionsetstat.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/core/statmanager.h"

#include <utility>

namespace velko {

namespace {

template <typename T>
void storeStat(const std::string& _section, const std::string& _name, const std::string& _value)
{
    T number{};
    if (!tools::fromString(number, _value)) {
        tools::logWarning("ActionSetStat : value \"%s\" of stat %s/%s does not parse, 0 stored\n", _value.c_str(),
                          _section.c_str(), _name.c_str());
        // Reset here so that the 0 announced by the warning holds whatever the failed parse left
        // in number.
        number = T{};
    }
    StatManager::getInstance()->setStat<T>(_section, _name, number);
}

} // namespace

ActionSetStat::ActionSetStat() = default;

ActionSetStat::ActionSetStat(const std::string& _section, const std::string& _name, const std::string& _type,
                             const std::string& _value)
    : m_section(_section), m_name(_name), m_type(_type), m_value(_value)
{
}

ActionSetStat::~ActionSetStat() = default;

std::ostream& ActionSetStat::write(std::ostream& _out) const
{
    return _out << "ActionSetStat\n{\n}\n";
}

std::istream& ActionSetStat::read(std::istream& _in)
{
    const std::pair<const char*, std::string*> keys[] = {
        {"statType", &m_type}, {"statSection", &m_section}, {"statName", &m_name}, {"statValue", &m_value}};
    readActionBlock(_in, "ActionSetStat", [&](const std::string& _key) {
        for (const auto& [key, field] : keys) {
            if (_key == key)
                *field = readQuotedValue(_in);
        }
    });
    return _in;
}

void ActionSetStat::update(float)
{
    if (isDone())
        return;
    // Any other type name stores nothing, yet the action still becomes done, so a cutscene moves
    // on instead of waiting on it.
    if (m_type == "int")
        storeStat<int>(m_section, m_name, m_value);
    else if (m_type == "float")
        storeStat<float>(m_section, m_name, m_value);
    setDone(true);
}

} // namespace velko
