#ifndef VELKO_AI_ACTIONSETSTAT_H
#define VELKO_AI_ACTIONSETSTAT_H

#include "utils/scriptable.h"
#include "velko/ai/action.h"

#include <string>

namespace velko {

// Writes one statistic, an "int" or a "float" parsed from its value text,
// into the statistics manager; any other type writes nothing.
class ActionSetStat : public Action, public tools::Scriptable {
public:
    ActionSetStat();
    ActionSetStat(const std::string& _section, const std::string& _name, const std::string& _type,
                  const std::string& _value);
    ActionSetStat(const ActionSetStat& _other) = default;
    ~ActionSetStat() override;

    ActionSetStat* clone() const override { return new ActionSetStat(*this); }
    // Writes no key: read back, the action writes nothing.
    std::ostream& write(std::ostream& _out) const override;
    // "statType", "statSection", "statName", "statValue": each the rest of
    // its line, between double quotes when it has them.
    std::istream& read(std::istream& _in) override;

    // A value that does not parse stores 0, with one warning.
    void update(float _dt) override;

    const std::string& getSection() const { return m_section; }
    const std::string& getName() const { return m_name; }
    const std::string& getType() const { return m_type; }
    const std::string& getValue() const { return m_value; }

private:
    std::string m_section;
    std::string m_name;
    std::string m_type;
    std::string m_value;
};

} // namespace velko

#endif
