/*
 * Blends several weighted behaviours into one steering vector. m_behaviors is the list steer()
 * sums, while m_scripted holds what a script defined and is the one written back;
 * applyScriptedBehaviors() replaces the first with clones of the second. Both lists own their
 * behaviours through raw pointers, so no behaviour may stand in both or twice in one, or it would
 * be deleted twice.
 */
#include "velko/ai/mind.h"

#include "utils/scriptmanager.h"
#include "velko/ai/behavior.h"

#include <algorithm>

namespace velko {

namespace {

// A copy of _list whose entries hold clones of the behaviours.
std::vector<PoundedBehavior> cloneEntries(const std::vector<PoundedBehavior>& _list)
{
    // Entries are constructed in place because assigning a PoundedBehavior would clone its
    // behaviour once more. An entry without a behaviour keeps its weight.
    std::vector<PoundedBehavior> copy;
    copy.reserve(_list.size());
    for (const PoundedBehavior& entry : _list)
        copy.emplace_back(
            PoundedBehavior::Pair(entry.getWeight(), entry.getBehavior() ? entry.getBehavior()->clone() : nullptr));
    return copy;
}

} // namespace

Mind::Mind() = default;

Mind::Mind(Behavior* _behavior)
{
    addBehavior(_behavior);
}

Mind::Mind(float _weight, Behavior* _behavior)
{
    addBehavior(_weight, _behavior);
}

Mind::Mind(const Mind& _other)
    : tools::Scriptable(_other), m_behaviors(cloneEntries(_other.m_behaviors)), m_scripted(cloneEntries(_other.m_scripted))
{
}

Mind::~Mind()
{
    deleteBehaviors(m_behaviors);
    deleteBehaviors(m_scripted);
}

void Mind::deleteBehaviors(std::vector<PoundedBehavior>& _list)
{
    for (PoundedBehavior& entry : _list)
        delete entry.getBehavior();
    _list.clear();
}

void Mind::addBehavior(float _weight, Behavior* _behavior)
{
    m_behaviors.emplace_back(PoundedBehavior::Pair(_weight, _behavior));
}

void Mind::addBehavior(Behavior* _behavior)
{
    // The weight depends on how many entries are already there: 1, then 0.5, then about 0.33.
    // Earlier weights are not rescaled, so two such entries add up to 1.5.
    addBehavior(1.0f / static_cast<float>(m_behaviors.size() + 1), _behavior);
}

void Mind::addScriptedBehavior(float _weight, Behavior* _behavior)
{
    // A behaviour that is already steering is cloned, as each list deletes what it holds. Any
    // other is taken over as it is.
    const bool steering = std::any_of(m_behaviors.begin(), m_behaviors.end(),
                                      [_behavior](const PoundedBehavior& _e) { return _e.getBehavior() == _behavior; });
    m_scripted.emplace_back(PoundedBehavior::Pair(_weight, steering && _behavior ? _behavior->clone() : _behavior));
}

void Mind::setBehavior(float _weight, Behavior* _behavior)
{
    if (_behavior) {
        const std::string type = _behavior->getBehaviorType();
        // The first entry of the same type is replaced. Setting the same object again only changes
        // its weight; without the pointer test it would be deleted and then stored.
        for (PoundedBehavior& entry : m_behaviors) {
            if (entry.getBehavior() && entry.getBehavior()->getBehaviorType() == type) {
                if (entry.getBehavior() != _behavior)
                    delete entry.getBehavior();
                entry.setBehavior(_behavior);
                entry.setWeight(_weight);
                return;
            }
        }
    }
    addBehavior(_weight, _behavior);
}

PoundedBehavior::Pair Mind::removeBehavior(Behavior* _behavior)
{
    for (auto it = m_behaviors.begin(); it != m_behaviors.end(); ++it) {
        if (it->getBehavior() == _behavior) {
            // Copied before the erase destroys the entry. The behaviour is not deleted, so it now
            // belongs to the caller.
            const PoundedBehavior::Pair pair = it->getPair();
            m_behaviors.erase(it);
            return pair;
        }
    }
    return PoundedBehavior::Pair(-1.0f, nullptr);
}

PoundedBehavior::Pair Mind::removeBehaviorByName(const std::string& _type)
{
    for (const PoundedBehavior& entry : m_behaviors)
        if (entry.getBehavior() && entry.getBehavior()->getBehaviorType() == _type)
            return removeBehavior(entry.getBehavior());
    return PoundedBehavior::Pair(-1.0f, nullptr);
}

void Mind::clearBehaviors()
{
    deleteBehaviors(m_behaviors);
}

void Mind::applyScriptedBehaviors()
{
    deleteBehaviors(m_behaviors);
    // The temporary vector is moved in whole, so its entries are not cloned again. The scripted
    // originals stay and can be applied any number of times.
    m_behaviors = cloneEntries(m_scripted);
}

void Mind::steer(Sprite* _sprite, velkp::Vector2<float>& _vector)
{
    // Summed in plain floats: the vectors' cached lengths are not needed.
    float sumX = 0.0f;
    float sumY = 0.0f;
    // The sum is neither normalised nor divided by the total weight: results (1, 0) at 0.5 and (0,
    // 1) at 0.25 give (0.5, 0.25). An empty list gives (0, 0).
    for (const PoundedBehavior& entry : m_behaviors) {
        const float weight = entry.getWeight();
        Behavior* behavior = entry.getBehavior();
        // A behaviour with a weight this near zero is not called at all, so state it updates in
        // steer() stands still.
        if ((weight > -0.0001f && weight < 0.0001f) || !behavior)
            continue;
        // Each behaviour starts from the incoming vector and does not see the result of the one
        // before.
        velkp::Vector2<float> vector = _vector;
        behavior->steer(_sprite, vector);
        sumX += vector.getX() * weight;
        sumY += vector.getY() * weight;
    }
    // Set by component: a whole copy of a vector just written stalls.
    _vector.setX(sumX);
    _vector.setY(sumY);
    m_steering = Steering(velkp::Vector2<float>(sumX, sumY));
}

std::ostream& Mind::write(std::ostream& _out) const
{
    _out << "Mind\n{\n";
    // Behaviours added by code are not saved unless they came in as scripted ones.
    for (const PoundedBehavior& entry : m_scripted)
        entry.write(_out);
    return _out << "}\n";
}

std::istream& Mind::read(std::istream& _in)
{
    if (!ScriptManager::getInstance()->readObjectBody(_in, this))
        tools::reportUnexpectedEnd("Mind");
    return _in;
}

void Mind::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (PoundedBehavior* pair = dynamic_cast<PoundedBehavior*>(_child)) {
        // Only the wrapper is deleted next; its destructor leaves the behaviour alone, which by
        // then belongs to m_scripted.
        addScriptedBehavior(pair->getWeight(), pair->getBehavior());
        delete pair;
        return;
    }
    tools::Scriptable::addChild(_name, _child);
}

} // namespace velko
