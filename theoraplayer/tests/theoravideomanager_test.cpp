/*
 * Tests the manager and its clips with real worker threads and a timer that the tests step by
 * hand. A test creates a clip from memory or a file, waits until the workers have a frame ready,
 * calls update, and then takes the frame with getNextFrame and gives it back with popFrame.
 * Because play waits before each step, the frames shown depend on the clip's timer and not on how
 * fast the machine decodes. The recording audio classes stand in for a sound device and note how
 * much arrived and on which thread.
 */
#include "theoraplayer/theoraaudiointerface.h"
#include "theoraplayer/theoraaudiointerfacefactory.h"
#include "theoraplayer/theoravideomanager.h"

#include "testclips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using testclips::BytesSource;
using testclips::frameColour;
using testclips::near;

namespace {

// Polls until the condition holds; false after ten seconds.
template <typename Condition>
bool waitFor(Condition _condition)
{
    // The steady clock is not moved by changes of the system time, so the limit holds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Also true once decoding has finished, because a clip that has ended gets no further frame and
// the wait would run into its time limit.
bool waitReady(TheoraVideoClip* _clip)
{
    return waitFor([_clip] { return _clip->getNumReadyFrames() > 0 || _clip->isDecodingFinished(); });
}

// What play saw for one frame: its number, the clip's timer when it was taken, and the time it was
// due.
struct Shown {
    long number;
    float time;
    float due;
};

// Steps the clip like a game loop, taking at most one frame per step.
std::vector<Shown> play(TheoraVideoManager& _manager, TheoraVideoClip* _clip, float _step, size_t _maxFrames,
                        int _maxSteps = 2000)
{
    std::vector<Shown> shown;
    // The step limit ends the loop for a clip that never gets done, for example a paused one.
    for (int step = 0; step < _maxSteps && shown.size() < _maxFrames && !_clip->isDone(); ++step) {
        EXPECT_TRUE(waitReady(_clip));
        _manager.update(_step);
        TheoraVideoFrame* frame = _clip->getNextFrame();
        if (!frame)
            continue;
        // For 48 by 32 pixels this is row 16, column 24: (16 * 48 + 24) * 4 = byte 3168.
        const unsigned char* centre =
            frame->getBuffer() + ((frame->getHeight() / 2) * frame->getWidth() + frame->getWidth() / 2) * 4;
        EXPECT_TRUE(near(centre, frameColour(static_cast<int>(frame->getFrameNumber())), 8))
            << "frame " << frame->getFrameNumber();
        // Copied out before popFrame, after which the frame is no longer used here.
        shown.push_back({frame->getFrameNumber(), _clip->getTimer()->getTime(), frame->getTimeToDisplay()});
        _clip->popFrame();
    }
    return shown;
}

TEST(TheoraVideoManager, ShowsEveryFrameWhenDueAndThenIsDone)
{
    // Declared before the manager and so destroyed after it, once the workers that read from the
    // source have been joined.
    BytesSource source(testclips::solidClip(48, 32, 10, 12));
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(&source, TH_OUTPUT_RGBA, 0, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getWidth(), 48);
    EXPECT_EQ(clip->getHeight(), 32);
    EXPECT_FLOAT_EQ(clip->getFps(), 10.0f);
    EXPECT_FALSE(clip->isDone());
    // A quarter of the 0.1 seconds between frames, so three steps out of four bring nothing new.
    const float step = 0.025f;
    auto shown = play(manager, clip, step, 100);
    ASSERT_EQ(shown.size(), 12u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].number, static_cast<long>(i));
        EXPECT_NEAR(shown[i].due, i / 10.0f, 1e-4f);
        // Shown in the first step at or after its time.
        EXPECT_GE(shown[i].time + 1e-4f, shown[i].due);
        // Frame 3 is due at 0.3 and must be taken while the timer is below 0.325. The small margin
        // covers the rounding in the summed steps.
        EXPECT_LT(shown[i].time, shown[i].due + step + 1e-4f);
    }
    EXPECT_TRUE(clip->isDone());
    manager.destroyVideoClip(clip);
}

