#include "velko/video/audiointerface.h"
#include "velko/video/audiointerfacefactory.h"
#include "velko/video/memoryloader.h"
#include "velko/video/video.h"

#include "../../theoraplayer/tests/testclips.h"
#include "theoraplayer/theoravideoclip.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

using SFMLTheora::AudioInterface;
using SFMLTheora::MemoryLoader;
using SFMLTheora::Video;
using testclips::frameColour;

namespace {

// Sound plays to nothing unless the caller chose a driver.
const bool kNullAudio = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

template <typename Condition>
bool waitFor(Condition _condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// OpenAL's values that SFML's streaming thread asks for.
constexpr int kSourceState = 0x1010;
constexpr int kStopped = 0x1014;
constexpr int kBuffersProcessed = 0x1016;

// Holds SFML's streaming thread at the moment a test names, seen through the
// OpenAL queries it makes (this program's alGetSourcei comes before the
// library's), so that the test makes that moment happen instead of hoping to
// catch it. Armed once by the thread that then waits for the hold; any other
// thread can be held.
class StreamThreadGate {
public:
    enum class Point {
        None,
        // The thread found its source stopped and has not said so yet: the
        // stream still reads as playing.
        RunOut,
        // The thread said so (the stream reads as stopped) and winds down.
        WindingDown,
    };

    static StreamThreadGate& get()
    {
        static StreamThreadGate gate;
        return gate;
    }

    // _stopped tells, asked on the thread to hold, whether the stream reads as stopped.
    void arm(Point _point, std::function<bool()> _stopped = {})
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_point = _point;
        m_stopped = std::move(_stopped);
        m_armer = gettid();
        m_held = false;
        m_released = false;
        m_armerBlocks = false;
    }
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_held; });
    }
    // RunOut: lets the held thread go on.
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
            m_point = Point::None;
        }
        m_changed.notify_all();
    }
    // WindingDown: the armer is about to block on the held thread (it joins
    // it, or starts a stream that does); the thread goes on once it does.
    void armerBlocksNext()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armerBlocks = true;
        }
        m_changed.notify_all();
    }

    void sourceQueried(int _param, int _value)
    {
        thread_local bool inside = false;
        thread_local bool sawStop = false;
        if (inside)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_point == Point::None || gettid() == m_armer)
            return;
        const bool stop = _param == kSourceState && _value == kStopped;
        if (m_point == Point::WindingDown && stop) {
            sawStop = true;
            return;
        }
        // The query after the one that found the source stopped.
        const bool windingDown = m_point == Point::WindingDown && sawStop && _param == kBuffersProcessed;
        if (!windingDown && !(m_point == Point::RunOut && stop))
            return;
        sawStop = false;
        // Asked outside the lock: the answer queries the source too.
        inside = true;
        lock.unlock();
        const bool readsStopped = m_stopped();
        lock.lock();
        inside = false;
        if (m_point == Point::None || readsStopped != windingDown)
            return;
        m_held = true;
        lock.unlock();
        m_changed.notify_all();
        lock.lock();
        if (!windingDown) {
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
            return;
        }
        m_point = Point::None;
        const pid_t armer = m_armer;
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_armerBlocks; });
        lock.unlock();
        waitFor([armer] { return inFutexWait(armer); });
    }

private:
    // The thread waits for a lock, a condition or another thread's end.
    static bool inFutexWait(pid_t _thread)
    {
        std::ifstream in("/proc/self/task/" + std::to_string(_thread) + "/syscall");
        long number = -1;
        return (in >> number) && number == SYS_futex;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Point m_point = Point::None;
    std::function<bool()> m_stopped;
    pid_t m_armer = 0;
    bool m_held = false;
    bool m_released = false;
    bool m_armerBlocks = false;
};

} // namespace

extern "C" void alGetSourcei(unsigned int _source, int _param, int* _value)
{
    using Query = void (*)(unsigned int, int, int*);
    static const Query real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "alGetSourcei"));
    real(_source, _param, _value);
    StreamThreadGate::get().sourceQueried(_param, *_value);
}

