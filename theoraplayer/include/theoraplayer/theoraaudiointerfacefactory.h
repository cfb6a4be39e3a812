#ifndef THEORAPLAYER_THEORAAUDIOINTERFACEFACTORY_H
#define THEORAPLAYER_THEORAAUDIOINTERFACEFACTORY_H

class TheoraAudioInterface;
class TheoraVideoClip;

// Asked for an audio interface when a clip with sound is made (main thread).
// The factory owns what it returns; the player never deletes it, and stops
// using it when the clip is destroyed.
class TheoraAudioInterfaceFactory {
public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    virtual TheoraAudioInterface* createInstance(TheoraVideoClip* _clip, int _numChannels, int _frequency) = 0;
};

#endif
