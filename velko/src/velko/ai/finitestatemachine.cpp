/*
 * Runs several active states side by side, each with a phase and an elapsed time, and reports to
 * the subclass through onState(). enterState() starts a state, update() moves it to Running, and a
 * state marked Leaving is erased by the next pass. A pending state replaces all the others at the
 * start of an update.
 */
#include "velko/ai/finitestatemachine.h"

#include "velko/core/sfmlmanager.h"

namespace velko {

FiniteStateMachine::FiniteStateMachine() : m_pending(NoState) {}

// The copy starts with no states and nothing pending, whatever the source was doing.
FiniteStateMachine::FiniteStateMachine(const FiniteStateMachine&) : m_pending(NoState) {}

void FiniteStateMachine::update()
{
    const float dt = SFMLManager::getInstance()->getFrameTime();
    if (m_pending != NoState) {
        // m_pending is read after the leaving callbacks, so a request made by one of them wins. It
        // is reset before enterState(), so a request made while entering is kept for the next
        // update.
        leaveAllStates();
        clearStates();
        const State next = m_pending;
        m_pending = NoState;
        enterState(next);
    }
    // The cursor is a state number, looked up again after every callback.
    PhaseMap::iterator cursor = m_phases.begin();
    while (cursor != m_phases.end()) {
        const State state = cursor->first;
        m_times[state] += dt;
        // The Leaving callback was already sent when the phase was set, so only the erasing is
        // left.
        if (cursor->second == Leaving) {
            cursor = eraseStateAt(cursor);
            continue;
        }
        // Entering was reported by enterState(), so this pass only changes the phase. With frames
        // of 0.02 s, the first Running callback sees a state time of 0.04.
        if (cursor->second == Entering)
            cursor->second = Running;
        else
            onState(cursor->second, state);
        // A callback in state 3 that enters state 5 has it visited in this pass; state 2 waits for
        // the next update.
        cursor = m_phases.upper_bound(state);
    }
}

void FiniteStateMachine::enterState(State _state)
{
    if (isStateActive(_state))
        return;
    m_times[_state] = 0.0f;
    m_phases[_state] = Entering;
    onState(Entering, _state);
}

void FiniteStateMachine::addState(State _state)
{
    if (isStateActive(_state))
        onState(Leaving, _state);
    else
        enterState(_state);
}

void FiniteStateMachine::leaveState(State _state)
{
    if (!isStateActive(_state))
        return;
    onState(Leaving, _state);
    // The callback may have removed it.
    PhaseMap::iterator it = m_phases.find(_state);
    if (it != m_phases.end())
        it->second = Leaving;
}

void FiniteStateMachine::leaveAllStates()
{
    // By number, so that states removed or added by a callback are safe.
    PhaseMap::iterator it = m_phases.begin();
    while (it != m_phases.end()) {
        const State state = it->first;
        onState(Leaving, state);
        PhaseMap::iterator left = m_phases.find(state);
        if (left != m_phases.end())
            left->second = Leaving;
        it = m_phases.upper_bound(state);
    }
}

void FiniteStateMachine::clearStates()
{
    m_phases.clear();
    m_times.clear();
}

void FiniteStateMachine::removeState(State _state)
{
    m_phases.erase(_state);
    m_times.erase(_state);
}

FiniteStateMachine::PhaseMap::iterator FiniteStateMachine::eraseStateAt(PhaseMap::iterator _position)
{
    m_times.erase(_position->first);
    return m_phases.erase(_position);
}

FiniteStateMachine::StatePhase FiniteStateMachine::getStatePhase(State _state) const
{
    PhaseMap::const_iterator it = m_phases.find(_state);
    return it == m_phases.end() ? static_cast<StatePhase>(Inactive) : it->second;
}

float FiniteStateMachine::getStateTime(State _state) const
{
    std::map<State, float>::const_iterator it = m_times.find(_state);
    return it == m_times.end() ? 0.0f : it->second;
}

} // namespace velko