namespace {

TEST(MemoryLoader, ReadsSeeksAndClampsWithinItsCopy)
{
    std::string bytes = "abcdefghij";
    MemoryLoader loader("clip", bytes.data(), 10);
    bytes[0] = 'X';
    EXPECT_EQ(loader.getName(), "clip");
    EXPECT_EQ(loader.getSize(), 10);
    struct Step {
        long seekTo;  // -1: no seek
        int want;
        const char* expected;
        long position;
    };
    const Step steps[] = {
        {-1, 4, "abcd", 4}, {8, 4, "ij", 10}, {-1, 4, "", 10}, {-1000, 3, "abc", 3},
        {1000, 2, "", 10}, {5, 0, "", 5},   {5, -3, "", 5},   {0, 100, "abcdefghij", 10},
    };
    for (const Step& s : steps) {
        if (s.seekTo != -1)
            loader.seek(s.seekTo);
        char out[128] = {};
        int got = loader.read(out, s.want);
        EXPECT_EQ(std::string(out, static_cast<size_t>(std::max(got, 0))), s.expected) << s.seekTo << " " << s.want;
        EXPECT_EQ(loader.getPosition(), s.position);
    }
    EXPECT_FALSE(loader.load("bad", bytes.data(), -1));
    EXPECT_EQ(loader.getSize(), 0);
    char out[4];
    EXPECT_EQ(loader.read(out, 4), 0);
    EXPECT_FALSE(loader.load("missing", nullptr, 4));
    EXPECT_TRUE(loader.load("empty", nullptr, 0));
    EXPECT_EQ(loader.read(out, 4), 0);
    EXPECT_TRUE(loader.load("again", "xyz", 3));
    loader.clear();
    EXPECT_EQ(loader.getSize(), 0);
    EXPECT_EQ(loader.getPosition(), 0);
    EXPECT_EQ(loader.read(out, 4), 0);
}

// Records play requests instead of starting the stream, and exposes the data request.
class QuietAudio : public AudioInterface {
public:
    QuietAudio(int _channels) : AudioInterface(nullptr, _channels, 44100) {}
    void play() override { ++plays; }
    bool request(std::vector<int16_t>& _out, const int16_t** _pointer = nullptr)
    {
        Chunk chunk;
        bool more = onGetData(chunk);
        _out.assign(chunk.samples, chunk.samples + (more ? chunk.sampleCount : 0));
        if (_pointer)
            *_pointer = chunk.samples;
        return more;
    }
    void insert(std::vector<std::vector<float>> _channels)
    {
        std::vector<float*> pointers;
        for (auto& channel : _channels)
            pointers.push_back(channel.data());
        insertData(pointers.data(), static_cast<int>(_channels[0].size()));
    }
    int plays = 0;
};

TEST(VideoAudioInterface, ConvertsInterleavesAndClampsSamples)
{
    QuietAudio audio(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    audio.insert({{1.5f, 0.99999f, 0.5f, nan, 0.0f}, {-2.0f, -1.0f, -0.5f, 0.25f, -nan}});
    EXPECT_EQ(audio.plays, 1);
    std::vector<int16_t> chunk;
    ASSERT_TRUE(audio.request(chunk));
    EXPECT_EQ(chunk, (std::vector<int16_t>{32767, -32767, 32766, -32767, 16383, -16383, 0, 8191, 0, 0}));
}

TEST(VideoAudioInterface, HandsOutChunksOfAtMost4096Values)
{
    QuietAudio audio(2);
    std::vector<float> left(3000, 0.25f), right(3000, -0.25f);
    audio.insert({left, right});
    std::vector<int16_t> chunk;
    const int16_t* pointer = nullptr;
    ASSERT_TRUE(audio.request(chunk, &pointer));
    EXPECT_EQ(chunk.size(), 4096u);
    // The chunk is the stream's own copy: clearing and refilling the buffer
    // while SFML plays it does not change it.
    audio.clear();
    audio.insert({std::vector<float>(10, 1.0f), std::vector<float>(10, 1.0f)});
    EXPECT_EQ(pointer[0], 8191);
    EXPECT_EQ(pointer[4095], -8191);
    ASSERT_TRUE(audio.request(chunk));
    EXPECT_EQ(chunk, std::vector<int16_t>(20, 32767));
    EXPECT_FALSE(audio.request(chunk));

    audio.insert({left, right});
    ASSERT_TRUE(audio.request(chunk));
    EXPECT_EQ(chunk.size(), 4096u);
    ASSERT_TRUE(audio.request(chunk));
    EXPECT_EQ(chunk.size(), 1904u);
    EXPECT_EQ(chunk.back(), -8191);
    EXPECT_FALSE(audio.request(chunk));
}

TEST(VideoAudioInterface, SeekEmptiesTheBufferAndSetsTheTime)
{
    QuietAudio audio(1);
    audio.insert({std::vector<float>(5000, 0.5f)});
    std::vector<int16_t> chunk;
    ASSERT_TRUE(audio.request(chunk));
    const int playsBefore = audio.plays;
    audio.seek(2.5f);
    EXPECT_FLOAT_EQ(audio.getTime(), 2.5f);
    EXPECT_EQ(audio.plays, playsBefore + 1);
    EXPECT_FALSE(audio.request(chunk));
    audio.insert({std::vector<float>(10, -0.5f)});
    ASSERT_TRUE(audio.request(chunk));
    EXPECT_EQ(chunk, std::vector<int16_t>(10, -16383));
}

TEST(VideoAudioInterface, FactoryKeepsOnlyTheLastInterface)
{
    SFMLTheora::AudioInterfaceFactory factory;
    EXPECT_EQ(factory.getCurrent(), nullptr);
    TheoraAudioInterface* first = factory.createInstance(nullptr, 2, 44100);
    EXPECT_EQ(factory.getCurrent(), first);
    TheoraAudioInterface* second = factory.createInstance(nullptr, 1, 22050);
    EXPECT_EQ(factory.getCurrent(), second);
    EXPECT_EQ(factory.getCurrent()->getChannelCount(), 1);
    EXPECT_EQ(factory.getCurrent()->getSampleRate(), 22050);
    EXPECT_EQ(factory.getCurrent()->getChannelCount(), second->getNumChannels());
}

// Serves the bytes up to a limit the test raises; reads past it wait.
class GatedSource : public TheoraDataSource {
public:
    GatedSource(std::string _bytes, long _allowed) : m_bytes(std::move(_bytes)), m_allowed(_allowed) {}
    int read(void* _output, int _bytes) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const long size = static_cast<long>(m_bytes.size());
        m_changed.wait(lock, [&] { return m_position < m_allowed || m_allowed >= size; });
        long count = std::min<long>(_bytes, std::min(m_allowed, size) - m_position);
        if (count <= 0)
            return 0;
        std::memcpy(_output, m_bytes.data() + m_position, static_cast<size_t>(count));
        m_position += count;
        return static_cast<int>(count);
    }
    std::string getName() override { return "gated"; }
    void seek(long _position) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_position = std::clamp(_position, 0L, static_cast<long>(m_bytes.size()));
    }
    long getSize() override { return static_cast<long>(m_bytes.size()); }
    long getPosition() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_position;
    }
    // Lets every read through when it goes out of scope, so that no worker
    // stays blocked on the source.
    struct OpenAll {
        GatedSource& source;
        ~OpenAll() { source.allow(std::numeric_limits<long>::max()); }
    };
    void allow(long _bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_allowed = _bytes;
        }
        m_changed.notify_all();
    }

