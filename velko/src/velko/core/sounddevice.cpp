#include "velko/core/sounddevice.h"

#include "utils/loghook.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>

#include <dlfcn.h>
#include <stdlib.h>
#include <optional>

namespace velko {

namespace {

// The audio library's device calls and the sound system library's error
// hook, looked up in the process (the media library loads both); missing
// ones are left out.
using AlcOpenDevice = void* (*)(const char*);
using AlcCloseDevice = char (*)(void*);
using AlcGetCurrentContext = void* (*)();
using SoundCardErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetSoundCardErrorHandler = int (*)(SoundCardErrorHandler);

void quietSoundCardErrors(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
Function lookUpSoundSymbol(const char* _name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, _name));
}

// The media library opens its own device with its first audio object and
// closes it with its last, so a device that opened for a first look may
// not open for it, now or later. One of its objects, held from here until
// exit, makes it open its device now, once for the process; without a
// current context that open failed (its own complaints are not printed).
bool holdMediaDevice()
{
    static std::optional<sf::SoundBuffer> held;
    std::streambuf* const errors = sf::err().rdbuf(nullptr);
    held.emplace();
    const auto current = lookUpSoundSymbol<AlcGetCurrentContext>("alcGetCurrentContext");
    const bool opened = current == nullptr || current() != nullptr;
    if (!opened)
        held.reset();
    sf::err().rdbuf(errors);
    return opened;
}

bool probeSoundDevice()
{
    const auto open = lookUpSoundSymbol<AlcOpenDevice>("alcOpenDevice");
    const auto close = lookUpSoundSymbol<AlcCloseDevice>("alcCloseDevice");
    // Nothing to ask: the media library tries on its own.
    if (open == nullptr || close == nullptr)
        return holdMediaDevice();
    // Each sound card the library tries and does not find would print its
    // own lines; the answer below is the one line.
    const auto setHandler = lookUpSoundSymbol<SetSoundCardErrorHandler>("snd_lib_error_set_handler");
    if (setHandler != nullptr)
        setHandler(quietSoundCardErrors);
    void* device = open(nullptr);
    if (device != nullptr)
        close(device);
    const bool opened = device != nullptr && holdMediaDevice();
    if (setHandler != nullptr)
        setHandler(nullptr);
    return opened;
}

} // namespace

bool SoundDevice::available()
{
    static const bool opened = [] {
        // The audio library's own lines (read before its first call) would
        // say it again; a log level the user set is kept.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        const bool found = probeSoundDevice();
        if (!found)
            tools::logError("%s\n", kNoDeviceLine);
        return found;
    }();
    return opened;
}

} // namespace velko
