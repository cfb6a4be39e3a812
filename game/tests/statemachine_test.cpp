/*
 * Runs the state machine on recording handlers in place of the real screens. Each recorder appends
 * its name and state number to g_log, and the update recorder asks for the state in g_nextState,
 * so one call of the update hook gives the order of update, init and exit as a list of strings.
 * The table, the current state, the flags and the log outlive a test, so the fixture sets them up
 * anew each time. Other cases cover the progress file, the quit hook and the built-in table.
 */
#include "frontend/loading.h"
#include "frontend/rumblelinux.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "filetestdir.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The handlers take no arguments, so their log and their orders have to be globals.
std::vector<std::string> g_log;
// What the running update handler does before its drawing step ends.
int g_nextState = -1;
// True hands the new state's init to changeState; false passes null and leaves it to the
// end-of-frame check whether an init runs.
bool g_passInit = false;

// The state number is a template argument so that each state gets a function of its own to put in
// the table.
template <int N>
void recordInit()
{
    g_log.push_back("init" + std::to_string(N));
}

template <int N>
void recordExit()
{
    g_log.push_back("exit" + std::to_string(N));
}

// An update handler as the screens write it: input and logic may change the
// state, the drawing step ends with the end-of-frame check.
template <int N>
void recordUpdate()
{
    g_log.push_back("update" + std::to_string(N));
    // State 0 is a real target, so -1 stands for no change. The request is cleared before it is
    // carried out and thus acts in one update only.
    if (g_nextState >= 0) {
        const int next = g_nextState;
        g_nextState = -1;
        changeState(next, g_passInit ? stateHandlers(next).init : nullptr);
    }
    // Gets the number of the state whose update ran; after a change above, the current state is
    // already another.
    stateEndOfFrame(N);
}

// Makes one table entry for each number in the sequence, 0 to StateCount - 1.
template <int... Ns>
void installRecorders(std::integer_sequence<int, Ns...>)
{
    (stateTableSet(Ns, StateHandlers{recordInit<Ns>, recordUpdate<Ns>, recordExit<Ns>}), ...);
}

class StateMachineTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        // The reset comes before the recorders, as it would put the built-in handlers back over
        // them.
        stateTableReset();
        installRecorders(std::make_integer_sequence<int, StateCount>());
        // As in the game's table, the third level's ship menu has no exit.
        stateTableSet(StateZcMenu, StateHandlers{recordInit<9>, recordUpdate<9>, nullptr});
        g_log.clear();
        g_nextState = -1;
        g_passInit = false;
    }
    void TearDown() override
    {
        // Also clears what a test leaves behind, such as a level-done flag still at 1 or a stopped
        // game.
        stateTableReset();
        loadingSetFlag(0);
        FileTestDir::TearDown();
    }

    // Plays one frame from _from with a change to _to asked for during the update, and returns its
    // log. The log is cleared after the first change, so it holds this frame alone.
    std::vector<std::string> frame(int _from, int _to, bool _passInit)
    {
        changeState(_from, nullptr);
        g_log.clear();
        g_nextState = _to;
        g_passInit = _passInit;
        EXPECT_TRUE(gameUpdateHook());
        return g_log;
    }
};

typedef std::vector<std::string> Log;

