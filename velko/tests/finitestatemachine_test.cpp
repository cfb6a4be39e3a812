/*
 * Tests a finite state machine that can hold several active states at once, each with its own
 * phase and elapsed time. A recording subclass logs each callback as a phase and state pair, and
 * can run a hook inside the callback to change the machine in the middle of an update. The fixture
 * fixes the frame time first, because the updates add it to the state times. Table rows bring the
 * listed states to their running phase, perform one action, then compare both the calls it made
 * and the phases left behind.
 */
#include <gtest/gtest.h>

#include "velko/ai/finitestatemachine.h"
#include "velko/core/sfmlmanager.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using Fsm = velko::FiniteStateMachine;
typedef std::pair<int, int> Call; // (phase, state)
typedef std::map<int, int> Phases; // state -> phase

// A power of two, so the sums of steps compared below are exact in floating point.
const float kStep = 0.25f;

// Records every callback; an optional hook runs inside it.
class RecordingMachine : public Fsm {
public:
    void onState(StatePhase _phase, State _state) override
    {
        // Logged before the hook runs, so calls that the hook triggers follow the call that caused
        // them.
        calls.emplace_back(_phase, _state);
        // Calling an empty std::function would throw, hence the test. A hook that changes states
        // can re-enter onState before it returns, which is why the hooks below check both phase
        // and state before acting.
        if (hook)
            hook(*this, _phase, _state);
    }
    Phases phases() const
    {
        Phases out;
        for (const auto& [state, phase] : getStates())
            out[state] = phase;
        return out;
    }
    // The calls made by _action alone.
    std::vector<Call> record(const std::function<void(RecordingMachine&)>& _action)
    {
        // Drops the entry calls logged by makeRunning, which would otherwise show up in the
        // expected list.
        calls.clear();
        _action(*this);
        return calls;
    }

    std::vector<Call> calls;
    std::function<void(RecordingMachine&, StatePhase, State)> hook;
};

// A fixed frame time for the machine's update.
class FiniteStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(kStep);
        // The frame time is read only after a tick with the fixed step. If the assertion fails,
        // GoogleTest skips the test body but still runs TearDown.
        manager->tick();
        ASSERT_FLOAT_EQ(manager->getFrameTime(), kStep);
    }
    void TearDown() override { velko::SFMLManager::destroyInstance(); }
};

// Runs the states in _running to their running phase.
void makeRunning(RecordingMachine& _machine, const std::vector<int>& _running)
{
    for (int state : _running)
        _machine.enterState(static_cast<Fsm::State>(state));
    // Entering leaves a state in phase 2; this update moves it on to phase 1 without a further
    // call.
    _machine.update();
}

