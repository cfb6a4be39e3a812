#include "velko/core/sounddevice.h"

#include "utils/loghook.h"

#include <dlfcn.h>

namespace velko {

namespace {

// The audio library's device calls and the sound system library's error
// hook, looked up in the process (the media library loads both); missing
// ones are left out.
using OpenDevice = void* (*)(const char*);
using CloseDevice = char (*)(void*);
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void quietHandler(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
Function lookUp(const char* _name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, _name));
}

bool probe()
{
    const auto open = lookUp<OpenDevice>("alcOpenDevice");
    const auto close = lookUp<CloseDevice>("alcCloseDevice");
    if (open == nullptr || close == nullptr)
        return false;
    // Each sound card the library tries and does not find would print its
    // own lines; the answer below is the one line.
    const auto setHandler = lookUp<SetErrorHandler>("snd_lib_error_set_handler");
    if (setHandler != nullptr)
        setHandler(quietHandler);
    void* device = open(nullptr);
    if (device != nullptr)
        close(device);
    if (setHandler != nullptr)
        setHandler(nullptr);
    return device != nullptr;
}

} // namespace

bool SoundDevice::available()
{
    static const bool opened = [] {
        const bool found = probe();
        if (!found)
            tools::logError("%s\n", kNoDeviceLine);
        return found;
    }();
    return opened;
}

} // namespace velko