private:
    std::string m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_allowed;
    long m_position = 0;
};

TEST(Video, DoesNothingWithoutAClip)
{
    Video video;
    EXPECT_EQ(video.getClip(), nullptr);
    EXPECT_FALSE(video.loadFromMemory("clip", "OggS", 4));
    testclips::BytesSource source("x");
    EXPECT_FALSE(video.loadFromDataSource(&source));
    EXPECT_FALSE(video.loadFromFile(std::string(ZMARA_SOURCE_DIR) + "/no/such/video.ogv"));
    EXPECT_EQ(video.getClip(), nullptr);
    EXPECT_FALSE(video.isDone());
    EXPECT_FALSE(video.isPaused());
    EXPECT_FALSE(video.getAutoRestart());
    video.setAutoRestart(true);
    video.play();
    video.pause();
    video.togglePause();
    video.stop();
    video.restart();
    video.seek(1.0f);
    video.update(1.0f);
    video.update(sf::seconds(1.0f));
    EXPECT_EQ(video.getTexture(), nullptr);
    // The failed file load made the player: memory loads work from now on.
    std::string clip = testclips::solidClip(16, 16, 10, 2);
    EXPECT_TRUE(video.loadFromMemory("clip", clip.data(), static_cast<int32_t>(clip.size())));
    EXPECT_FALSE(video.loadFromMemory("text", "not a video at all", 18));
    EXPECT_EQ(video.getClip(), nullptr);
    EXPECT_FALSE(video.loadFromMemory("negative", clip.data(), -4));
    video.cleanup();
    EXPECT_FALSE(video.loadFromMemory("clip", clip.data(), static_cast<int32_t>(clip.size())));
    EXPECT_TRUE(video.init());
    EXPECT_TRUE(video.loadFromMemory("clip", clip.data(), static_cast<int32_t>(clip.size())));
}

TEST(Video, WaitsForHalfThePrecacheOnlyForItsFirstClip)
{
    const std::string bytes = testclips::solidClip(16, 16, 10, 40);
    const auto pages = testclips::pageOffsets(bytes);
    // Pages: first header, other headers, then one page per frame.
    GatedSource source(bytes, static_cast<long>(pages.at(2)));
    GatedSource second(bytes, static_cast<long>(pages.at(2)));
    {
        Video video;
        GatedSource::OpenAll openFirst{source};
        GatedSource::OpenAll openSecond{second};
        ASSERT_TRUE(video.init());
        ASSERT_TRUE(video.loadFromDataSource(&source));
        TheoraVideoClip* clip = video.getClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(video.getAutoRestart());
        ASSERT_EQ(clip->getNumPrecachedFrames(), 16);

        source.allow(static_cast<long>(pages.at(2 + 7)));
        ASSERT_TRUE(waitFor([clip] { return clip->getNumReadyFrames() == 7; }));
        video.update(0.1f);
        EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.0f);
        EXPECT_EQ(video.getTexture(), nullptr);

        source.allow(static_cast<long>(pages.at(2 + 8)));
        ASSERT_TRUE(waitFor([clip] { return clip->getNumReadyFrames() == 8; }));
        video.update(0.04f);
        EXPECT_FLOAT_EQ(clip->getTimer()->getTime(), 0.04f);
        EXPECT_NE(video.getTexture(), nullptr);
        source.allow(static_cast<long>(bytes.size()));

        // The next clip plays at once, with nothing decoded yet.
        ASSERT_TRUE(video.loadFromDataSource(&second));
        video.update(0.04f);
        EXPECT_FLOAT_EQ(video.getClip()->getTimer()->getTime(), 0.04f);
        second.allow(static_cast<long>(bytes.size()));
        video.unload();
    }
}

