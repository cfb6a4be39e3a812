#include <cstdio>

#include "velko/core/displaythreads.h"

int main()
{
    velko::initDisplayThreads();
    std::printf("Z-Mara\n");
    return 0;
}
