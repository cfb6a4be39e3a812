#include "horizontal/shakes.h"

void shakeUpdateAll() {}