// Plays the whole clip, one update per half frame, and gives the texture's
// colour each time it changes (neighbouring frames have different colours).
std::vector<sf::Color> playAll(Video& _video, float _fps)
{
    std::vector<sf::Color> shown;
    TheoraVideoClip* first = _video.getClip();
    // Past the start gate at the first update.
    EXPECT_TRUE(waitFor([first] {
        return first->getNumReadyFrames() * 2 >= first->getNumPrecachedFrames() || first->isDecodingFinished();
    }));
    for (int step = 0; step < 1000 && !_video.isDone(); ++step) {
        TheoraVideoClip* clip = _video.getClip();
        EXPECT_TRUE(waitFor([clip] { return clip->getNumReadyFrames() > 0 || clip->isDecodingFinished(); }));
        _video.update(0.5f / _fps);
        if (!_video.getTexture())
            continue;
        sf::Vector2u size = _video.getTexture()->getSize();
        sf::Color colour = _video.getTexture()->copyToImage().getPixel(size.x / 2, size.y / 2);
        if (shown.empty() || shown.back() != colour)
            shown.push_back(colour);
    }
    return shown;
}

TEST(Video, ShowsEachFrameAsItsTextureAndEnds)
{
    Video video;
    ASSERT_TRUE(video.init());
    std::string clip = testclips::solidClip(40, 24, 10, 10);
    ASSERT_TRUE(video.loadFromMemory("colours", clip.data(), static_cast<int32_t>(clip.size())));
    EXPECT_EQ(video.getClip()->getWidth(), 40);
    EXPECT_EQ(video.getClip()->getHeight(), 24);
    video.setPosition(100.0f, 50.0f);
    video.setScale(2.0f, 3.0f);
    auto shown = playAll(video, 10.0f);
    ASSERT_EQ(shown.size(), 10u);
    for (size_t i = 0; i < shown.size(); ++i) {
        testclips::Rgb c = frameColour(static_cast<int>(i));
        EXPECT_NEAR(shown[i].r, c[0], 8) << i;
        EXPECT_NEAR(shown[i].g, c[1], 8) << i;
        EXPECT_NEAR(shown[i].b, c[2], 8) << i;
        EXPECT_EQ(shown[i].a, 255);
    }
    ASSERT_NE(video.getTexture(), nullptr);
    EXPECT_EQ(video.getTexture()->getSize(), sf::Vector2u(40, 24));
    EXPECT_TRUE(video.getTexture()->isSmooth());
    EXPECT_EQ(video.getTextureRect(), sf::IntRect(0, 0, 40, 24));
    EXPECT_EQ(video.getPosition(), sf::Vector2f(100.0f, 50.0f));
    EXPECT_EQ(video.getScale(), sf::Vector2f(2.0f, 3.0f));
    EXPECT_TRUE(video.isDone());

    // A clip shorter than half the precache still starts, and ends.
    std::string shortClip = testclips::solidClip(40, 24, 10, 3);
    Video fresh;
    ASSERT_TRUE(fresh.init());
    ASSERT_TRUE(fresh.loadFromMemory("short", shortClip.data(), static_cast<int32_t>(shortClip.size())));
    EXPECT_EQ(playAll(fresh, 10.0f).size(), 3u);
    EXPECT_TRUE(fresh.isDone());
}

// Delivers planar samples as the player's worker does.
void deliver(AudioInterface& _audio, std::vector<std::vector<float>>& _channels)
{
    std::vector<float*> pointers;
    for (auto& channel : _channels)
        pointers.push_back(channel.data());
    _audio.insertData(pointers.data(), static_cast<int>(_channels[0].size()));
}

// A game's frame for the owner of a clip's sound: the video's update, or the
// stream's keepPlaying when a test is the owner.
void frame(Video& _video)
{
    _video.update(0.01f);
}

void frame(AudioInterface& _audio)
{
    _audio.keepPlaying();
}

