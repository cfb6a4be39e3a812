#ifndef GAME_FRONTEND_STATEMACHINE_H
#define GAME_FRONTEND_STATEMACHINE_H

#include <cstdint>

typedef void (*StateHandler)();

enum GameStateIndex {
    StateIntro = 0,
    StateMainMenu = 1,
    StateLobby = 2,
    StateOptions = 3,
    StateEmpty = 4,
    StateShipSelect = 5,
    StateVertical = 6,
    StateHorizontal = 7,
    StateZc = 8,
    StateZcMenu = 9,
    StateCredits = 10,
    StateEnding = 11,
    StateCount = 12
};

struct StateHandlers {
    StateHandler init;
    StateHandler update;
    StateHandler exit;
};

// Stores the new index at once; a given init runs at once, inside the call.
void changeState(int _index, StateHandler _init);
int getState();

std::uint8_t getGameRunning();
void setGameRunning(std::uint8_t _running);

// The handlers of one state, from the table.
StateHandlers stateHandlers(int _index);
// Test seam: replaces the handlers of one state; stateTableReset restores the
// built-in table, the state index 0 and the running flag 1.
void stateTableSet(int _index, StateHandlers _handlers);
void stateTableReset();

// Runs at the end of a state's drawing step: completes a change of state
// (the old state's exit, then a deferred init from its successors).
void stateEndOfFrame(int _oldState);

// The levels' level-finished flags, read and cleared by stateEndOfFrame.
std::uint8_t& verticalLevelDoneFlag();
std::uint8_t& horizontalLevelDoneFlag();

// The three hooks of the engine's game object.
bool gameInitHook();
bool gameUpdateHook();
bool gameExitHook();

void emptyInit();
void emptyUpdate();
void emptyExit();

#endif
