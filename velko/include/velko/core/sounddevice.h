#ifndef VELKO_CORE_SOUNDDEVICE_H
#define VELKO_CORE_SOUNDDEVICE_H

namespace velko {

// Whether the audio library can open a sound device, found out once per
// process: the first call opens the default device and closes it again,
// then has the media library open its own and holds that one until exit;
// when either does not open it says so in one line (the audio library's own
// are quiet unless ALSOFT_LOGLEVEL asks for them), and the engine then
// makes no sound, music or video sound (the audio library is never called
// again, so it does not retry).
class SoundDevice {
public:
    static bool available();

    // The one line printed when no device opens.
    static constexpr const char* kNoDeviceLine = "No sound device: the game plays on without sound";
};

} // namespace velko

#endif