// Frames as a game makes them, 4 ms apart.
template <typename Owner>
void frames(Owner& _owner, int _count)
{
    for (; _count > 0; --_count) {
        frame(_owner);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// Frames until _condition holds (at most 10 s).
template <typename Owner, typename Condition>
bool framesUntil(Owner& _owner, Condition _condition)
{
    return waitFor([&] {
        frames(_owner, 1);
        return _condition();
    });
}

// Loads a clip with sound and waits for its sound to play; its stream.
AudioInterface* playWithSound(Video& _video, const std::string& _clip)
{
    if (!_video.init() || !_video.loadFromMemory("tone", _clip.data(), static_cast<int32_t>(_clip.size())))
        return nullptr;
    AudioInterface* audio = _video.getAudioFactory()->getCurrent();
    TheoraVideoClip* clip = _video.getClip();
    // The worker's first sound starts the stream; the frames keep it playing
    // while the worker decodes its precache (and delivers its sound).
    if (!audio || !waitFor([&_video, audio, clip] {
            _video.update(0.0f);
            return clip->getNumReadyFrames() == clip->getNumPrecachedFrames() &&
                   audio->getStatus() == sf::SoundStream::Playing && audio->getPlayingOffset() > sf::Time::Zero;
        }))
        return nullptr;
    return audio;
}

// Each control of a playing video with sound reaches the clip and its sound
// stream, as does a stream that runs dry with sound waiting, which the
// video's update alone plays on.
TEST(Video, EachControlReachesTheClipAndItsSound)
{
    enum class Control { Play, Pause, TogglePause, Stop, Restart, Seek, RunDry };
    enum class Sound { PlaysOn, Paused, Stopped };
    struct Row {
        const char* name;
        std::vector<Control> controls;
        bool clipPaused;
        Sound sound;
        float clipTime;  // -1: not checked
    };
    const Row rows[] = {
        {"pause", {Control::Pause}, true, Sound::Paused, -1.0f},
        {"play after pause", {Control::Pause, Control::Play}, false, Sound::PlaysOn, -1.0f},
        {"togglePause", {Control::TogglePause}, true, Sound::Paused, -1.0f},
        {"togglePause twice", {Control::TogglePause, Control::TogglePause}, false, Sound::PlaysOn, -1.0f},
        {"stop", {Control::Stop}, true, Sound::Stopped, 0.0f},
        {"play after stop", {Control::Stop, Control::Play}, false, Sound::PlaysOn, 0.0f},
        {"restart", {Control::Restart}, false, Sound::PlaysOn, 0.0f},
        {"restart when paused", {Control::Pause, Control::Restart}, false, Sound::PlaysOn, 0.0f},
        {"seek", {Control::Seek}, false, Sound::PlaysOn, 1.2f},
        {"seek when paused", {Control::Pause, Control::Seek}, true, Sound::Stopped, 1.2f},
        {"run dry under update alone", {Control::RunDry}, false, Sound::PlaysOn, -1.0f},
    };
    // Four seconds at 5 frames a second: the precache holds three seconds of
    // sound, which the stream still plays when the controls come.
    auto pcm = testclips::tone(4.0, 2, 44100, 440.0);
    const std::string clip = testclips::solidClip(32, 32, 5, 20, &pcm);
    StreamThreadGate& gate = StreamThreadGate::get();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Video video;
        AudioInterface* audio = playWithSound(video, clip);
        ASSERT_NE(audio, nullptr);
        TheoraVideoClip* theClip = video.getClip();
        for (Control control : row.controls) {
            switch (control) {
            case Control::Play: video.play(); break;
            case Control::Pause: video.pause(); break;
            case Control::TogglePause: video.togglePause(); break;
            case Control::Stop: video.stop(); break;
            case Control::Restart: video.restart(); break;
            case Control::Seek:
                video.seek(1.2f);
                EXPECT_FLOAT_EQ(audio->getTime(), 1.2f);
                break;
            case Control::RunDry: {
                // The clip's end: the worker has delivered all it will, and
                // the stream played it out.
                video.seek(3.9f);
                ASSERT_TRUE(waitFor([&] {
                    return theClip->isDecodingFinished() && audio->getStatus() == sf::SoundStream::Stopped;
                }));
                // Told no more at once, the stream plays out a short piece;
                // more comes before it ends.
                gate.arm(StreamThreadGate::Point::RunOut,
                         [audio] { return audio->getStatus() == sf::SoundStream::Stopped; });
                std::vector<std::vector<float>> piece(2, std::vector<float>(64, 0.1f));
                std::vector<std::vector<float>> rest(2, std::vector<float>(22050, 0.2f));
                deliver(*audio, piece);
                const bool held = gate.waitUntilHeld();
                deliver(*audio, rest);
                gate.release();
                ASSERT_TRUE(held) << "the stream never ran out";
                break;
            }
            }
        }
        EXPECT_EQ(video.isPaused(), row.clipPaused);
        if (row.clipTime >= 0.0f) {
            EXPECT_FLOAT_EQ(theClip->getTimer()->getTime(), row.clipTime);
        }
        const sf::Time from = audio->getPlayingOffset();
        if (row.sound == Sound::PlaysOn) {
            EXPECT_TRUE(framesUntil(video, [&] {
                return audio->getStatus() == sf::SoundStream::Playing &&
                       audio->getPlayingOffset() > from + sf::milliseconds(100);
            })) << "status " << audio->getStatus() << ", at " << audio->getPlayingOffset().asSeconds() << " s";
            continue;
        }
        // The worker decodes on (a stop or a seek starts it again) and
        // delivers; the frames go on.
        ASSERT_TRUE(waitFor([theClip] {
            return theClip->getNumReadyFrames() == theClip->getNumPrecachedFrames() || theClip->isDecodingFinished();
        }));
        frames(video, 25);
        EXPECT_EQ(audio->getStatus(), row.sound == Sound::Paused ? sf::SoundStream::Paused : sf::SoundStream::Stopped);
        EXPECT_EQ(audio->getPlayingOffset(), row.sound == Sound::Paused ? from : sf::Time::Zero);
    }
}

// The clip's sound has its own stream; a restarted clip plays to its end and
// a stopped one is not done; loading again replaces the clip and its sound.
TEST(Video, ItsClipsSoundIsItsOwnUntilTheNextLoad)
{
    auto pcm = testclips::tone(2.0, 2, 44100, 440.0);
    std::string clip = testclips::solidClip(32, 32, 10, 20, &pcm);
    Video video;
    AudioInterface* audio = playWithSound(video, clip);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getSampleRate(), 44100);
    EXPECT_EQ(audio->getClip(), video.getClip());

    video.restart();
    video.setAutoRestart(true);
    EXPECT_TRUE(video.getAutoRestart());
    video.setAutoRestart(false);
    EXPECT_EQ(playAll(video, 10.0f).size(), 20u);
    EXPECT_TRUE(video.isDone());
    video.stop();
    EXPECT_TRUE(video.isPaused());
    EXPECT_FALSE(video.isDone());

    ASSERT_TRUE(video.loadFromMemory("again", clip.data(), static_cast<int32_t>(clip.size())));
    EXPECT_NE(video.getAudioFactory()->getCurrent(), nullptr);
    EXPECT_NE(video.getAudioFactory()->getCurrent(), audio);
    EXPECT_EQ(video.getAudioFactory()->getCurrent()->getClip(), video.getClip());
}

