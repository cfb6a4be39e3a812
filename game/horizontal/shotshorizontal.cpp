#include "horizontal/shotshorizontal.h"

void shotsHorizontalLoad() {}
void shotsHorizontalUpdate() {}
void shotsHorizontalDraw() {}
void shotsHorizontalFree() {}
