#include <cstdio>

int main()
{
    std::printf("Z-Mara\n");
    return 0;
}
