/*
 * Builds the sound output for a video clip and owns the one it made last. Another request,
 * destroyCurrent and the destructor delete that object, so a pointer handed out earlier is dead
 * after them.
 */
#include "velko/video/audiointerfacefactory.h"

#include "velko/video/audiointerface.h"

#include "velko/core/sounddevice.h"

namespace SFMLTheora {

AudioInterfaceFactory::AudioInterfaceFactory() : m_current(nullptr) {}

AudioInterfaceFactory::~AudioInterfaceFactory()
{
    delete m_current;
}

TheoraAudioInterface* AudioInterfaceFactory::createInstance(TheoraVideoClip* _clip, int _channelCount,
                                                            int _sampleRate)
{
    delete m_current;
    // Without a sound device the video plays without its sound.
    m_current = velko::SoundDevice::available() ? new AudioInterface(_clip, _channelCount, _sampleRate) : nullptr;
    return m_current;
}

void AudioInterfaceFactory::destroyCurrent()
{
    delete m_current;
    // Cleared so that a later delete meets null, not a freed object.
    m_current = nullptr;
}

} // namespace SFMLTheora
