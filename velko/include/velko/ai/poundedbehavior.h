#ifndef VELKO_AI_POUNDEDBEHAVIOR_H
#define VELKO_AI_POUNDEDBEHAVIOR_H

#include "utils/scriptable.h"

#include <utility>

namespace velko {

class Behavior;

// A behaviour with its weight. Does not own the behaviour: copies share
// it, while an assignment takes a new clone of the source's behaviour.
class PoundedBehavior : public tools::Scriptable {
public:
    typedef std::pair<float, Behavior*> Pair;

    PoundedBehavior();
    explicit PoundedBehavior(const Pair& _pair);
    PoundedBehavior(const PoundedBehavior& _other);
    PoundedBehavior& operator=(const PoundedBehavior& _other);
    ~PoundedBehavior() override;

    PoundedBehavior* clone() const override { return new PoundedBehavior(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    float getWeight() const { return m_pair.first; }
    void setWeight(float _weight) { m_pair.first = _weight; }
    Behavior* getBehavior() const { return m_pair.second; }
    void setBehavior(Behavior* _behavior) { m_pair.second = _behavior; }
    const Pair& getPair() const { return m_pair; }

private:
    Pair m_pair;
};

} // namespace velko

#endif
