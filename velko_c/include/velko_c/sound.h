#ifndef VELKO_C_SOUND_H
#define VELKO_C_SOUND_H

#include <cstddef>

#include "velkp/maths/vector3.h"

namespace sf {
class Music;
class Sound;
class SoundBuffer;
class SoundSource;
} // namespace sf

// Statuses: 0 stopped, 1 paused, 2 playing. Times in seconds.
// Without a sound device (velko::SoundDevice) the constructors give null;
// every function here takes a null sound or music and does nothing (getters
// answer 0, false or null).
// Whether sound can play: found out once, on the first call (one line
// printed when no device opens).
bool soundDeviceAvailable();
sf::Sound* soundCreate();
// A key naming no buffer gives a sound without one.
sf::Sound* soundCreateFromBuffer(const char* _key);
sf::Sound* soundCreateWithBuffer(sf::SoundBuffer* _buffer);
// Stops a sound that is not stopped, then deletes it.
void soundDestroy(sf::Sound* _sound);
void soundPlay(sf::Sound* _sound);
void soundPause(sf::Sound* _sound);
void soundStop(sf::Sound* _sound);
void soundSetBuffer(sf::Sound* _sound, sf::SoundBuffer* _buffer);
sf::SoundBuffer* soundGetBuffer(sf::Sound* _sound);
void soundResetBuffer(sf::Sound* _sound);
void soundSetLoop(sf::Sound* _sound, bool _loop);
bool soundGetLoop(sf::Sound* _sound);
void soundSetPlayingOffset(sf::Sound* _sound, float _offset);
float soundGetPlayingOffset(sf::Sound* _sound);
int soundGetStatus(sf::Sound* _sound);

// Sound sources: a sound or a music.
void soundSetPitch(sf::SoundSource* _source, float _pitch);
float soundGetPitch(sf::SoundSource* _source);
void soundSetVolume(sf::SoundSource* _source, float _volume);
float soundGetVolume(sf::SoundSource* _source);
void soundSetPosition(sf::SoundSource* _source, float _x, float _y, float _z);
void soundSetPositionV(sf::SoundSource* _source, velkp::Vector3<float> _position);
velkp::Vector3<float> soundGetPosition(sf::SoundSource* _source);
void soundSetRelativeToListener(sf::SoundSource* _source, bool _relative);
bool soundIsRelativeToListener(sf::SoundSource* _source);
void soundSetMinDistance(sf::SoundSource* _source, float _distance);
float soundGetMinDistance(sf::SoundSource* _source);
void soundSetAttenuation(sf::SoundSource* _source, float _attenuation);
float soundGetAttenuation(sf::SoundSource* _source);

// Musics made here are released with musicDestroy; those of the data
// manager never are.
sf::Music* musicCreate();
// Returned even when the file does not open.
sf::Music* musicCreateFromFile(const char* _path);
void musicDestroy(sf::Music* _music);
void musicOpenFromFile(sf::Music* _music, const char* _path);
bool musicOpenFromMemory(sf::Music* _music, const void* _data, std::size_t _size);
float musicGetDuration(sf::Music* _music);
unsigned musicGetChannelCount(sf::Music* _music);
unsigned musicGetSampleRate(sf::Music* _music);
void musicPlay(sf::Music* _music);
void musicPause(sf::Music* _music);
void musicStop(sf::Music* _music);
void musicSetLoop(sf::Music* _music, bool _loop);
bool musicGetLoop(sf::Music* _music);
void musicSetPlayingOffset(sf::Music* _music, float _offset);
float musicGetPlayingOffset(sf::Music* _music);
int musicGetStatus(sf::Music* _music);

#endif
