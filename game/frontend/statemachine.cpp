/*
 * Keeps the index of the current game state and a table of handlers for each state. A change
 * happens in two parts: changeState stores the new index during the frame, and stateEndOfFrame
 * later compares it with the state that was running, runs that state's exit and, for some
 * successors, their init. The level-finished flags, set from outside by reference, drive the
 * hand-offs from one level to the next.
 */
#include "frontend/statemachine.h"

#include "frontend/loading.h"
#include "frontend/progressfile.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"

#include <array>

namespace {

// Rows are indexed by GameStateIndex, so their order must match the enum: row 5 is
// StateShipSelect. Row 9 has no exit, which run() tolerates.
const std::array<StateHandlers, StateCount> kBuiltInTable = {{
    {introInit, introUpdate, introExit},
    {mainMenuInit, mainMenuUpdate, mainMenuExit},
    {lobbyInit, lobbyUpdate, lobbyExit},
    {optionsInit, optionsUpdate, optionsExit},
    {emptyInit, emptyUpdate, emptyExit},
    {shipSelectInit, shipSelectUpdate, shipSelectExit},
    {verticalInit, verticalUpdate, verticalExit},
    {horizontalInit, horizontalUpdate, horizontalExit},
    {zcInit, zcUpdate, zcExit},
    {zcShipMenuInit, zcShipMenuUpdate, nullptr},
    {creditsInit, creditsUpdate, creditsExit},
    {endingInit, endingUpdate, endingExit},
}};

// The table in use: the built-in one unless a test replaced a state.
std::array<StateHandlers, StateCount> g_table = kBuiltInTable;

std::int32_t g_currentState = StateIntro;
std::uint8_t g_gameRunning = 1;
std::uint8_t g_verticalLevelDone = 0;
std::uint8_t g_horizontalLevelDone = 0;

bool validIndex(int _index)
{
    return _index >= 0 && _index < StateCount;
}

void run(StateHandler _handler)
{
    if (_handler)
        _handler();
}

void runInit(int _index)
{
    run(g_table[_index].init);
}

void runExit(int _index)
{
    run(g_table[_index].exit);
}

} // namespace

// The index is stored first, so an init that calls getState already sees the new state. The old
// state's exit is not run here, and the index is not checked.
void changeState(int _index, StateHandler _init)
{
    g_currentState = _index;
    if (_init)
        _init();
}

int getState()
{
    return g_currentState;
}

std::uint8_t getGameRunning()
{
    return g_gameRunning;
}

void setGameRunning(std::uint8_t _running)
{
    g_gameRunning = _running;
}

// Returns a copy; an index out of range, such as 12, gives three null handlers.
StateHandlers stateHandlers(int _index)
{
    return validIndex(_index) ? g_table[_index] : StateHandlers{nullptr, nullptr, nullptr};
}

void stateTableSet(int _index, StateHandlers _handlers)
{
    if (validIndex(_index))
        g_table[_index] = _handlers;
}

// Also clears both level-finished flags, so one left set cannot end a level after the reset.
void stateTableReset()
{
    g_table = kBuiltInTable;
    g_currentState = StateIntro;
    g_gameRunning = 1;
    g_verticalLevelDone = 0;
    g_horizontalLevelDone = 0;
}

std::uint8_t& verticalLevelDoneFlag()
{
    return g_verticalLevelDone;
}

std::uint8_t& horizontalLevelDoneFlag()
{
    return g_horizontalLevelDone;
}

void stateEndOfFrame(int _oldState)
{
    // Read once, so the choices below hold even if an exit handler changes the state.
    const int now = g_currentState;
    switch (_oldState) {
    case StateIntro:
        // No init here: introStep already passes mainMenuInit to changeState, and a second one
        // would run it twice.
        if (now != StateIntro)
            runExit(StateIntro);
        break;
    case StateMainMenu:
        if (now != StateMainMenu) {
            runExit(StateMainMenu);
            if (now == StateIntro) {
                stopMusicSlot(0);
                runInit(StateIntro);
            } else if (now == StateLobby || now == StateHorizontal) {
                // Only these two successors get their init here; for others the menu just runs its
                // exit.
                runInit(now);
            }
        }
        break;
    case StateLobby:
        if (now != StateLobby) {
            runExit(StateLobby);
            if (now == StateMainMenu || now == StateShipSelect)
                runInit(now);
        }
        // Outside the test above, so it also runs on frames where the lobby stays.
        loadingSetFlag(0);
        break;
    case StateShipSelect:
        if (now != StateShipSelect) {
            runExit(StateShipSelect);
            if (now == StateLobby)
                runInit(StateLobby);
        }
        break;
    case StateVertical:
        // Tested before the state change, so a finished level goes on to the horizontal one even
        // if the index has moved. The flag is cleared last, or the hand-off would repeat.
        if (g_verticalLevelDone) {
            progressWrite(false);
            runExit(StateVertical);
            shipSelectStartHorizontal();
            g_verticalLevelDone = 0;
        } else if (now != StateVertical) {
            runExit(StateVertical);
            if (now == StateMainMenu)
                runInit(StateMainMenu);
        }
        break;
    case StateHorizontal:
        // The other way round from the vertical level: leaving wins, and the flag counts only
        // while the state is unchanged.
        if (now != StateHorizontal) {
            runExit(StateHorizontal);
        } else if (g_horizontalLevelDone) {
            progressWrite(false);
            runExit(StateHorizontal);
            shipSelectStartZc();
            g_horizontalLevelDone = 0;
        }
        break;
    case StateCredits:
        if (now != StateCredits)
            runExit(StateCredits);
        break;
    // The remaining states get no exit here; the ending, for one, calls endingExit from its own
    // update.
    default:
        break;
    }
}

void emptyInit() {}
void emptyUpdate() {}
void emptyExit() {}
