#ifndef VELKO_VIDEO_AUDIOINTERFACE_H
#define VELKO_VIDEO_AUDIOINTERFACE_H

#include "theoraplayer/theoraaudiointerface.h"
#include "theoraplayer/theoratimer.h"

#include <SFML/Audio/SoundStream.hpp>
#include <SFML/System/Mutex.hpp>

#include <cstdint>
#include <deque>
#include <vector>

namespace SFMLTheora {

// A clip's sound: the player's worker thread delivers samples, SFML's
// streaming thread plays them. m_mutex guards the buffer and the chunk size;
// m_streamMutex the hold. The timer part is the library's own and is not the
// clip's clock: seek sets its time, nothing else uses it.
class AudioInterface : public TheoraAudioInterface, public TheoraTimer, public sf::SoundStream {
public:
    static constexpr int32_t kMaxChunk = 4096;

    AudioInterface(TheoraVideoClip* _clip, int _channelCount, int _sampleRate);
    // Stops the stream and its thread before the buffer goes.
    ~AudioInterface() override;

    // Appends the planar samples interleaved as 16-bit values and starts the
    // stream when it is stopped, unless the caller paused or stopped it.
    void insertData(float** _data, int _numSamples) override;
    // Plays a stream that is stopped, not held, with samples waiting: one
    // that has not started, or that ended for want of samples as more came
    // in while it played out its last chunks. Each delivery calls it, and
    // the owner every frame.
    void keepPlaying();
    void clear() override;

    // Timer operations act on the sound stream; play leaves a playing one be.
    void pause() override;
    void play() override;
    void stop() override;
    // Restarts the stream at _time with an empty buffer; a paused or stopped
    // one stays so.
    void seek(float _time) override;

    int32_t getChannelCount() const { return m_channelCount; }
    int32_t getSampleRate() const { return m_sampleRate; }

protected:
    bool onGetData(Chunk& _data) override;
    void onSeek(sf::Time _timeOffset) override;

private:
    sf::Mutex m_mutex;
    // Serialises starting and stopping the stream between the worker thread
    // and the main thread (recursive, like every sf::Mutex).
    sf::Mutex m_streamMutex;
    // The caller paused or stopped the stream: only play starts it again.
    bool m_held;
    int32_t m_channelCount;
    int32_t m_sampleRate;
    // Values of the chunk handed out last, still at the buffer's front (none
    // once the buffer was cleared).
    int32_t m_lastChunk;
    std::deque<int16_t> m_samples;
    // The chunk handed to the stream: a copy, so that the buffer can change meanwhile.
    std::vector<int16_t> m_chunk;
};

} // namespace SFMLTheora

#endif
