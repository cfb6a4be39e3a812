/*
 * Stores the clip, the channel count and the frequency it is given.
 */
#include "theoraplayer/theoraaudiointerface.h"

TheoraAudioInterface::TheoraAudioInterface(TheoraVideoClip* _clip, int _numChannels, int _frequency)
    : m_clip(_clip), m_numChannels(_numChannels), m_frequency(_frequency)
{
}
