#include "velko/video/audiointerface.h"
#include "velko/video/audiointerfacefactory.h"
#include "velko/video/memoryloader.h"
#include "velko/video/video.h"

#include "../../theoraplayer/tests/testclips.h"
#include "theoraplayer/theoravideoclip.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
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

TEST(Video, ControlsReachTheClipAndItsSound)
{
    auto pcm = testclips::tone(2.0, 2, 44100, 440.0);
    std::string clip = testclips::solidClip(32, 32, 10, 20, &pcm);
    Video video;
    ASSERT_TRUE(video.init());
    ASSERT_TRUE(video.loadFromMemory("tone", clip.data(), static_cast<int32_t>(clip.size())));
    AudioInterface* audio = video.getAudioFactory()->getCurrent();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getSampleRate(), 44100);
    EXPECT_EQ(audio->getClip(), video.getClip());

    // The decoder thread's first sound starts the stream, which consumes it.
    EXPECT_TRUE(waitFor([audio] { return audio->getPlayingOffset() > sf::Time::Zero; }));

    video.pause();
    EXPECT_TRUE(video.isPaused());
    video.togglePause();
    EXPECT_FALSE(video.isPaused());
    video.togglePause();
    EXPECT_TRUE(video.isPaused());
    video.play();
    EXPECT_FALSE(video.isPaused());

    video.seek(1.2f);
    EXPECT_FLOAT_EQ(video.getClip()->getTimer()->getTime(), 1.2f);
    EXPECT_FLOAT_EQ(audio->getTime(), 1.2f);
    video.restart();
    EXPECT_FLOAT_EQ(video.getClip()->getTimer()->getTime(), 0.0f);
    EXPECT_FALSE(video.isPaused());
    video.setAutoRestart(true);
    EXPECT_TRUE(video.getAutoRestart());
    video.setAutoRestart(false);
    EXPECT_EQ(playAll(video, 10.0f).size(), 20u);
    EXPECT_TRUE(video.isDone());
    video.stop();
    EXPECT_TRUE(video.isPaused());
    EXPECT_FALSE(video.isDone());

    // Loading again replaces the clip and its sound.
    ASSERT_TRUE(video.loadFromMemory("again", clip.data(), static_cast<int32_t>(clip.size())));
    EXPECT_NE(video.getAudioFactory()->getCurrent(), nullptr);
    EXPECT_EQ(video.getAudioFactory()->getCurrent()->getClip(), video.getClip());
}

} // namespace
