#include "horizontal/levelscreens.h"

#include <cstdio>
#include <string>

namespace {
int g_saveCount = 0;
}

int levelEditorGetSaveCount()
{
    return g_saveCount;
}

void levelEditorSetSaveCount(int _count)
{
    g_saveCount = _count;
}

void levelScreensDeleteAll()
{
    for (int n = 0; n < g_saveCount; ++n)
        std::remove(("../data/save/modeStory_" + std::to_string(n)).c_str());
    std::remove("../data/save/Nombre_de_save");
}
