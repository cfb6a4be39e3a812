#ifndef THEORAPLAYER_THEORAVIDEOCLIP_H
#define THEORAPLAYER_THEORAVIDEOCLIP_H

#include "theoraplayer/theoratimer.h"
#include "theoraplayer/theoravideoframe.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TheoraAudioInterface;
class TheoraDataSource;
class TheoraStreamDecoder;
class TheoraVideoManager;

// Pixel layout of decoded frames; only 4-byte red, green, blue, alpha.
enum TheoraOutputMode { TH_OUTPUT_RGBA = 2 };

// One playing video. The manager makes and destroys it; its worker thread
// decodes ahead into a queue of precached frames while the main thread takes
// them against the clip's own timer.
class TheoraVideoClip {
public:
    static constexpr int kDefaultPrecachedFrames = 16;

    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    std::string getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    float getFps() const { return m_fps; }
    TheoraTimer* getTimer() { return &m_timer; }
    TheoraAudioInterface* getAudioInterface() const { return m_audio; }

    // Decoded frames waiting in the queue, and the queue's size.
    int getNumReadyFrames();
    int getNumPrecachedFrames() const { return m_numPrecached; }

    // The frame due at the timer's time, dropping the ready frames that an
    // already due later frame replaces; null when none is due yet. The frame
    // stays valid until popFrame, seek, restart or stop.
    TheoraVideoFrame* getNextFrame();
    // Releases the frame getNextFrame gave, so that the worker can refill it.
    void popFrame();

    // Advances the timer by _seconds (the manager's update calls this).
    void update(float _seconds);

    // Played to the end (with auto restart off), or decoding failed.
    bool isDone();
    // The worker has nothing more to decode: the stream ended or failed.
    bool isDecodingFinished();
    bool isPaused() { return m_timer.isPaused(); }
    bool getAutoRestart();
    void setAutoRestart(bool _autoRestart);

    void play();
    void pause();
    // Pauses and goes back to the start.
    void stop();
    // Plays again from the start.
    void restart();
    // Goes to the frame due at _seconds; the timer takes that time.
    void seek(float _seconds);

private:
    friend class TheoraVideoManager;

    TheoraVideoClip(TheoraVideoManager* _manager, std::unique_ptr<TheoraDataSource> _ownedSource,
                    TheoraDataSource* _source, int _numPrecached);
    bool open(class TheoraAudioInterfaceFactory* _factory);
    // Worker side: whether a decode step has anything to do, and one step.
    bool needsWork();
    void decodeStep();
    bool restartPending() const;
    void requestSeek(float _seconds);

    TheoraVideoManager* m_manager;
    std::unique_ptr<TheoraDataSource> m_ownedSource;
    TheoraDataSource* m_source;
    std::unique_ptr<TheoraStreamDecoder> m_decoder;
    std::string m_name;
    int m_width = 0;
    int m_height = 0;
    float m_fps = 0.0f;
    int m_numPrecached;
    TheoraTimer m_timer;
    TheoraAudioInterface* m_audio = nullptr;

    // Guarded by m_mutex: the queue and the flags shared with the worker.
    std::mutex m_mutex;
    std::vector<std::unique_ptr<TheoraVideoFrame>> m_free;
    std::deque<std::unique_ptr<TheoraVideoFrame>> m_ready;
    bool m_ended = false;
    bool m_failed = false;
    bool m_autoRestart = false;
    bool m_seekPending = false;
    float m_seekTarget = 0.0f;
    unsigned m_generation = 0;

    // Worker only.
    double m_loopOffset = 0.0;
    long m_lastFrameNumber = -1;

    // Guarded by the manager's lock.
    bool m_busy = false;
};

#endif
