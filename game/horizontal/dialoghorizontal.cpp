#include "horizontal/dialoghorizontal.h"

void dialogHorizontalLoad() {}
void dialogHorizontalUpdate() {}
void dialogHorizontalFree() {}
