/*
 * Owns the video clips and the worker threads that decode them. Creating a clip opens it first and
 * then adds it to the shared list; from there the workers take turns over the list, each decoding
 * one step of one clip at a time with the mutex released. A clip's busy flag keeps it with one
 * worker and holds back its deletion. Playback time is moved forward by update, on the caller's
 * thread.
 */
#include "theoraplayer/theoravideomanager.h"

#include "theoraplayer/theorafiledatasource.h"

#include "utils/loghook.h"

#include <algorithm>
#include <chrono>

TheoraVideoManager::TheoraVideoManager(int _numWorkerThreads)
{
    const int count = std::max(1, _numWorkerThreads);
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back(&TheoraVideoManager::workerLoop, this);
}

TheoraVideoManager::~TheoraVideoManager()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined before the clips are deleted, as a worker may still be inside decodeStep.
    for (std::thread& worker : m_workers)
        worker.join();
    for (TheoraVideoClip* clip : m_clips)
        delete clip;
}

TheoraVideoClip* TheoraVideoManager::createVideoClip(const std::string& _path, TheoraOutputMode _mode,
                                                     int _numPrecachedOverride, bool _usePower2Stride)
{
    auto source = std::make_unique<TheoraFileDataSource>(_path);
    if (!source->isOpen()) {
        if (source->getRefusal().empty())
            tools::logError("Video \"%s\": the file cannot be opened\n", _path.c_str());
        else
            tools::logError("Video \"%s\": the file cannot be opened (%s)\n", _path.c_str(),
                            source->getRefusal().c_str());
        return nullptr;
    }
    // Read before the call: arguments are evaluated in no fixed order, so the move could empty
    // source before get() runs.
    TheoraDataSource* raw = source.get();
    return addClip(new TheoraVideoClip(this, std::move(source), raw, _numPrecachedOverride), _mode, _usePower2Stride);
}

TheoraVideoClip* TheoraVideoManager::createVideoClip(TheoraDataSource* _source, TheoraOutputMode _mode,
                                                     int _numPrecachedOverride, bool _usePower2Stride)
{
    if (!_source) {
        tools::logError("Video: no data source\n");
        return nullptr;
    }
    return addClip(new TheoraVideoClip(this, nullptr, _source, _numPrecachedOverride), _mode, _usePower2Stride);
}

TheoraVideoClip* TheoraVideoManager::addClip(TheoraVideoClip* _clip, TheoraOutputMode _mode, bool _usePower2Stride)
{
    if (_mode != TH_OUTPUT_RGBA || _usePower2Stride) {
        tools::logError("Video \"%s\": only RGBA output without power-of-two stride is supported\n",
                        _clip->m_source->getName().c_str());
        delete _clip;
        return nullptr;
    }
    // Opened before it joins m_clips, so no worker can pick a clip that is still being set up.
    if (!_clip->open(m_audioFactory)) {
        delete _clip;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clips.push_back(_clip);
    }
    m_wake.notify_all();
    return _clip;
}

void TheoraVideoManager::destroyVideoClip(TheoraVideoClip* _clip)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto found = std::find(m_clips.begin(), m_clips.end(), _clip);
        if (found == m_clips.end())
            return;
        m_clips.erase(found);
        m_nextClip = 0;
        // Off the list, the clip cannot be picked again. The wait gives up the mutex, which the
        // worker needs to clear m_busy.
        m_idle.wait(lock, [_clip] { return !_clip->m_busy; });
    }
    delete _clip;
}

void TheoraVideoManager::update(float _seconds)
{
    for (TheoraVideoClip* clip : m_clips)
        clip->update(_seconds);
}

void TheoraVideoManager::wakeWorkers()
{
    {
        // Taking the mutex waits out a worker that has found no work but is not yet asleep;
        // otherwise the notification could fall into that gap and be missed until the timeout.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_wake.notify_all();
}

void TheoraVideoManager::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        TheoraVideoClip* clip = nullptr;
        const size_t count = m_clips.size();
        for (size_t i = 0; i < count && !clip; ++i) {
            // With three clips and m_nextClip 2 the order is 2, 0, 1, so one clip with endless
            // work cannot hold off the others.
            TheoraVideoClip* candidate = m_clips[(m_nextClip + i) % count];
            if (!candidate->m_busy && candidate->needsWork()) {
                clip = candidate;
                m_nextClip = (m_nextClip + i + 1) % count;
            }
        }
        if (!clip) {
            m_wake.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        clip->m_busy = true;
        lock.unlock();
        clip->decodeStep();
        lock.lock();
        clip->m_busy = false;
        m_idle.notify_all();
    }
}