TEST(TheoraVideoManager, SkipsFramesThatAreAlreadyLate)
{
    BytesSource source(testclips::solidClip(16, 16, 10, 20));
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(&source);
    ASSERT_NE(clip, nullptr);
    // Waits for the full default precache, so that frame 5 is surely decoded before the jump in
    // time.
    ASSERT_TRUE(waitFor([clip] { return clip->getNumReadyFrames() == 16; }));
    // At 0.55 seconds frames 0 to 5 are due, at 0.0 to 0.5. The latest of them is wanted and the
    // five before it are skipped.
    manager.update(0.55f);
    TheoraVideoFrame* frame = clip->getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFrameNumber(), 5);
    // Nothing new until the next frame is due.
    clip->popFrame();
    // With a frame known to be ready, the null below means that it is not yet due, not that it is
    // not yet decoded.
    ASSERT_TRUE(waitReady(clip));
    EXPECT_EQ(clip->getNextFrame(), nullptr);
    // Brings the timer to 0.6, when frame 6 is due.
    manager.update(0.05f);
    frame = clip->getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFrameNumber(), 6);
}

TEST(TheoraVideoManager, DecodesAheadUpToThePrecacheSize)
{
    struct Case {
        int frames, override, expected;
    };
    // An override of 0 stands for the default of 16 frames. The last clip has only three frames
    // and cannot fill that.
    const Case cases[] = {{40, 0, 16}, {40, 5, 5}, {3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override);
        BytesSource source(testclips::solidClip(16, 16, 25, c.frames));
        TheoraVideoManager manager(1);
        TheoraVideoClip* clip = manager.createVideoClip(&source, TH_OUTPUT_RGBA, c.override, false);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getNumPrecachedFrames(), c.override ? c.override : 16);
        // A clip shorter than the precache is decoded to its end.
        ASSERT_TRUE(waitFor([&] {
            // For the short clip the count alone is not enough: the third frame may be ready
            // before the decoder has met the end of the stream.
            return clip->getNumReadyFrames() == c.expected && (c.frames > c.expected || clip->isDecodingFinished());
        }));
        // No more comes meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(clip->getNumReadyFrames(), c.expected);
        // True just for the clip of 3 frames; the clips of 40 still have frames left when their
        // precache is full.
        EXPECT_EQ(clip->isDecodingFinished(), c.frames <= c.expected);
        // Taking a frame lets the worker decode one more.
        if (c.frames > c.expected) {
            // One frame's duration, 0.04 seconds, so that a new frame is due.
            manager.update(1.0f / 25);
            ASSERT_NE(clip->getNextFrame(), nullptr);
            clip->popFrame();
            ASSERT_TRUE(waitFor([&] { return clip->getNumReadyFrames() == c.expected; }));
        }
    }
}

TEST(TheoraVideoManager, SeekRestartStopAndPause)
{
    videoenc::Options options;
    options.keyframeInterval = 8;
    BytesSource source(testclips::solidClip(32, 32, 10, 40, nullptr, options));
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(&source);
    ASSERT_NE(clip, nullptr);
    // Moves the clip into the stream, so that the first seek does not start from a fresh clip.
    play(manager, clip, 0.1f, 3);

    struct Case {
        const char* name;
        std::function<void()> action;
        float time;
        long frame;
        bool paused;
    };
    // The cases run in order on the same clip, so each starts where the one before left it. The
    // stop comes last because it leaves the clip paused for the checks after the loop.
    const Case cases[] = {
        {"seek", [clip] { clip->seek(2.05f); }, 2.05f, 20, false},
        {"seek back", [clip] { clip->seek(0.7f); }, 0.7f, 7, false},
        {"restart", [clip] { clip->restart(); }, 0.0f, 0, false},
        {"seek to the last frame", [clip] { clip->seek(3.9f); }, 3.9f, 39, false},
        {"stop", [clip] { clip->stop(); }, 0.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        // Checked before any waiting: the timer has to stand at the new time as soon as the call
        // returns. It keeps the time asked for, 2.05, although frame 20 is due at 2.0.
        EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), c.time);
        EXPECT_EQ(clip->isPaused(), c.paused);
        ASSERT_TRUE(waitReady(clip));
        TheoraVideoFrame* frame = clip->getNextFrame();
        ASSERT_NE(frame, nullptr);
        // The first frame handed out has to belong to the new position; one decoded before the
        // action would carry another number.
        EXPECT_EQ(frame->getFrameNumber(), c.frame);
        EXPECT_TRUE(near(frame->getBuffer(), frameColour(static_cast<int>(c.frame)), 8));
        clip->popFrame();
    }
    // Paused: the timer holds still.
    manager.update(1.0f);
    EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.0f);
    clip->play();
    EXPECT_FALSE(clip->isPaused());
    auto shown = play(manager, clip, 0.1f, 2);
    ASSERT_EQ(shown.size(), 2u);
    // Frame 0 was taken in the stop case, so play goes on with the next one.
    EXPECT_EQ(shown[0].number, 1);
    clip->pause();
    manager.update(1.0f);
    // The loop in play ends right after the second frame, so the timer still shows the time noted
    // for it.
    EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), shown[1].time);

    // A seek past the end finishes the clip.
    clip->play();
    // The clip lasts 4 seconds. No update follows, so the clip gets done through the worker's
    // decoding alone.
    clip->seek(100.0f);
    EXPECT_TRUE(waitFor([clip] { return clip->isDone(); }));
}

