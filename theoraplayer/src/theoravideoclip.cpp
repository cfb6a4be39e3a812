/*
 * Passes a fixed set of frames round between a worker and the main thread. decodeStep takes one
 * from m_free, fills it without holding the lock and appends it to m_ready; getNextFrame checks
 * the front of that queue against the timer, and popFrame returns it to m_free. Seek, stop and
 * restart set the timer and leave a request under m_mutex, which a later decodeStep carries out on
 * the decoder. open has to succeed before decoding starts.
 */
#include "theoraplayer/theoravideoclip.h"

#include "theoraplayer/theoraaudiointerface.h"
#include "theoraplayer/theoraaudiointerfacefactory.h"
#include "theoraplayer/theoradatasource.h"
#include "theoraplayer/theorastreamdecoder.h"
#include "theoraplayer/theoravideomanager.h"

#include "utils/loghook.h"

#include <cmath>

TheoraVideoClip::TheoraVideoClip(TheoraVideoManager* _manager, std::unique_ptr<TheoraDataSource> _ownedSource,
                                 TheoraDataSource* _source, int _numPrecached)
    : m_manager(_manager), m_ownedSource(std::move(_ownedSource)), m_source(_source),
      m_numPrecached(_numPrecached > 0 ? _numPrecached : kDefaultPrecachedFrames)
{
}

// Defined here, where the source and decoder types held by unique_ptr are complete.
TheoraVideoClip::~TheoraVideoClip() = default;

bool TheoraVideoClip::open(TheoraAudioInterfaceFactory* _factory)
{
    m_name = m_source->getName();
    m_decoder = std::make_unique<TheoraStreamDecoder>(m_source);
    if (!m_decoder->open())
        return false;
    m_width = m_decoder->getWidth();
    m_height = m_decoder->getHeight();
    m_fps = static_cast<float>(m_decoder->getFps());
    // All picture memory is allocated here and then reused. At 1280 x 720 a frame takes 3,686,400
    // bytes, so 16 take about 59 MB.
    for (int i = 0; i < m_numPrecached; ++i)
        m_free.push_back(std::make_unique<TheoraVideoFrame>(m_width, m_height));
    if (m_decoder->hasAudio() && _factory) {
        m_audio = _factory->createInstance(this, m_decoder->getAudioChannels(), m_decoder->getAudioRate());
        // The sink runs inside decodeStep, so insertData is called on the decoding thread.
        if (m_audio)
            m_decoder->setAudioSink([this](float** _data, int _numSamples) { m_audio->insertData(_data, _numSamples); });
    }
    return true;
}

int TheoraVideoClip::getNumReadyFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_ready.size());
}

TheoraVideoFrame* TheoraVideoClip::getNextFrame()
{
    TheoraVideoFrame* frame = nullptr;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const float now = m_timer.getTime();
        // With the timer at 0.10 and frames due at 0.00, 0.04, 0.08 and 0.12, the first two are
        // dropped and 0.08 is returned. It stays in m_ready, which still owns it.
        while (m_ready.size() >= 2 && m_ready[1]->m_timeToDisplay <= now) {
            m_free.push_back(std::move(m_ready.front()));
            m_ready.pop_front();
            dropped = true;
        }
        if (!m_ready.empty() && m_ready.front()->m_timeToDisplay <= now)
            frame = m_ready.front().get();
    }
    if (dropped)
        m_manager->wakeWorkers();
    return frame;
}

// Removes the front frame whether or not it is due, so call it only after getNextFrame has
// returned one.
void TheoraVideoClip::popFrame()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ready.empty())
            return;
        m_free.push_back(std::move(m_ready.front()));
        m_ready.pop_front();
    }
    m_manager->wakeWorkers();
}

void TheoraVideoClip::update(float _seconds)
{
    m_timer.update(_seconds);
}

bool TheoraVideoClip::isDone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Decoding ends before the last frames are shown, so the queue must be empty as well.
    return m_failed || (m_ended && m_ready.empty() && !m_seekPending && !restartPending());
}

bool TheoraVideoClip::isDecodingFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed || (m_ended && !m_seekPending && !restartPending());
}

// An ended clip that loops is restarted by the worker: not done meanwhile.
bool TheoraVideoClip::restartPending() const
{
    // A pass that gave no frame leaves m_lastFrameNumber at -1 and is not repeated, or an empty
    // stream would loop for ever. Both callers hold m_mutex, under which decodeStep changes that
    // number.
    return m_autoRestart && m_lastFrameNumber >= 0;
}

bool TheoraVideoClip::getAutoRestart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_autoRestart;
}

void TheoraVideoClip::setAutoRestart(bool _autoRestart)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_autoRestart = _autoRestart;
    }
    m_manager->wakeWorkers();
}

