#ifndef THEORAPLAYER_THEORAVIDEOMANAGER_H
#define THEORAPLAYER_THEORAVIDEOMANAGER_H

#include "theoraplayer/theoravideoclip.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TheoraAudioInterfaceFactory;
class TheoraDataSource;

// Owns clips and the worker threads that decode ahead for all of them.
// Every call is made from the main thread.
class TheoraVideoManager {
public:
    explicit TheoraVideoManager(int _numWorkerThreads = 1);
    // Stops the workers and destroys the clips left.
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // A clip over a file, or over a source that the caller keeps alive while
    // the clip lives. Null (with a logged message) when the data cannot be
    // played or the arguments are not supported (only TH_OUTPUT_RGBA, no
    // power-of-two stride). _numPrecachedOverride 0 keeps 16 frames.
    TheoraVideoClip* createVideoClip(const std::string& _path, TheoraOutputMode _mode = TH_OUTPUT_RGBA,
                                     int _numPrecachedOverride = 0, bool _usePower2Stride = false);
    TheoraVideoClip* createVideoClip(TheoraDataSource* _source, TheoraOutputMode _mode = TH_OUTPUT_RGBA,
                                     int _numPrecachedOverride = 0, bool _usePower2Stride = false);
    // Waits until no worker uses the clip, then deletes it.
    void destroyVideoClip(TheoraVideoClip* _clip);

    // Advances every clip's timer.
    void update(float _seconds);

    void setAudioInterfaceFactory(TheoraAudioInterfaceFactory* _factory) { m_audioFactory = _factory; }
    TheoraAudioInterfaceFactory* getAudioInterfaceFactory() const { return m_audioFactory; }
    int getNumWorkerThreads() const { return static_cast<int>(m_workers.size()); }

private:
    friend class TheoraVideoClip;

    TheoraVideoClip* addClip(TheoraVideoClip* _clip, TheoraOutputMode _mode, bool _usePower2Stride);
    void workerLoop();
    // Wakes the workers after a clip freed a frame or asked for a seek.
    void wakeWorkers();

    TheoraAudioInterfaceFactory* m_audioFactory = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<TheoraVideoClip*> m_clips;
    size_t m_nextClip = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

#endif
