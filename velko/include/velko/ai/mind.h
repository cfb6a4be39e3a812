#ifndef VELKO_AI_MIND_H
#define VELKO_AI_MIND_H

#include "utils/scriptable.h"
#include "velko/ai/poundedbehavior.h"
#include "velko/ai/steering.h"

#include <string>
#include <vector>

namespace velko {

class Behavior;
class Sprite;

// The weighted behaviours of an entity, summed once per frame into a
// steering record. Two lists: the steering list steers, the scripted list
// is what the mind reads and writes. The mind owns every behaviour of both
// lists, one copy each, except those handed back by the remove operations.
class Mind : public tools::Scriptable {
public:
    Mind();
    // Weight 1 for the first behaviour.
    explicit Mind(Behavior* _behavior);
    Mind(float _weight, Behavior* _behavior);
    // The script part, and clones of both lists with their weights.
    Mind(const Mind& _other);
    Mind& operator=(const Mind& _other) = delete;
    ~Mind() override;

    Mind* clone() const override { return new Mind(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    // A PoundedBehavior child gives its pair to the scripted list.
    void addChild(const std::string& _name, tools::Scriptable* _child) override;

    void addBehavior(float _weight, Behavior* _behavior);
    // Weight 1 / (n + 1), n being the entries already there.
    void addBehavior(Behavior* _behavior);
    // A behaviour already steering is stored as a clone.
    void addScriptedBehavior(float _weight, Behavior* _behavior);
    // Replaces (and deletes) the first behaviour of the same type, else adds.
    void setBehavior(float _weight, Behavior* _behavior);
    // The entry's pair, handed back to the caller; (-1, null) when none.
    PoundedBehavior::Pair removeBehavior(Behavior* _behavior);
    PoundedBehavior::Pair removeBehaviorByName(const std::string& _type);
    void clearBehaviors();
    // The steering list becomes clones of the scripted entries.
    void applyScriptedBehaviors();

    // Sums the weighted vectors of the steering list, each behaviour starting
    // from the incoming _vector; _vector and the record get the sum.
    void steer(Sprite* _sprite, velkp::Vector2<float>& _vector);
    Steering getSteering() const { return m_steering; }
    int getBehaviorCount() const { return static_cast<int>(m_behaviors.size()); }
    const std::vector<PoundedBehavior>& getBehaviors() const { return m_behaviors; }
    const std::vector<PoundedBehavior>& getScriptedBehaviors() const { return m_scripted; }

private:
    static void deleteBehaviors(std::vector<PoundedBehavior>& _list);

    std::vector<PoundedBehavior> m_behaviors;
    std::vector<PoundedBehavior> m_scripted;
    Steering m_steering;
};

} // namespace velko

#endif
