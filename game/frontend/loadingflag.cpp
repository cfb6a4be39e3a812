#include "frontend/loading.h"

#include <atomic>

namespace {

std::atomic<int> g_loadingFlag{0};

} // namespace

void loadingSetDone()
{
    g_loadingFlag.store(0);
}

void loadingSetFlag(int _value)
{
    g_loadingFlag.store(_value);
}

int loadingGetFlag()
{
    return g_loadingFlag.load();
}