void TheoraVideoClip::play()
{
    m_timer.play();
}

void TheoraVideoClip::pause()
{
    m_timer.pause();
}

void TheoraVideoClip::stop()
{
    m_timer.stop();
    requestSeek(0.0f);
}

void TheoraVideoClip::restart()
{
    m_timer.seek(0.0f);
    m_timer.play();
    requestSeek(0.0f);
}

void TheoraVideoClip::seek(float _seconds)
{
    // Written as a negated test so that NaN becomes 0 too.
    if (!(_seconds >= 0.0f))
        _seconds = 0.0f;
    m_timer.seek(_seconds);
    requestSeek(_seconds);
}

void TheoraVideoClip::requestSeek(float _seconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!m_ready.empty()) {
            m_free.push_back(std::move(m_ready.front()));
            m_ready.pop_front();
        }
        m_seekPending = true;
        m_seekTarget = _seconds;
        m_ended = false;
        // Tells a decodeStep that is busy right now that its frame belongs to the old position.
        ++m_generation;
    }
    m_manager->wakeWorkers();
}

bool TheoraVideoClip::needsWork()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_seekPending)
        return true;
    if (m_failed)
        return false;
    if (m_ended)
        return m_autoRestart && m_lastFrameNumber >= 0;
    // With all frames waiting in the queue, the worker rests until one is given back.
    return !m_free.empty();
}

// Does one seek, one loop restart or one frame. The job is chosen under the lock and carried out
// without it, so decoding does not hold up the main thread. m_decoder and m_loopOffset have no
// lock of their own, so two threads must not run this for the same clip at once.
void TheoraVideoClip::decodeStep()
{
    std::unique_ptr<TheoraVideoFrame> frame;
    bool seek = false;
    bool loop = false;
    float target = 0.0f;
    long passFrames = 0;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_seekPending) {
            seek = true;
            target = m_seekTarget;
            // Cleared before the rewind, so that a seek requested meanwhile sets it again and gets
            // a step of its own.
            m_seekPending = false;
            m_lastFrameNumber = -1;
        } else if (m_ended && m_autoRestart && !m_failed && m_lastFrameNumber >= 0) {
            loop = true;
            m_ended = false;
            passFrames = m_lastFrameNumber + 1;
            m_lastFrameNumber = -1;
        } else if (!m_ended && !m_failed && !m_free.empty()) {
            frame = std::move(m_free.back());
            m_free.pop_back();
        }
        generation = m_generation;
    }

    const double fps = m_fps;
    if (seek || loop) {
        long first = 0;
        if (seek) {
            // The small addition makes up for float rounding: 1.16 seconds at 25 frames per second
            // comes to just under 29, and floor alone would pick frame 28.
            first = static_cast<long>(std::floor(static_cast<double>(target) * fps + 1e-3));
            m_loopOffset = 0.0;
            if (m_audio)
                m_audio->clear();
        } else {
            // The timer runs on through loops, so frame times must too. After frames 0 to 99 at 25
            // per second the offset grows by 4.0, and frame 10 of the next pass is due at 4.4.
            m_loopOffset += passFrames / fps;
        }
        if (!m_decoder->rewind(first)) {
            tools::logError("Video \"%s\": cannot go back to the start of the data\n", m_name.c_str());
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = true;
        }
        return;
    }
    if (!frame)
        return;

    long number = 0;
    TheoraStreamDecoder::Result result = m_decoder->decodeFrame(frame->getBuffer(), number);
    bool loopNow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A seek during the decoding changed m_generation; the frame then goes back to m_free, and
        // its result, even an error or the end, is ignored.
        if (result == TheoraStreamDecoder::Result::Frame && generation == m_generation) {
            frame->m_frameNumber = number;
            frame->m_timeToDisplay = static_cast<float>(m_loopOffset + number / fps);
            m_lastFrameNumber = number;
            m_ready.push_back(std::move(frame));
            return;
        }
        m_free.push_back(std::move(frame));
        if (generation != m_generation)
            return;
        if (result == TheoraStreamDecoder::Result::Error)
            m_failed = true;
        else if (result == TheoraStreamDecoder::Result::End && m_autoRestart && m_lastFrameNumber >= 0) {
            // Loops in the same step without setting m_ended, so isDone does not see an end in
            // between.
            loopNow = true;
            passFrames = m_lastFrameNumber + 1;
            m_lastFrameNumber = -1;
        }
        else if (result == TheoraStreamDecoder::Result::End)
            m_ended = true;
    }
    if (loopNow) {
        m_loopOffset += passFrames / fps;
        if (!m_decoder->rewind(0)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = true;
        }
    }
}
