#ifndef VELKO_AI_ACTIONENTITYCHANGESTATE_H
#define VELKO_AI_ACTIONENTITYCHANGESTATE_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"

namespace velko {

class FiniteStateMachine;

// Hands a state to an entity that is also a finite-state machine, and may
// wait until the machine no longer holds that state. The entity is not
// owned.
class ActionEntityChangeState : public EntityAction, public tools::Scriptable {
public:
    ActionEntityChangeState();
    ActionEntityChangeState(const ActionEntityChangeState& _other) = default;
    ~ActionEntityChangeState() override;

    ActionEntityChangeState* clone() const override { return new ActionEntityChangeState(*this); }
    // Writes no key.
    std::ostream& write(std::ostream& _out) const override;
    // "entityName", "state", "isDoneWhenLeaveState" (on only for "1").
    std::istream& read(std::istream& _in) override;

    // The machine takes the state (its low eight bits) in its next update.
    void begin() override;
    // Done at once, or, when waiting, once the state is not active;
    // without an entity, or with one that is no machine, done at once.
    void update(float _dt) override;

    void setState(int _state) { m_state = _state; }
    int getState() const { return m_state; }
    void setDoneWhenLeaveState(bool _wait) { m_doneWhenLeaveState = _wait; }
    bool isDoneWhenLeaveState() const { return m_doneWhenLeaveState; }

private:
    FiniteStateMachine* machine() const;

    int m_state;
    bool m_doneWhenLeaveState;
};

} // namespace velko

#endif