TEST_F(FiniteStateMachineTest, CallbacksPhasesAndTimes)
{
    struct Case {
        const char* what;
        std::vector<int> running;
        std::function<void(RecordingMachine&)> action;
        std::vector<Call> calls;
        Phases after;
    };
    // The two expected lists use opposite orders: calls are {phase, state}, while phases are
    // {state, phase}. In the first row {2, 3} is state 3 being entered, and {3, 1} is state 3
    // running afterwards.
    const Case cases[] = {
        {"a pending state enters in the next update", {}, [](RecordingMachine& m) {
             m.setNextState(3);
             m.update();
         },
         {{2, 3}}, {{3, 1}}},
        {"a running state is called every update", {3}, [](RecordingMachine& m) { m.update(); }, {{1, 3}}, {{3, 1}}},
        {"a pending state makes every active state leave first", {1, 4}, [](RecordingMachine& m) {
             m.setNextState(2);
             // This one update calls leaving for 1 and 4, enters 2 and already moves it to phase
             // 1, with no running call for it yet.
             m.update();
         },
         {{0, 1}, {0, 4}, {2, 2}}, {{2, 1}}},
        {"leaving calls at once and keeps the state", {5}, [](RecordingMachine& m) { m.leaveState(5); }, {{0, 5}},
         {{5, 0}}},
        {"a left state goes in the next update without a call", {5}, [](RecordingMachine& m) {
             m.leaveState(5);
             // Forgets the leaving call {0, 5}, so the empty expected list speaks for the update
             // alone.
             m.calls.clear();
             m.update();
         },
         {}, {}},
        {"entering an active state changes nothing", {5}, [](RecordingMachine& m) { m.enterState(5); }, {}, {{5, 1}}},
        {"adding an active state only calls its leaving", {5}, [](RecordingMachine& m) { m.addState(5); }, {{0, 5}},
         {{5, 1}}},
        {"adding a new state enters it", {5}, [](RecordingMachine& m) { m.addState(6); }, {{2, 6}}, {{5, 1}, {6, 2}}},
        {"an entering state starts running silently", {}, [](RecordingMachine& m) {
             m.enterState(7);
             m.calls.clear();
             m.update();
         },
         {}, {{7, 1}}},
        {"states run in ascending order", {9, 2, 5}, [](RecordingMachine& m) { m.update(); },
         {{1, 2}, {1, 5}, {1, 9}}, {{2, 1}, {5, 1}, {9, 1}}},
        {"every state leaves in ascending order", {9, 2}, [](RecordingMachine& m) { m.leaveAllStates(); },
         {{0, 2}, {0, 9}}, {{2, 0}, {9, 0}}},
        {"clearing and removing make no call", {1, 2, 3}, [](RecordingMachine& m) {
             m.removeState(2);
             m.clearStates();
         },
         {}, {}},
        {"leaving a state that is not active makes no call", {1}, [](RecordingMachine& m) { m.leaveState(4); }, {},
         {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMachine machine;
        makeRunning(machine, c.running);
        // The action runs here, so the phases must be read after this line.
        EXPECT_EQ(machine.record(c.action), c.calls);
        EXPECT_EQ(machine.phases(), c.after);
    }
}

TEST_F(FiniteStateMachineTest, TimesCountFromTheEntryAndGoWithTheState)
{
    RecordingMachine machine;
    machine.setNextState(3);
    machine.update();
    // The update that enters a pending state also counts its first step: 0.25 now, 0.5 after the
    // next update.
    EXPECT_FLOAT_EQ(machine.getStateTime(3), kStep);
    machine.update();
    EXPECT_FLOAT_EQ(machine.getStateTime(3), 2 * kStep);
    EXPECT_EQ(machine.getNextState(), Fsm::NoState);

    // Another pending state clears the maps: the old state's time is gone.
    machine.setNextState(4);
    machine.update();
    // A state that is no longer active reads as zero time.
    EXPECT_FLOAT_EQ(machine.getStateTime(3), 0.0f);
    EXPECT_FLOAT_EQ(machine.getStateTime(4), kStep);
    EXPECT_EQ(machine.getStatePhase(3), Fsm::Inactive);
    EXPECT_EQ(machine.getStatePhase(4), Fsm::Running);

    // A leaving state keeps its time until the update removes it.
    machine.leaveState(4);
    EXPECT_FLOAT_EQ(machine.getStateTime(4), kStep);
    machine.update();
    EXPECT_FALSE(machine.isStateActive(4));
    EXPECT_FLOAT_EQ(machine.getStateTime(4), 0.0f);

    // Entering again starts from 0; a copy starts empty.
    machine.enterState(4);
    // Entered directly, the state has seen no update yet, unlike the pending states above that
    // already show one step.
    EXPECT_FLOAT_EQ(machine.getStateTime(4), 0.0f);
    // Gives the source both an active state, 4, and a pending one, 8, so that the copy has
    // something it could wrongly take over.
    machine.setNextState(8);
    RecordingMachine copy(machine);
    EXPECT_TRUE(copy.getStates().empty());
    EXPECT_EQ(copy.getNextState(), Fsm::NoState);
}

TEST_F(FiniteStateMachineTest, CallbacksMayChangeTheStatesDuringTheWalk)
{
    struct Case {
        const char* what;
        std::function<void(RecordingMachine&, Fsm::StatePhase, Fsm::State)> hook;
        std::vector<Call> calls;
        Phases after;
    };
    const Case cases[] = {
        {"removing the current and the next state", [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
             if (p == Fsm::Running && s == 2) {
                 m.removeState(2);
                 // Both the entry being visited and the one after it vanish, yet the walk must
                 // still reach 6 and 8.
                 m.removeState(4);
             }
         },
         {{1, 2}, {1, 6}, {1, 8}}, {{6, 1}, {8, 1}}},
        {"clearing every state ends the walk", [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
             if (p == Fsm::Running && s == 4)
                 m.clearStates();
         },
         {{1, 2}, {1, 4}}, {}},
        {"a state entered above is visited, one below is not",
         [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
             if (p == Fsm::Running && s == 4) {
                 // State 5 lies ahead of 4, so the same walk reaches it and turns its phase from 2
                 // to 1 silently. State 1 lies behind and stays in phase 2.
                 m.enterState(5);
                 m.enterState(1);
             }
         },
         {{1, 2}, {1, 4}, {2, 5}, {2, 1}, {1, 6}, {1, 8}}, {{1, 2}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}}},
        {"leaving the next state from a callback", [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
             if (p == Fsm::Running && s == 2)
                 m.leaveState(4);
         },
         {{1, 2}, {0, 4}, {1, 6}, {1, 8}}, {{2, 1}, {6, 1}, {8, 1}}},
        {"removing a state from its own leaving call", [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
             if (p == Fsm::Running && s == 2)
                 m.leaveState(6);
             if (p == Fsm::Leaving && s == 6)
                 m.removeState(6);
         },
         {{1, 2}, {0, 6}, {1, 4}, {1, 8}}, {{2, 1}, {4, 1}, {8, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMachine machine;
        makeRunning(machine, {2, 4, 6, 8});
        // Set only after makeRunning, so the hook sees just the calls of the recorded update.
        machine.hook = c.hook;
        EXPECT_EQ(machine.record([](RecordingMachine& m) { m.update(); }), c.calls);
        EXPECT_EQ(machine.phases(), c.after);
    }

    // A pending state whose leaving calls remove the other states.
    RecordingMachine machine;
    makeRunning(machine, {2, 4, 6});
    // Clearing during the first leaving call means 4 and 6 get none, but the pending state 9 must
    // survive and still be entered.
    machine.hook = [](RecordingMachine& m, Fsm::StatePhase p, Fsm::State s) {
        if (p == Fsm::Leaving && s == 2)
            m.clearStates();
    };
    machine.setNextState(9);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(machine.record([](RecordingMachine& m) { m.update(); }), (std::vector<Call>{{0, 2}, {2, 9}}));
    EXPECT_EQ(machine.phases(), (Phases{{9, 1}}));
}

} // namespace
