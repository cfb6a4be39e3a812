#include "frontend/statehandlers.h"

void lobbyInit() {}
void lobbyUpdate() {}
void lobbyExit() {}