TEST_F(StateMachineTest, ChangesCompleteWithinTheFrame)
{
    struct Case {
        int from;
        int to;
        bool passInit;
        Log expected;
    };
    // For 1 to 2 without init, update1 is logged first, then the end-of-frame check adds exit1 and
    // init2. Whether an init follows depends on the pair: 6 to 1 runs init1, while 5 to 1 and 7 to
    // 1 do not. State 8 logs no exit although it has a recorder for one; state 9 has none to call.
    const Case cases[] = {
        // An init given runs at once, before the old state's exit.
        {0, 1, true, {"update0", "init1", "exit0"}},
        {1, 10, true, {"update1", "init10", "exit1"}},
        {5, 6, true, {"update5", "init6", "exit5"}},
        // The credits free their picture when they leave.
        {10, 1, true, {"update10", "init1", "exit10"}},
        {8, 1, true, {"update8", "init1"}},
        {9, 8, true, {"update9", "init8"}},
        {7, 1, true, {"update7", "init1", "exit7"}},
        // Without one, the old exit and then the successor's init.
        {1, 2, false, {"update1", "exit1", "init2"}},
        {1, 7, false, {"update1", "exit1", "init7"}},
        {1, 0, false, {"update1", "exit1", "init0"}},
        {1, 10, false, {"update1", "exit1"}},
        {2, 1, false, {"update2", "exit2", "init1"}},
        {2, 5, false, {"update2", "exit2", "init5"}},
        {2, 6, false, {"update2", "exit2"}},
        {5, 2, false, {"update5", "exit5", "init2"}},
        {5, 1, false, {"update5", "exit5"}},
        {6, 1, false, {"update6", "exit6", "init1"}},
        {7, 1, false, {"update7", "exit7"}},
        // No change: nothing but the update.
        {1, 1, false, {"update1"}},
        {6, 6, false, {"update6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + (c.passInit ? " with init" : ""));
        EXPECT_EQ(frame(c.from, c.to, c.passInit), c.expected);
        EXPECT_EQ(getState(), c.to);
    }
}

TEST_F(StateMachineTest, LobbyResetsTheLoadingFlagEveryFrame)
{
    // The recorders never touch the flag, so the clearing comes from the state machine itself.
    for (int to : {2, 5}) {
        loadingSetFlag(1);
        frame(StateLobby, to, false);
        EXPECT_EQ(loadingGetFlag(), 0) << to;
    }
    // Ship select keeps the flag, so the clearing is not done for every state.
    loadingSetFlag(1);
    frame(StateShipSelect, StateShipSelect, false);
    EXPECT_EQ(loadingGetFlag(), 1);
}

TEST_F(StateMachineTest, FinishedVerticalLevelWritesProgressThenGoesOn)
{
    changeState(StateVertical, nullptr);
    // No handler asks for a change here; the flag alone moves the game from 6 to 7.
    verticalLevelDoneFlag() = 1;
    g_log.clear();
    EXPECT_TRUE(gameUpdateHook());
    EXPECT_EQ(g_log, (Log{"update6", "exit6", "init7"}));
    EXPECT_EQ(getState(), StateHorizontal);
    EXPECT_EQ(verticalLevelDoneFlag(), 0);
    // The length is given because the string would otherwise end at the first zero byte. The four
    // bytes are 6 with its lowest byte first, the number of the level just finished.
    EXPECT_EQ(readBytes("data/save/savegame.bla"), std::string("\x06\0\0\0", 4));
}

TEST_F(StateMachineTest, FinishedHorizontalLevelWritesProgressThenGoesOn)
{
    changeState(StateHorizontal, nullptr);
    horizontalLevelDoneFlag() = 1;
    g_log.clear();
    EXPECT_TRUE(gameUpdateHook());
    EXPECT_EQ(g_log, (Log{"update7", "exit7", "init8"}));
    EXPECT_EQ(getState(), StateZc);
    EXPECT_EQ(horizontalLevelDoneFlag(), 0);
    EXPECT_EQ(readBytes("data/save/savegame.bla"), std::string("\x07\0\0\0", 4));

    // Leaving the state first wins over the flag, which stays for later.
    changeState(StateHorizontal, nullptr);
    horizontalLevelDoneFlag() = 1;
    EXPECT_EQ(frame(StateHorizontal, StateMainMenu, false), (Log{"update7", "exit7"}));
    EXPECT_EQ(horizontalLevelDoneFlag(), 1);
}

TEST_F(StateMachineTest, HooksRunTheCurrentState)
{
    changeState(StateMainMenu, nullptr);
    g_log.clear();
    EXPECT_TRUE(gameUpdateHook());
    // A stopped game still runs the update and only the hook's result turns false, hence two
    // entries in the log.
    setGameRunning(0);
    EXPECT_FALSE(gameUpdateHook());
    EXPECT_EQ(g_log, (Log{"update1", "update1"}));

    // At quit, the current state's exit when it has one.
    struct Case {
        int state;
        Log expected;
    };
    const Case cases[] = {
        {StateMainMenu, {"exit1"}},
        {StateCredits, {"exit10"}},
        {StateZcMenu, {}},
    };
    for (const Case& c : cases) {
        changeState(c.state, nullptr);
        g_log.clear();
        EXPECT_TRUE(gameExitHook());
        EXPECT_EQ(g_log, c.expected) << c.state;
    }
}

TEST_F(StateMachineTest, ExitHookClosesThePadsDevices)
{
    // /dev/null gives a real descriptor to open and close without a pad attached.
    rumbleLinuxSetOpener([](int) { return ::open("/dev/null", O_RDWR | O_CLOEXEC); });
    rumbleLinuxPadChanged(0, true);
    // Without this check, the closed state expected below could also mean that the device never
    // opened.
    ASSERT_TRUE(rumbleLinuxIsOpen(0));
    changeState(StateMainMenu, nullptr);
    EXPECT_TRUE(gameExitHook());
    EXPECT_FALSE(rumbleLinuxIsOpen(0));
    rumbleLinuxSetOpener(RumbleDeviceOpener());
}

TEST_F(StateMachineTest, EmptyStateDoesNothingAndResetRestoresTheStart)
{
    // The fixture has put recorders in the table, so the built-in handlers must come back before
    // they are copied for the comparison below.
    stateTableReset();
    std::vector<StateHandlers> builtIn;
    for (int state = 0; state < StateCount; ++state)
        builtIn.push_back(stateHandlers(state));

    changeState(StateEmpty, nullptr);
    // Set to 1 so that an end-of-frame clearing, as in the lobby, would show.
    loadingSetFlag(1);
    EXPECT_TRUE(gameUpdateHook());
    EXPECT_EQ(getState(), StateEmpty);
    EXPECT_EQ(getGameRunning(), 1);
    EXPECT_EQ(loadingGetFlag(), 1);

    installRecorders(std::make_integer_sequence<int, StateCount>());
    // State, running flag and both level flags are moved off their start values, so that each
    // check after the reset proves something.
    changeState(StateHorizontal, nullptr);
    setGameRunning(0);
    verticalLevelDoneFlag() = 1;
    horizontalLevelDoneFlag() = 1;
    stateTableReset();
    for (int state = 0; state < StateCount; ++state) {
        EXPECT_EQ(stateHandlers(state).init, builtIn[state].init) << state;
        EXPECT_EQ(stateHandlers(state).update, builtIn[state].update) << state;
        EXPECT_EQ(stateHandlers(state).exit, builtIn[state].exit) << state;
    }
    EXPECT_EQ(getState(), StateIntro);
    EXPECT_EQ(getGameRunning(), 1);
    EXPECT_EQ(verticalLevelDoneFlag(), 0);
    EXPECT_EQ(horizontalLevelDoneFlag(), 0);
}

} // namespace