TEST(TheoraVideoManager, AutoRestartLoopsWithRisingTimes)
{
    BytesSource source(testclips::solidClip(16, 16, 10, 5));
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(&source);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->getAutoRestart());
    clip->setAutoRestart(true);
    EXPECT_TRUE(clip->getAutoRestart());
    // Two whole passes of five frames and three frames of a third.
    auto shown = play(manager, clip, 0.05f, 13);
    ASSERT_EQ(shown.size(), 13u);
    for (size_t i = 0; i < shown.size(); ++i) {
        // The number starts over with each pass while the due time goes on rising: the eighth
        // frame shown has number 2 and is due at 0.7.
        EXPECT_EQ(shown[i].number, static_cast<long>(i % 5));
        EXPECT_NEAR(shown[i].due, i / 10.0f, 1e-3f);
    }
    EXPECT_FALSE(clip->isDone());
    // Turned off, the clip ends after the current pass.
    clip->setAutoRestart(false);
    // The count of 100 is more than one pass can give, so this runs until the clip is done.
    play(manager, clip, 0.05f, 100);
    EXPECT_TRUE(clip->isDone());
}

TEST(TheoraVideoManager, AnEndedClipTurnedToLoopIsNotDone)
{
    BytesSource source(testclips::solidClip(16, 16, 10, 5));
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(&source);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(play(manager, clip, 0.05f, 100).size(), 5u);
    ASSERT_TRUE(clip->isDone());
    // Asked at once, before the worker has had a chance to restart it.
    clip->setAutoRestart(true);
    EXPECT_FALSE(clip->isDone());
    // Both answers have to follow the new setting at once, though the decoder still stands at the
    // end of the stream.
    EXPECT_FALSE(clip->isDecodingFinished());
    auto shown = play(manager, clip, 0.05f, 3);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].number, 0);
}

// Counts the sound it is given. A worker writes while the test's thread reads, so both sides take
// the mutex.
class RecordingAudio : public TheoraAudioInterface {
public:
    RecordingAudio(TheoraVideoClip* _clip, int _channels, int _frequency)
        : TheoraAudioInterface(_clip, _channels, _frequency)
    {
    }
    void insertData(float** _data, int _numSamples) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples += _numSamples;
        // Looks at one sample per call, the middle one of the last channel, which gives a near
        // peak without scanning the block. It needs at least one sample in the block.
        m_peak = std::max(m_peak, std::fabs(_data[m_numChannels - 1][_numSamples / 2]));
        if (std::this_thread::get_id() == m_mainThread)
            m_onMainThread = true;
    }
    // Restarts the sample count, so after a seek it holds only what came since. The peak and the
    // thread flag are kept.
    void clear() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples = 0;
        ++m_clears;
    }
    long samples()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }
    int clears()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clears;
    }
    bool onMainThread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_onMainThread;
    }
    float peak()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_peak;
    }

private:
    std::mutex m_mutex;
    // Set when the object is built. The test expects that to happen inside createVideoClip, which
    // it calls on its own thread.
    std::thread::id m_mainThread = std::this_thread::get_id();
    long m_samples = 0;
    int m_clears = 0;
    float m_peak = 0.0f;
    bool m_onMainThread = false;
};