// The sound of an unloaded clip ends with it, and a clip without sound
// loaded next does not bring it back on play.
TEST(Video, AnUnloadedClipsSoundEndsWithIt)
{
    auto pcm = testclips::tone(2.0, 2, 44100, 440.0);
    std::string clip = testclips::solidClip(32, 32, 10, 20, &pcm);
    std::string silent = testclips::solidClip(32, 32, 10, 20);
    Video video;
    ASSERT_NE(playWithSound(video, clip), nullptr);
    video.unload();
    auto playing = [&video] {
        AudioInterface* current = video.getAudioFactory()->getCurrent();
        return current && current->getStatus() == sf::SoundStream::Playing;
    };
    EXPECT_FALSE(playing());

    ASSERT_TRUE(video.loadFromMemory("silent", silent.data(), static_cast<int32_t>(silent.size())));
    video.stop();
    video.play();
    // The silent clip decodes and shows its frames.
    TheoraVideoClip* silentClip = video.getClip();
    EXPECT_TRUE(framesUntil(video, [silentClip] { return silentClip->getNumReadyFrames() > 0; }));
    frames(video, 5);
    EXPECT_FALSE(playing());
}

// Play on a video that already plays (its first sound started the stream)
// goes on where the sound is: the chunks the stream holds are not dropped.
TEST(VideoSound, PlayOnAPlayingStreamGoesOn)
{
    SFMLTheora::AudioInterface audio(nullptr, 2, 44100);
    std::vector<float> second(44100, 0.1f);
    float* channels[] = {second.data(), second.data()};
    audio.insertData(channels, 44100);
    ASSERT_TRUE(waitFor([&] { return audio.getPlayingOffset() > sf::milliseconds(100); }));
    const sf::Time before = audio.getPlayingOffset();
    audio.play();
    EXPECT_EQ(audio.getStatus(), sf::SoundStream::Playing);
    EXPECT_GE(audio.getPlayingOffset(), before);
}

// Records the sound the stream is handed, in order.
class HandedLog : public AudioInterface {
public:
    HandedLog(int _channels, int _rate) : AudioInterface(nullptr, _channels, _rate) {}
    ~HandedLog() override { stop(); }
    std::vector<int16_t> sound()
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_sound;
    }
    std::function<bool()> stopped()
    {
        return [this] { return getStatus() == sf::SoundStream::Stopped; };
    }

protected:
    bool onGetData(Chunk& _data) override
    {
        const bool more = AudioInterface::onGetData(_data);
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (more)
            m_sound.insert(m_sound.end(), _data.samples, _data.samples + _data.sampleCount);
        return more;
    }

private:
    std::mutex m_logMutex;
    std::vector<int16_t> m_sound;
};

// Frames go on until the last _count values handed out are all _value (at
// most 10 s); whether they are.
bool framesUntilItEndsWith(HandedLog& _audio, size_t _count, int16_t _value)
{
    return framesUntil(_audio, [&] {
        const std::vector<int16_t> sound = _audio.sound();
        return sound.size() >= _count && std::all_of(sound.end() - static_cast<std::ptrdiff_t>(_count), sound.end(),
                                                     [_value](int16_t _v) { return _v == _value; });
    });
}

// Sound delivered after the stream ran dry and ended (a short first piece, a
// seek, play before the first delivery), or while it plays out its last
// chunk told there is no more, is all played while the frames go on.
TEST(VideoSound, SoundDeliveredAsOrAfterTheStreamRanDryIsPlayed)
{
    enum class Start { ShortPiece, Seek, PlayFirst, WhileRunningDry };
    struct Case {
        Start start;
        int channels;
        int rate;
    };
    const Case cases[] = {
        {Start::ShortPiece, 1, 44100}, {Start::ShortPiece, 2, 44100},      {Start::Seek, 2, 44100},
        {Start::PlayFirst, 1, 22050},  {Start::WhileRunningDry, 1, 44100}, {Start::WhileRunningDry, 2, 22050},
    };
    const int16_t mark = static_cast<int16_t>(0.2f * 32767.0f);
    StreamThreadGate& gate = StreamThreadGate::get();
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(static_cast<int>(c.start)) + ", " + std::to_string(c.channels) +
                     " channels at " + std::to_string(c.rate));
        HandedLog audio(c.channels, c.rate);
        const size_t firstLength = c.start == Start::Seek ? static_cast<size_t>(c.rate) : 64u;
        const size_t channels = static_cast<size_t>(c.channels);
        std::vector<std::vector<float>> first(channels, std::vector<float>(firstLength, 0.1f));
        std::vector<std::vector<float>> rest(channels, std::vector<float>(static_cast<size_t>(c.rate / 2), 0.2f));
        if (c.start == Start::PlayFirst) {
            audio.play();
        } else {
            if (c.start == Start::WhileRunningDry)
                gate.arm(StreamThreadGate::Point::RunOut, audio.stopped());
            deliver(audio, first);
            if (c.start == Start::Seek) {
                ASSERT_TRUE(waitFor([&] { return !audio.sound().empty(); }));
                audio.seek(0.5f);
            }
        }
        if (c.start == Start::WhileRunningDry) {
            // Held as it finds the first piece played out, still playing.
            const bool held = gate.waitUntilHeld();
            deliver(audio, rest);
            gate.release();
            ASSERT_TRUE(held) << "the stream never ran out";
        } else {
            // Ran dry, and ended.
            ASSERT_TRUE(waitFor(audio.stopped()));
            deliver(audio, rest);
        }
        const size_t restValues = rest[0].size() * channels;
        EXPECT_TRUE(framesUntilItEndsWith(audio, restValues, mark));
        EXPECT_LE(audio.sound().size(), restValues + firstLength * channels);
    }
}

