#include "horizontal/hudhorizontal.h"

void hudHorizontalLoad() {}
void hudHorizontalUnload() {}
void hudScoreInit() {}
void hudScoreUpdate() {}
void hudScoreDraw() {}
void hudScoreFree() {}
