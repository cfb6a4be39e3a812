/*
 * Wraps SFML sounds and musics in free functions that accept a null handle. The constructors ask
 * velko::SoundDevice first and give null without a device, after which calls on that handle return
 * at once, so a program can run silent without testing for audio itself. The functions taking an
 * sf::SoundSource serve sounds and musics alike, since both derive from it. Musics are created as
 * velko::StreamedMusic, the type musicOpenFromFile needs in order to open a file.
 */
#include "velko_c/sound.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <string>

#include "velko_c/resources.h"
#include "velko/resources/mediafiles.h"
#include "velko/resources/streamedmusic.h"
#include "velko/core/sounddevice.h"

bool soundDeviceAvailable()
{
    return velko::SoundDevice::available();
}

sf::Sound* soundCreate()
{
    // The test has to come before the new, because constructing an SFML audio object already needs
    // the audio device.
    if (!velko::SoundDevice::available())
        return nullptr;
    return new sf::Sound();
}

sf::Sound* soundCreateFromBuffer(const char* _key)
{
    if (!velko::SoundDevice::available())
        return nullptr;
    sf::Sound* sound = new sf::Sound();
    // An unknown key is not an error: the sound is still returned and can be given a buffer later
    // with soundSetBuffer.
    if (sf::SoundBuffer* buffer = soundBufferGet(_key))
        sound->setBuffer(*buffer);
    return sound;
}

sf::Sound* soundCreateWithBuffer(sf::SoundBuffer* _buffer)
{
    if (!velko::SoundDevice::available())
        return nullptr;
    // The sound keeps a pointer to the buffer, not a copy of the samples, so the buffer has to
    // outlive the sound's use of it. The pointer is dereferenced here and must not be null.
    return new sf::Sound(*_buffer);
}

void soundDestroy(sf::Sound* _sound)
{
    if (!_sound)
        return;
    // Paused differs from Stopped, so a paused sound is stopped too before it is deleted.
    if (_sound->getStatus() != sf::SoundSource::Stopped)
        _sound->stop();
    delete _sound;
}

void soundPlay(sf::Sound* _sound)
{
    if (!_sound)
        return;
    _sound->play();
}

void soundPause(sf::Sound* _sound)
{
    if (!_sound)
        return;
    _sound->pause();
}

void soundStop(sf::Sound* _sound)
{
    if (!_sound)
        return;
    _sound->stop();
}

void soundSetBuffer(sf::Sound* _sound, sf::SoundBuffer* _buffer)
{
    if (!_sound)
        return;
    // As in soundCreateWithBuffer, only a pointer is kept. The buffer must be a real one; to
    // detach it, call soundResetBuffer instead.
    _sound->setBuffer(*_buffer);
}

sf::SoundBuffer* soundGetBuffer(sf::Sound* _sound)
{
    if (!_sound)
        return nullptr;
    // SFML hands the buffer out as const, and the cast drops that to fit the handle type used by
    // this interface. Other sounds may share the same buffer, so changing its contents affects
    // them as well. The result is null when no buffer is set.
    return const_cast<sf::SoundBuffer*>(_sound->getBuffer());
}

void soundResetBuffer(sf::Sound* _sound)
{
    if (!_sound)
        return;
    _sound->resetBuffer();
}

void soundSetLoop(sf::Sound* _sound, bool _loop)
{
    if (!_sound)
        return;
    _sound->setLoop(_loop);
}

bool soundGetLoop(sf::Sound* _sound)
{
    if (!_sound)
        return false;
    return _sound->getLoop();
}

void soundSetPlayingOffset(sf::Sound* _sound, float _offset)
{
    if (!_sound)
        return;
    // sf::seconds turns the float into an sf::Time, so 1.5 becomes 1500 milliseconds.
    _sound->setPlayingOffset(sf::seconds(_offset));
}

float soundGetPlayingOffset(sf::Sound* _sound)
{
    if (!_sound)
        return 0.0f;
    return _sound->getPlayingOffset().asSeconds();
}

int soundGetStatus(sf::Sound* _sound)
{
    if (!_sound)
        return 0;
    // The cast relies on SFML's enum order of Stopped, Paused, Playing to give 0, 1 and 2. A null
    // sound also answers 0, so callers cannot tell it from a stopped one.
    return static_cast<int>(_sound->getStatus());
}

void soundSetPitch(sf::SoundSource* _source, float _pitch)
{
    if (!_source)
        return;
    _source->setPitch(_pitch);
}

float soundGetPitch(sf::SoundSource* _source)
{
    if (!_source)
        return 0.0f;
    return _source->getPitch();
}

void soundSetVolume(sf::SoundSource* _source, float _volume)
{
    if (!_source)
        return;
    _source->setVolume(_volume);
}

float soundGetVolume(sf::SoundSource* _source)
{
    // A null source reads as silent, whereas a newly made SFML source has volume 100.
    if (!_source)
        return 0.0f;
    return _source->getVolume();
}

