#ifndef GAMEDATA_VIDEOCLIP_H
#define GAMEDATA_VIDEOCLIP_H

#include "audio.h"
#include "canvas.h"

#include <functional>
#include <string>
#include <vector>

// Short Theora clips with Vorbis sound for the game's videos.
namespace gamedata {

// Stereo 44.1 kHz sound of the given length: a mono effect or a music cut,
// faded out at its end.
std::vector<float> videoSoundtrack(const Pcm& _source, float _seconds);
// A clip of _w x _h at five frames a second; _frame paints time 0..1.
std::string encodeVideoClip(int _w, int _h, float _seconds, const std::function<Canvas(float)>& _frame,
    const std::vector<float>& _pcm);

} // namespace gamedata

#endif
