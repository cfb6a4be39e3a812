// Preloaded into a game run: the audio library's device opens the first time
// it is asked for and never again, as a device taken by another program
// just after a first look.
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<int> g_opens{0};
}

extern "C" void* alcOpenDevice(const char* _name)
{
    using Open = void* (*)(const char*);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "alcOpenDevice"));
    if (g_opens++ > 0 || open == nullptr)
        return nullptr;
    return open(_name);
}
