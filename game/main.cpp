#include "frontend/gamemain.h"

#include "velko/core/displaythreads.h"

int main()
{
    // Before any window: the loading screen and the resource worker draw from
    // their own threads.
    velko::initDisplayThreads();
    return gameMain();
}