// Keeps ownership of the interfaces and hands out plain pointers. They stay valid as the vector
// grows, since it moves the unique_ptrs and not the objects.
class RecordingFactory : public TheoraAudioInterfaceFactory {
public:
    TheoraAudioInterface* createInstance(TheoraVideoClip* _clip, int _channels, int _frequency) override
    {
        made.push_back(std::make_unique<RecordingAudio>(_clip, _channels, _frequency));
        return made.back().get();
    }
    std::vector<std::unique_ptr<RecordingAudio>> made;
};

TEST(TheoraVideoManager, HandsTheSoundToTheFactorysInterfaceFromTheWorker)
{
    // Sources and the factory outlive the manager's clips.
    BytesSource silent(testclips::solidClip(16, 16, 10, 3));
    auto pcm = testclips::tone(2.0, 2, 44100, 440.0);
    BytesSource source(testclips::solidClip(16, 16, 10, 20, &pcm));
    RecordingFactory factory;
    TheoraVideoManager manager(1);
    manager.setAudioInterfaceFactory(&factory);
    EXPECT_EQ(manager.getAudioInterfaceFactory(), &factory);

    TheoraVideoClip* silentClip = manager.createVideoClip(&silent);
    ASSERT_NE(silentClip, nullptr);
    // A clip without sound must not ask the factory for an interface.
    EXPECT_TRUE(factory.made.empty());
    EXPECT_EQ(silentClip->getAudioInterface(), nullptr);

    TheoraVideoClip* clip = manager.createVideoClip(&source);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(factory.made.size(), 1u);
    RecordingAudio* audio = factory.made[0].get();
    EXPECT_EQ(clip->getAudioInterface(), audio);
    EXPECT_EQ(audio->getClip(), clip);
    EXPECT_EQ(audio->getNumChannels(), 2);
    EXPECT_EQ(audio->getFrequency(), 44100);

    ASSERT_EQ(play(manager, clip, 0.05f, 100).size(), 20u);
    // Two seconds at 44100 per second, counted per channel, with up to 4096 samples more accepted.
    EXPECT_GE(audio->samples(), 88200);
    EXPECT_LE(audio->samples(), 88200 + 4096);
    EXPECT_NEAR(audio->peak(), 0.5f, 0.1f);
    EXPECT_FALSE(audio->onMainThread());

    clip->seek(1.5f);
    // From 1.5 seconds only frames 15 to 19 remain. They fit into the precache, so decoding
    // reaches the end without a frame being taken.
    EXPECT_TRUE(waitFor([clip] { return clip->isDecodingFinished(); }));
    EXPECT_GE(audio->clears(), 1);
    // Half a second of sound is left after the seek, 0.5 * 44100 = 22050 samples. The lower count
    // also shows that the clear came before the new sound.
    EXPECT_GE(audio->samples(), 22050);
    EXPECT_LE(audio->samples(), 22050 + 4096);
    manager.destroyVideoClip(clip);
    manager.destroyVideoClip(silentClip);
}

TEST(TheoraVideoManager, PlaysAFileFromItsPath)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("theoraplayer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "clip.ogv").string();
    {
        // The inner block closes the file, so its data is written out before a clip opens it.
        std::ofstream out(path, std::ios::binary);
        out << testclips::solidClip(24, 16, 20, 6);
    }
    std::string textPath = (dir / "text.ogv").string();
    {
        std::ofstream out(textPath, std::ios::binary);
        out << std::string(3000, 't');
    }
    TheoraVideoManager manager;
    EXPECT_EQ(manager.getNumWorkerThreads(), 1);
    TheoraVideoClip* clip = manager.createVideoClip(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getName(), path);
    EXPECT_EQ(play(manager, clip, 0.025f, 100).size(), 6u);
    EXPECT_TRUE(clip->isDone());
    // A clip that was done has to play again in full, which makes the file source seek back to its
    // start.
    clip->restart();
    EXPECT_FALSE(clip->isDone());
    EXPECT_EQ(play(manager, clip, 0.025f, 100).size(), 6u);

    // The refusals: no such file, a file that is not Ogg, an output mode other than RGBA, a
    // power-of-two stride, and a null source. Each gives a null pointer and adds no clip.
    EXPECT_EQ(manager.createVideoClip((dir / "missing.ogv").string()), nullptr);
    EXPECT_EQ(manager.createVideoClip(textPath), nullptr);
    EXPECT_EQ(manager.createVideoClip(path, static_cast<TheoraOutputMode>(1)), nullptr);
    EXPECT_EQ(manager.createVideoClip(path, TH_OUTPUT_RGBA, 0, true), nullptr);
    EXPECT_EQ(manager.createVideoClip(static_cast<TheoraDataSource*>(nullptr)), nullptr);
    fs::remove_all(dir);
}