// A stream its caller paused or stopped, while it played or not (before the
// first sound, after it ran dry and ended), or paused and then seeked, stays
// silent while the worker delivers and the frames go on; play plays what came.
TEST(VideoSound, APausedOrStoppedStreamStaysSilentUntilPlay)
{
    enum class Hold { PauseFirst, PauseAfterItEnded, StopAfterItEnded, StopWhilePlaying, PauseThenSeek, PauseWhilePlaying };
    struct Case {
        Hold hold;
        size_t first;  // values per channel delivered before the hold
        sf::SoundStream::Status status;
    };
    const Case cases[] = {
        {Hold::PauseFirst, 0, sf::SoundStream::Stopped},
        {Hold::PauseAfterItEnded, 64, sf::SoundStream::Stopped},
        {Hold::StopAfterItEnded, 64, sf::SoundStream::Stopped},
        {Hold::StopWhilePlaying, 44100, sf::SoundStream::Stopped},
        {Hold::PauseThenSeek, 44100, sf::SoundStream::Stopped},
        {Hold::PauseWhilePlaying, 44100, sf::SoundStream::Paused},
    };
    const int16_t mark = static_cast<int16_t>(0.2f * 32767.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE("hold " + std::to_string(static_cast<int>(c.hold)));
        HandedLog audio(2, 44100);
        std::vector<std::vector<float>> first(2, std::vector<float>(c.first, 0.1f));
        std::vector<std::vector<float>> rest(2, std::vector<float>(11025, 0.2f));
        if (c.first > 0) {
            deliver(audio, first);
            // Handed out; a long piece plays (the stream has filled its queue).
            ASSERT_TRUE(waitFor([&] {
                return !audio.sound().empty() &&
                       (c.first < AudioInterface::kMaxChunk || audio.getPlayingOffset() > sf::Time::Zero);
            }));
        }
        if (c.hold == Hold::PauseAfterItEnded || c.hold == Hold::StopAfterItEnded) {
            ASSERT_TRUE(waitFor(audio.stopped()));
        }
        if (c.hold == Hold::StopAfterItEnded || c.hold == Hold::StopWhilePlaying)
            audio.stop();
        else
            audio.pause();
        if (c.hold == Hold::PauseThenSeek)
            audio.seek(0.5f);
        const size_t handed = audio.sound().size();
        deliver(audio, rest);
        frames(audio, 50);
        EXPECT_EQ(audio.getStatus(), c.status);
        EXPECT_EQ(audio.sound().size(), handed);

        audio.play();
        const size_t restValues = rest[0].size() * 2;
        EXPECT_TRUE(framesUntilItEndsWith(audio, restValues, mark));
    }
}

// Sound that comes as the stream's thread winds down (it ended for want of
// sound) starts the stream again at once, and the restarted stream plays on.
// (SFML mixes up a stream started while the thread of the last one still
// winds down with that one: the new one ends at once.)
TEST(VideoSound, AStreamRestartedAsItsThreadWindsDownPlaysOn)
{
    StreamThreadGate& gate = StreamThreadGate::get();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        HandedLog audio(1, 44100);
        std::vector<std::vector<float>> first(1, std::vector<float>(64, 0.1f));
        std::vector<std::vector<float>> rest(1, std::vector<float>(8 * AudioInterface::kMaxChunk, 0.2f));
        gate.arm(StreamThreadGate::Point::WindingDown, audio.stopped());
        deliver(audio, first);
        ASSERT_TRUE(gate.waitUntilHeld()) << "the stream's thread never wound down";
        // The delivery restarts the stream; the held thread goes on once
        // this thread waits for it.
        gate.armerBlocksNext();
        deliver(audio, rest);
        // With no frame to start it again, the stream hands out all of the rest.
        EXPECT_TRUE(waitFor([&] { return audio.sound().size() >= first[0].size() + rest[0].size(); }))
            << audio.sound().size() << " values handed out, " << audio.getStatus();
    }
}

