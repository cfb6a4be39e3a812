#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"

void shipSelectInit() {}
void shipSelectUpdate() {}
void shipSelectExit() {}
void shipSelectStartHorizontal()
{
    changeState(StateHorizontal, stateHandlers(StateHorizontal).init);
}
void shipSelectStartZc()
{
    changeState(StateZc, stateHandlers(StateZc).init);
}