TEST(TheoraVideoManager, BrokenDataEndsTheClip)
{
    const std::string clip = testclips::solidClip(32, 32, 10, 20);
    const auto pages = testclips::pageOffsets(clip);
    // Pages: the first header, the other headers, then one page per frame.
    // The first frame's packet made to look like a header cannot be decoded.
    std::string badFrame = clip;
    badFrame[testclips::pageBodyOffset(badFrame, pages.at(2))] = static_cast<char>(0x80);
    // With a valid checksum the page is accepted, so the failure comes from the packet and not
    // from the page.
    testclips::fixPageChecksum(badFrame, pages.at(2));
    struct Case {
        const char* name;
        std::string bytes;
        size_t minFrames, maxFrames;
    };
    // The truncated clip is cut halfway between the first frame's page and the end, so some frames
    // remain but not all 20. In the other clip the very first frame fails, so nothing is shown.
    const Case cases[] = {
        {"truncated", clip.substr(0, (pages.at(2) + clip.size()) / 2), 1, 19},
        {"undecodable frame", badFrame, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BytesSource source(c.bytes);
        TheoraVideoManager manager(1);
        TheoraVideoClip* videoClip = manager.createVideoClip(&source);
        // The headers are whole in both cases, so the clip is created and the trouble comes up
        // only in the worker.
        ASSERT_NE(videoClip, nullptr);
        auto shown = play(manager, videoClip, 0.05f, 100);
        EXPECT_GE(shown.size(), c.minFrames);
        EXPECT_LE(shown.size(), c.maxFrames);
        // Broken data has to end the clip like a normal end, or a program waiting for isDone would
        // wait for ever.
        EXPECT_TRUE(videoClip->isDone());
        EXPECT_TRUE(videoClip->isDecodingFinished());
    }
}

TEST(TheoraVideoManager, SeveralClipsOnSeveralWorkers)
{
    std::vector<std::unique_ptr<BytesSource>> sources;
    RecordingFactory factory;
    // Held by pointer, so that the test can destroy it at a chosen point, while the sources and
    // the factory are still there.
    auto manager = std::make_unique<TheoraVideoManager>(2);
    manager->setAudioInterfaceFactory(&factory);
    auto pcm = testclips::tone(1.0, 2, 44100, 440.0);
    std::vector<TheoraVideoClip*> clips;
    for (int i = 0; i < 3; ++i) {
        // Each clip has its own source, as a source has a single read position. The unique_ptr
        // keeps its address fixed while the vector grows.
        sources.push_back(std::make_unique<BytesSource>(testclips::solidClip(32, 32, 30, 30, &pcm)));
        clips.push_back(manager->createVideoClip(sources.back().get()));
        ASSERT_NE(clips.back(), nullptr);
    }
    // Forty steps of 1/30 second run past the end of the one-second clips. Nothing waits for the
    // workers here, so a step may find no frame.
    for (int step = 0; step < 40; ++step) {
        manager->update(1.0f / 30);
        for (TheoraVideoClip* clip : clips)
            if (clip->getNextFrame())
                clip->popFrame();
        if (step == 10)
            clips[1]->seek(0.5f);
        if (step == 20) {
            // Destroyed while the workers may be decoding it, so the call has to wait for a
            // running decode step.
            manager->destroyVideoClip(clips[0]);
            // Taken out of the test's own list too, or the next step would use a deleted clip.
            clips.erase(clips.begin());
        }
    }
    // The manager destroys the clips still alive.
    manager.reset();
    EXPECT_EQ(factory.made.size(), 3u);
}

} // namespace
