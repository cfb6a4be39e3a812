/*
 * Asks an entity that has states to go to a given one, and can hold the action until that state is
 * left. begin makes the request and update decides when to finish. Both reach the states through
 * machine(), and when that gives null update finishes at once.
 */
#include "velko/ai/actionentitychangestate.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/ai/finitestatemachine.h"
#include "velko/environment/entity.h"

namespace velko {

namespace {
const char* const kActionEntityChangeStateName = "ActionEntityChangeState";
} // namespace

ActionEntityChangeState::ActionEntityChangeState() : m_state(0), m_doneWhenLeaveState(false) {}

ActionEntityChangeState::~ActionEntityChangeState() = default;

std::ostream& ActionEntityChangeState::write(std::ostream& _out) const
{
    return _out << kActionEntityChangeStateName << "\n{\n}\n";
}

std::istream& ActionEntityChangeState::read(std::istream& _in)
{
    readActionBlock(_in, kActionEntityChangeStateName, [&](const std::string& _key) {
        if (readEntityName(_in, _key))
            return;
        if (_key == "state") {
            readActionNumber(_in, m_state);
        } else if (_key == "isDoneWhenLeaveState") {
            m_doneWhenLeaveState = readActionFlag(_in);
        }
    });
    return _in;
}

// Works when the entity's actual class also derives from FiniteStateMachine. Any other entity, or
// none, gives null.
FiniteStateMachine* ActionEntityChangeState::machine() const
{
    return dynamic_cast<FiniteStateMachine*>(getEntity());
}

void ActionEntityChangeState::begin()
{
    EntityAction::begin();
    if (!checkEntity(kActionEntityChangeStateName))
        return;
    // Only the low eight bits count: 258 asks for state 2, and -1 for 255. update has to use the
    // same mask, or it would wait on a different state.
    if (FiniteStateMachine* states = machine())
        states->setNextState(static_cast<FiniteStateMachine::State>(m_state & 0xFF));
    else if (m_doneWhenLeaveState)
        tools::logWarning("%s : entity \"%s\" has no states to wait on\n", kActionEntityChangeStateName,
                          getEntityName().c_str());
}

void ActionEntityChangeState::update(float)
{
    const FiniteStateMachine* states = machine();
    if (!m_doneWhenLeaveState || !states ||
        !states->isStateActive(static_cast<FiniteStateMachine::State>(m_state & 0xFF)))
        setDone(true);
}

} // namespace velko
