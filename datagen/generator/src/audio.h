#ifndef GAMEDATA_AUDIO_H
#define GAMEDATA_AUDIO_H

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

// Interleaved samples in -1..1.
struct Pcm {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// RIFF WAVE, 16-bit PCM.
std::string encodeWav(const Pcm& _pcm);
// Ogg Vorbis (VBR at the given quality, -0.1..1), fixed stream serial.
std::string encodeOgg(const Pcm& _pcm, float _quality, int _serial);

// Keeps the peak at _peak.
void normalise(Pcm& _pcm, float _peak);

} // namespace gamedata

#endif