// Seeded random deliveries, frames, waits, plays, seeks and stops on a few
// streams at once; the count is ZMARA_VIDEO_SOUND_SEQUENCES
// (default 200), the seed ZMARA_VIDEO_SOUND_SEED. After every step: the sound
// handed out is what was delivered, in order, each value once (a seek drops
// what waits); a stream the caller stopped stays stopped as deliveries,
// seeks and frames go on, till play; at
// a wait, frames go on until all that was delivered is handed out, as they do
// at the end, played on.
TEST(VideoSound, RandomDeliveriesArePlayedInOrderOnce)
{
    const char* count = std::getenv("ZMARA_VIDEO_SOUND_SEQUENCES");
    const char* seed = std::getenv("ZMARA_VIDEO_SOUND_SEED");
    const int sequences = count ? std::atoi(count) : 200;
    const unsigned firstSeed = seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 31u;
    enum class Op { Deliver, Frames, Wait, Play, Seek, Stop };
    const Op ops[] = {Op::Deliver, Op::Deliver, Op::Deliver, Op::Frames, Op::Frames,
                      Op::Wait,    Op::Play,    Op::Seek,    Op::Stop};

    std::atomic<bool> failed{false};
    auto run = [&](unsigned _seed) {
        std::mt19937 random(_seed);
        const int channels = 1 + static_cast<int>(random() % 2);
        const int rate = random() % 2 ? 44100 : 22050;
        HandedLog audio(channels, rate);
        std::vector<int16_t> expected;
        bool stopped = false;
        int next = 1;
        std::string trace;
        const int steps = 4 + static_cast<int>(random() % 10);
        for (int step = 0; step < steps; ++step) {
            const Op op = ops[random() % std::size(ops)];
            trace += " " + std::to_string(static_cast<int>(op));
            switch (op) {
            case Op::Deliver: {
                const size_t frames = 1 + random() % 2000;
                std::vector<std::vector<float>> input(static_cast<size_t>(channels));
                for (size_t i = 0; i < frames; ++i) {
                    for (auto& channel : input)
                        channel.push_back((static_cast<float>(next) + 0.5f) / 32767.0f);
                    expected.insert(expected.end(), static_cast<size_t>(channels), static_cast<int16_t>(next));
                    next = next % 30000 + 1;
                }
                deliver(audio, input);
                break;
            }
            case Op::Frames:
                frames(audio, static_cast<int>(random() % 5));
                break;
            case Op::Wait:
                break;
            case Op::Play:
                audio.play();
                stopped = false;
                break;
            case Op::Seek:
                audio.seek(0.25f);
                expected = audio.sound();
                break;
            case Op::Stop:
                audio.stop();
                stopped = true;
                break;
            }
            std::vector<int16_t> sound = audio.sound();
            const bool inOrder =
                sound.size() <= expected.size() && std::equal(sound.begin(), sound.end(), expected.begin());
            // Frames go on: a stopped stream stays stopped, any other hands
            // out all that was delivered.
            bool allHanded = true;
            bool stoppedStays = true;
            if (stopped) {
                frames(audio, 2);
                stoppedStays = audio.getStatus() == sf::SoundStream::Stopped;
            } else if (op == Op::Wait) {
                allHanded = framesUntil(audio, [&] { return audio.sound().size() >= expected.size(); });
            }
            sound = audio.sound();
            if (!inOrder || !allHanded || !stoppedStays || sound.size() > expected.size()) {
                ADD_FAILURE() << "seed " << _seed << ", step " << step << ", ops" << trace << ": in order " << inOrder
                              << ", " << sound.size() << " of " << expected.size() << " values handed out"
                              << (stoppedStays ? "" : ", stopped stream restarted");
                failed = true;
                return;
            }
        }
        if (stopped)
            audio.play();
        if (!framesUntil(audio, [&] { return audio.sound().size() >= expected.size(); }) || audio.sound() != expected) {
            ADD_FAILURE() << "seed " << _seed << ", ops" << trace << ": at the end " << audio.sound().size() << " of "
                          << expected.size() << " values handed out";
            failed = true;
        }
    };

    const int streams = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < streams; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < sequences && !failed; i += streams)
                run(firstSeed + static_cast<unsigned>(i));
        });
    for (std::thread& thread : threads)
        thread.join();
}

// Every chunk handed out holds whole frames, whatever the channel count: a
// chunk that ends inside a frame is refused by the device and shifts the
// channels of all that follows.
TEST(VideoAudioInterface, ChunksHoldWholeFramesForEveryChannelCount)
{
    for (int channels = 1; channels <= 8; ++channels) {
        QuietAudio audio(channels);
        const int frames = 3000;
        std::vector<std::vector<float>> input(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                input[static_cast<size_t>(c)].push_back(static_cast<float>(c) / 10.0f);
        audio.insert(input);
        std::vector<int16_t> played, chunk;
        while (played.size() < static_cast<size_t>(frames * channels)) {
            ASSERT_TRUE(audio.request(chunk));
            ASSERT_FALSE(chunk.empty());
            EXPECT_EQ(chunk.size() % static_cast<size_t>(channels), 0u) << channels << " channels";
            played.insert(played.end(), chunk.begin(), chunk.end());
        }
        ASSERT_EQ(played.size(), static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(played[i], static_cast<int16_t>(static_cast<float>(i % static_cast<size_t>(channels)) / 10.0f *
                                                      32767.0f))
                << channels << " channels, value " << i;
    }
}

} // namespace
