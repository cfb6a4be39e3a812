#ifndef VELKO_AI_FINITESTATEMACHINE_H
#define VELKO_AI_FINITESTATEMACHINE_H

#include <cstdint>
#include <map>

namespace velko {

// A base for objects whose logic runs in numbered states, several at once:
// each active state enters, runs and leaves through onState, and the
// machine counts the seconds spent in it. The derived class calls update
// once per frame. Not deleted through this base.
class FiniteStateMachine {
public:
    typedef std::uint8_t State;
    typedef std::uint8_t StatePhase;
    typedef std::map<State, StatePhase> PhaseMap;

    enum : StatePhase { Leaving = 0, Running = 1, Entering = 2, Inactive = 3 };
    // As the pending state: none. Never a state.
    static constexpr State NoState = 255;

    FiniteStateMachine();
    // A copy starts empty: nothing of the source is taken.
    FiniteStateMachine(const FiniteStateMachine& _other);
    FiniteStateMachine& operator=(const FiniteStateMachine& _other) = delete;

    // Takes a pending state (every active state leaves first), then walks
    // the states in ascending order with the frame time: leaving states go,
    // entering ones start running, running ones get onState. The walk goes
    // on at the next active state above the one just called, so onState may
    // add, remove or clear states.
    virtual void update();
    virtual void onState(StatePhase _phase, State _state) = 0;

    // Taken by the next update.
    void setNextState(State _state) { m_pending = _state; }
    State getNextState() const { return m_pending; }
    // An active state stays as it is.
    void enterState(State _state);
    // An active state gets its leaving call and stays; another one enters.
    void addState(State _state);
    void leaveState(State _state);
    void leaveAllStates();
    // No callbacks.
    void clearStates();
    void removeState(State _state);
    // Erases the state at _position; the position after it.
    PhaseMap::iterator eraseStateAt(PhaseMap::iterator _position);

    bool isStateActive(State _state) const { return m_phases.count(_state) != 0; }
    // Inactive for a state that is not active.
    StatePhase getStatePhase(State _state) const;
    // 0 without an entry.
    float getStateTime(State _state) const;
    const PhaseMap& getStates() const { return m_phases; }

protected:
    ~FiniteStateMachine() = default;

private:
    State m_pending;
    std::map<State, float> m_times;
    PhaseMap m_phases;
};

} // namespace velko

#endif
