#include "horizontal/effects.h"

void fxDrawAll() {}
