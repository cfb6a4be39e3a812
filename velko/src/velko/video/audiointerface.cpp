#include "velko/video/audiointerface.h"

#include <SFML/System/Lock.hpp>

#include <algorithm>
#include <cmath>

namespace SFMLTheora {

AudioInterface::AudioInterface(TheoraVideoClip* _clip, int _channelCount, int _sampleRate)
    : TheoraAudioInterface(_clip, _channelCount, _sampleRate), m_held(false), m_channelCount(_channelCount),
      m_sampleRate(_sampleRate), m_lastChunk(0)
{
    initialize(static_cast<unsigned int>(_channelCount), static_cast<unsigned int>(_sampleRate));
}

AudioInterface::~AudioInterface()
{
    sf::Lock control(m_streamMutex);
    sf::SoundStream::stop();
}

void AudioInterface::insertData(float** _data, int _numSamples)
{
    {
        sf::Lock lock(m_mutex);
        for (int i = 0; i < _numSamples; ++i)
            for (int c = 0; c < m_channelCount; ++c) {
                float v = _data[c][i];
                if (std::isnan(v))
                    v = 0.0f;
                v = std::clamp(v, -1.0f, 1.0f);
                m_samples.push_back(static_cast<int16_t>(v * 32767.0f));
            }
    }
    // Started outside m_mutex: stopping the stream waits for its thread,
    // which may be waiting for m_mutex. One still playing out its last
    // chunks is restarted by a later frame's keepPlaying.
    keepPlaying();
}

void AudioInterface::keepPlaying()
{
    sf::Lock control(m_streamMutex);
    if (m_held || getStatus() != sf::SoundStream::Stopped)
        return;
    bool waiting;
    {
        sf::Lock lock(m_mutex);
        waiting = !m_samples.empty();
    }
    if (waiting)
        play();
}

void AudioInterface::clear()
{
    sf::Lock lock(m_mutex);
    m_samples.clear();
    m_lastChunk = 0;
}

void AudioInterface::pause()
{
    sf::Lock control(m_streamMutex);
    m_held = true;
    sf::SoundStream::pause();
}

void AudioInterface::play()
{
    sf::Lock control(m_streamMutex);
    const sf::SoundStream::Status status = getStatus();
    // A stream that ended by itself may still wind its thread down; SFML
    // would start the next one on top of it, so it is joined first.
    if (status == sf::SoundStream::Stopped)
        sf::SoundStream::stop();
    // SFML restarts a playing stream, dropping the chunks it holds.
    if (status != sf::SoundStream::Playing)
        sf::SoundStream::play();
    m_held = false;
}

void AudioInterface::stop()
{
    sf::Lock control(m_streamMutex);
    m_held = true;
    sf::SoundStream::stop();
}

void AudioInterface::seek(float _time)
{
    sf::Lock control(m_streamMutex);
    const bool held = m_held;
    stop();
    TheoraTimer::seek(_time);
    clear();
    if (!held)
        play();
}

bool AudioInterface::onGetData(Chunk& _data)
{
    sf::Lock lock(m_mutex);
    m_samples.erase(m_samples.begin(), m_samples.begin() + std::min<size_t>(m_samples.size(), m_lastChunk));
    // Whole frames only, so that no channel takes another's values.
    const int32_t channels = std::max(1, m_channelCount);
    m_lastChunk = static_cast<int32_t>(std::min<size_t>(m_samples.size(), kMaxChunk - kMaxChunk % channels));
    // Told "no more", the stream plays what it holds and ends.
    if (m_lastChunk == 0)
        return false;
    m_chunk.assign(m_samples.begin(), m_samples.begin() + m_lastChunk);
    _data.samples = m_chunk.data();
    _data.sampleCount = static_cast<std::size_t>(m_lastChunk);
    return true;
}

void AudioInterface::onSeek(sf::Time)
{
}

} // namespace SFMLTheora