void soundSetPosition(sf::SoundSource* _source, float _x, float _y, float _z)
{
    if (!_source)
        return;
    _source->setPosition(_x, _y, _z);
}

void soundSetPositionV(sf::SoundSource* _source, velkp::Vector3<float> _position)
{
    if (!_source)
        return;
    _source->setPosition(_position.getX(), _position.getY(), _position.getZ());
}

velkp::Vector3<float> soundGetPosition(sf::SoundSource* _source)
{
    if (!_source)
        return velkp::Vector3<float>();
    const sf::Vector3f position = _source->getPosition();
    return velkp::Vector3<float>(position.x, position.y, position.z);
}

void soundSetRelativeToListener(sf::SoundSource* _source, bool _relative)
{
    if (!_source)
        return;
    _source->setRelativeToListener(_relative);
}

bool soundIsRelativeToListener(sf::SoundSource* _source)
{
    if (!_source)
        return false;
    return _source->isRelativeToListener();
}

void soundSetMinDistance(sf::SoundSource* _source, float _distance)
{
    if (!_source)
        return;
    _source->setMinDistance(_distance);
}

float soundGetMinDistance(sf::SoundSource* _source)
{
    if (!_source)
        return 0.0f;
    return _source->getMinDistance();
}

void soundSetAttenuation(sf::SoundSource* _source, float _attenuation)
{
    if (!_source)
        return;
    _source->setAttenuation(_attenuation);
}

float soundGetAttenuation(sf::SoundSource* _source)
{
    if (!_source)
        return 0.0f;
    return _source->getAttenuation();
}

sf::Music* musicCreate()
{
    if (!velko::SoundDevice::available())
        return nullptr;
    // Returned as a plain sf::Music pointer, but the real type matters: musicOpenFromFile looks
    // for it and refuses to open a file on any other.
    return new velko::StreamedMusic();
}

sf::Music* musicCreateFromFile(const char* _path)
{
    // Without a device this is null, and the open call below then returns without doing or
    // printing anything. When the file fails to open, the music is still returned and the caller
    // still has to destroy it.
    sf::Music* music = musicCreate();
    musicOpenFromFile(music, _path);
    return music;
}

void musicDestroy(sf::Music* _music)
{
    if (!_music)
        return;
    if (_music->getStatus() != sf::SoundSource::Stopped)
        _music->stop();
    // Deleting through the base pointer also runs the StreamedMusic destructor, because SFML's is
    // virtual.
    delete _music;
}

void musicOpenFromFile(sf::Music* _music, const char* _path)
{
    if (!_music || !_path)
        return;
    // Only a music made here streams from a file we open ourselves.
    auto* streamed = dynamic_cast<velko::StreamedMusic*>(_music);
    // Preset for the case where the cast gives null. The || then skips openFile, and this text is
    // what gets reported. When the cast succeeds, openFile receives the string so that it can put
    // its own reason there.
    std::string reason = "not a music made to stream from a file";
    if (!streamed || !streamed->openFile(_path, &reason))
        velko::sayMediaRefused("music", _path, reason);
}

bool musicOpenFromMemory(sf::Music* _music, const void* _data, std::size_t _size)
{
    if (!_music)
        return false;
    // Needs no StreamedMusic, so it works on any sf::Music. SFML streams from the given memory
    // without copying it, so the data must stay in place for as long as the music uses it.
    return _music->openFromMemory(_data, _size);
}

float musicGetDuration(sf::Music* _music)
{
    if (!_music)
        return 0.0f;
    return _music->getDuration().asSeconds();
}

unsigned musicGetChannelCount(sf::Music* _music)
{
    if (!_music)
        return 0;
    return _music->getChannelCount();
}

unsigned musicGetSampleRate(sf::Music* _music)
{
    if (!_music)
        return 0;
    return _music->getSampleRate();
}

void musicPlay(sf::Music* _music)
{
    if (!_music)
        return;
    _music->play();
}

void musicPause(sf::Music* _music)
{
    if (!_music)
        return;
    _music->pause();
}

void musicStop(sf::Music* _music)
{
    if (!_music)
        return;
    _music->stop();
}

void musicSetLoop(sf::Music* _music, bool _loop)
{
    if (!_music)
        return;
    _music->setLoop(_loop);
}

bool musicGetLoop(sf::Music* _music)
{
    if (!_music)
        return false;
    return _music->getLoop();
}

void musicSetPlayingOffset(sf::Music* _music, float _offset)
{
    if (!_music)
        return;
    _music->setPlayingOffset(sf::seconds(_offset));
}

float musicGetPlayingOffset(sf::Music* _music)
{
    if (!_music)
        return 0.0f;
    return _music->getPlayingOffset().asSeconds();
}

int musicGetStatus(sf::Music* _music)
{
    if (!_music)
        return 0;
    // Same numbering as soundGetStatus. A music that has played to its end without looping reads 0
    // again.
    return static_cast<int>(_music->getStatus());
}
