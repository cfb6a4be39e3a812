#ifndef THEORAPLAYER_THEORAAUDIOINTERFACE_H
#define THEORAPLAYER_THEORAAUDIOINTERFACE_H

class TheoraVideoClip;

// Receives a clip's decoded sound. insertData and clear are called from the
// player's worker thread; implementations guard their own state.
class TheoraAudioInterface {
public:
    TheoraAudioInterface(TheoraVideoClip* _clip, int _numChannels, int _frequency);
    virtual ~TheoraAudioInterface() = default;

    // _data holds one array per channel of _numSamples float samples each.
    virtual void insertData(float** _data, int _numSamples) = 0;
    // Drops buffered sound (the clip seeked or restarted).
    virtual void clear() {}

    TheoraVideoClip* getClip() const { return m_clip; }
    int getNumChannels() const { return m_numChannels; }
    int getFrequency() const { return m_frequency; }

protected:
    TheoraVideoClip* m_clip;
    int m_numChannels;
    int m_frequency;
};

#endif
