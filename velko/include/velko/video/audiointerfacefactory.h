#ifndef VELKO_VIDEO_AUDIOINTERFACEFACTORY_H
#define VELKO_VIDEO_AUDIOINTERFACEFACTORY_H

#include "theoraplayer/theoraaudiointerfacefactory.h"

namespace SFMLTheora {

class AudioInterface;

// Makes the audio interface of a clip with sound and owns the last one made.
class AudioInterfaceFactory : public TheoraAudioInterfaceFactory {
public:
    AudioInterfaceFactory();
    ~AudioInterfaceFactory() override;
    AudioInterfaceFactory(const AudioInterfaceFactory&) = delete;
    AudioInterfaceFactory& operator=(const AudioInterfaceFactory&) = delete;

    // Deletes the previous interface, then makes and keeps a new one.
    TheoraAudioInterface* createInstance(TheoraVideoClip* _clip, int _channelCount, int _sampleRate) override;
    AudioInterface* getCurrent() const { return m_current; }
    // Deletes the current interface; its clip is gone.
    void destroyCurrent();

private:
    AudioInterface* m_current;
};

} // namespace SFMLTheora

#endif
