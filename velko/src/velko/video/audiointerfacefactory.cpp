#include "velko/video/audiointerfacefactory.h"

#include "velko/video/audiointerface.h"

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
    m_current = new AudioInterface(_clip, _channelCount, _sampleRate);
    return m_current;
}

} // namespace SFMLTheora
