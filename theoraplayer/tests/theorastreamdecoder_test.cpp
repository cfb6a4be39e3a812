/*
 * Tests the stream decoder on clips encoded in memory, where the right picture and sound are known
 * beforehand. The usual path is a BytesSource handed to a decoder, then open, an optional audio
 * sink, and decodeFrame until it returns something other than Frame. Sound reaches the sink while
 * the pictures are being decoded, and ToneStats sums it up there. Other tests cut, patch or damage
 * the bytes and check that the decoder refuses them or comes to an end.
 */
#include "theoraplayer/theorastreamdecoder.h"

#include "testclips.h"
#include "utils/loghook.h"

#include <gtest/gtest.h>

#include <cstdarg>

using testclips::BytesSource;
using testclips::frameColour;
using testclips::near;

namespace {

// Takes its size from the decoder, so it is called after a successful open.
std::vector<unsigned char> pixels(const TheoraStreamDecoder& _decoder)
{
    return std::vector<unsigned char>(static_cast<size_t>(_decoder.getWidth()) * _decoder.getHeight() * 4);
}

const unsigned char* at(const std::vector<unsigned char>& _rgba, int _width, int _x, int _y)
{
    return &_rgba[static_cast<size_t>((_y * _width + _x) * 4)];
}

// Collects the error lines printed while it lives.
class ErrorCapture {
public:
    // The hook takes a plain function that cannot carry an object, so the captured text is static
    // and is cleared here to drop what an earlier capture left.
    ErrorCapture() { tools::getLogHook().setPrintFunction(&capture); text().clear(); }
    ~ErrorCapture() { tools::getLogHook().setPrintFunction(nullptr); }
    static std::string& text()
    {
        static std::string captured;
        return captured;
    }

private:
    static int capture(FILE* _stream, const char* _format, ...)
    {
        // A longer line is cut to 511 characters; the value returned is still the full length, as
        // with printf.
        char line[512];
        va_list args;
        va_start(args, _format);
        int n = std::vsnprintf(line, sizeof(line), _format, args);
        va_end(args);
        // Other streams are swallowed without being kept.
        if (_stream == stderr)
            text() += line;
        return n;
    }
};

TEST(TheoraStreamDecoder, DecodesEveryFrameWithItsColourInEachPixelFormat)
{
    struct Case {
        int width, height, format, picX, picY;
    };
    // Sizes that are not multiples of 16 and offsets such as 6,10 make the picture a part of the
    // coded frame, so the cropping is tested too. 1080 / 20 is 54 rows.
    const Case cases[] = {
        {64, 48, 420, 0, 0}, {50, 30, 420, 6, 10}, {40, 24, 422, 0, 0}, {33, 17, 444, 4, 2}, {48, 1080 / 20, 420, 0, 0},
    };
    const int frames = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.format));
        videoenc::Options options;
        options.pixelFormat = c.format;
        options.pictureX = c.picX;
        options.pictureY = c.picY;
        BytesSource source(testclips::solidClip(c.width, c.height, 25, frames, nullptr, options));
        TheoraStreamDecoder decoder(&source);
        ASSERT_TRUE(decoder.open());
        EXPECT_EQ(decoder.getWidth(), c.width);
        EXPECT_EQ(decoder.getHeight(), c.height);
        EXPECT_DOUBLE_EQ(decoder.getFps(), 25.0);
        EXPECT_FALSE(decoder.hasAudio());
        auto rgba = pixels(decoder);
        long number = -1;
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::Frame) << i;
            EXPECT_EQ(number, i);
            // The corners would show a crop that is off by some pixels, as they would then take in
            // what lies outside the picture.
            const int corners[][2] = {{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1},
                                      {c.width / 2, c.height / 2}};
            for (const auto& p : corners)
                EXPECT_TRUE(near(at(rgba, c.width, p[0], p[1]), frameColour(i), 8))
                    << "frame " << i << " pixel " << p[0] << "," << p[1] << " = " << int(at(rgba, c.width, p[0], p[1])[0])
                    << " " << int(at(rgba, c.width, p[0], p[1])[1]) << " " << int(at(rgba, c.width, p[0], p[1])[2]);
            EXPECT_EQ(at(rgba, c.width, 0, 0)[3], 255);
        }
        // Asked twice, because the end has to be a lasting state and not a single answer.
        EXPECT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::End);
        EXPECT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::End);
    }
}

// A white bar at column 3 * frame on black, inside an offset picture region.
TEST(TheoraStreamDecoder, KeepsThePictureRegionInPlace)
{
    const int width = 60, height = 36, frames = 12;
    auto bar = [](int _frame, std::vector<unsigned char>& _rgba) {
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 60; ++x) {
                // The bar is four pixels wide and moves by its own width: frame 2 lights columns 8
                // to 11. Twelve frames reach column 47, inside the 60.
                unsigned char v = (x / 4 == _frame) ? 255 : 0;
                unsigned char* p = &_rgba[static_cast<size_t>((y * 60 + x) * 4)];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
    };
    for (int offset : {0, 8}) {
        SCOPED_TRACE(offset);
        videoenc::Options options;
        // The top of Theora's quality scale keeps the sharp edges of the bar within the tolerance
        // of 40 used below.
        options.quality = 63;
        options.pictureX = offset;
        options.pictureY = offset;
        options.pixelFormat = 444;
        BytesSource source(videoenc::encodeOgv(width, height, 30, frames, bar, nullptr, options));
        TheoraStreamDecoder decoder(&source);
        ASSERT_TRUE(decoder.open());
        auto rgba = pixels(decoder);
        long number;
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::Frame);
            for (int x = 0; x < width; ++x) {
                int expected = (x / 4 == i) ? 255 : 0;
                // One channel is enough for a grey picture. The middle row and the top row are
                // both read, so a shift in either direction has a chance to show.
                EXPECT_NEAR(at(rgba, width, x, height / 2)[1], expected, 40) << "frame " << i << " x " << x;
                EXPECT_NEAR(at(rgba, width, x, 0)[1], expected, 40) << "frame " << i << " x " << x;
            }
        }
    }
}

// Running totals over the samples of channel 0. The last sample is kept between calls, so a sign
// change on the border of two blocks is counted as well.
struct ToneStats {
    long samples = 0;
    int channels = 0;
    long crossings = 0;
    float peak = 0.0f;
    float last = 0.0f;
    bool channelsMatch = true;
};

// The sink keeps a reference to _stats, so the object must outlive the decoding. It also means
// that assigning a fresh ToneStats to the same variable restarts the count without setting a new
// sink.
TheoraStreamDecoder::AudioSink collect(ToneStats& _stats, int _channels)
{
    return [&_stats, _channels](float** _pcm, int _count) {
        for (int i = 0; i < _count; ++i) {
            float v = _pcm[0][i];
            // A sine crosses zero twice per period: 440 Hz over two seconds gives about 1760
            // crossings, and 1760 / 2 / 2 is 440 again.
            if ((_stats.last < 0.0f) != (v < 0.0f))
                ++_stats.crossings;
            _stats.last = v;
            _stats.peak = std::max(_stats.peak, std::fabs(v));
            // The tone is the same in all channels, so each may differ from the first by no more
            // than the loss of the sound codec.
            for (int c = 1; c < _channels; ++c)
                if (std::fabs(_pcm[c][i] - v) > 0.05f)
                    _stats.channelsMatch = false;
        }
        _stats.samples += _count;
    };
}

TEST(TheoraStreamDecoder, DeliversTheToneAsPlanarSamples)
{
    struct Case {
        int channels, rate;
        double frequency;
    };
    const Case cases[] = {{2, 44100, 440.0}, {1, 22050, 1000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        const double seconds = 2.0;
        auto pcm = testclips::tone(seconds, c.channels, c.rate, c.frequency);
        videoenc::Options options;
        options.audioChannels = c.channels;
        options.audioRate = c.rate;
        // Twenty frames at 10 per second last two seconds, as long as the tone.
        BytesSource source(testclips::solidClip(32, 32, 10, 20, &pcm, options));
        TheoraStreamDecoder decoder(&source);
        ASSERT_TRUE(decoder.open());
        ASSERT_TRUE(decoder.hasAudio());
        EXPECT_EQ(decoder.getAudioChannels(), c.channels);
        EXPECT_EQ(decoder.getAudioRate(), c.rate);
        ToneStats stats;
        // Set before the first decodeFrame, so that no sound is missed.
        decoder.setAudioSink(collect(stats, c.channels));
        auto rgba = pixels(decoder);
        long number;
        int frames = 0;
        long samplesAtHalf = -1;
        while (decoder.decodeFrame(rgba.data(), number) == TheoraStreamDecoder::Result::Frame) {
            // Taken after 10 of the 20 frames, when about half of the sound should have arrived.
            if (++frames == 10)
                samplesAtHalf = stats.samples;
        }
        EXPECT_EQ(frames, 20);
        // For the stereo case 2.0 * 44100 = 88200, counted per channel. Up to 4096 samples more
        // are accepted, but none may be lost.
        const long expected = static_cast<long>(seconds * c.rate);
        EXPECT_GE(stats.samples, expected);
        EXPECT_LE(stats.samples, expected + 4096);
        // Sound is demuxed along with the pictures, not all at the end.
        EXPECT_GT(samplesAtHalf, expected / 4);
        // With 88200 expected, the count at half time has to lie between 22050 and 66150.
        EXPECT_LT(samplesAtHalf, expected * 3 / 4);
        EXPECT_NEAR(stats.crossings / 2.0 / seconds, c.frequency, c.frequency * 0.02);
        EXPECT_NEAR(stats.peak, 0.5f, 0.08f);
        EXPECT_TRUE(stats.channelsMatch);
    }
}

TEST(TheoraStreamDecoder, RewindStartsAtTheAskedFrameAndDropsEarlierSound)
{
    auto pcm = testclips::tone(3.0, 2, 44100, 440.0);
    videoenc::Options options;
    options.keyframeInterval = 8;
    BytesSource source(testclips::solidClip(32, 32, 10, 30, &pcm, options));
    TheoraStreamDecoder decoder(&source);
    ASSERT_TRUE(decoder.open());
    ToneStats stats;
    decoder.setAudioSink(collect(stats, 2));
    auto rgba = pixels(decoder);
    long number;
    // Moves the decoder into the stream first, so that the rewinds below start from a used state.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::Frame);
    // 13 is no multiple of the keyframe interval, 0 and 29 are the first and last frames, and 8 is
    // a multiple of it. The order goes both backward and forward, and each later rewind starts at
    // the end of the stream.
    for (long target : {13L, 0L, 29L, 8L}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(decoder.rewind(target));
        // Reset after the rewind, so only sound delivered by the following decodeFrame calls is
        // counted.
        stats = ToneStats();
        ASSERT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::Frame);
        EXPECT_EQ(number, target);
        EXPECT_TRUE(near(at(rgba, 32, 16, 16), frameColour(static_cast<int>(target)), 8));
        while (decoder.decodeFrame(rgba.data(), number) == TheoraStreamDecoder::Result::Frame) {
        }
        // The final call returned End, so this also checks that it leaves the number of the last
        // frame in place.
        EXPECT_EQ(number, 29);
        // For target 13 the sound from 1.3 seconds on remains, 1.7 * 44100 or about 74970 samples.
        // Delivering earlier sound as well would break the upper limit.
        const long remaining = static_cast<long>((3.0 - target / 10.0) * 44100);
        EXPECT_GE(stats.samples, remaining);
        EXPECT_LE(stats.samples, remaining + 4096);
    }
}

// Keeps only the pages of the sound stream.
std::string withoutTheora(const std::vector<float>& _pcm)
{
    const std::vector<float>& pcm = _pcm;
    std::string full = testclips::solidClip(16, 16, 10, 5, &pcm);
    auto pages = testclips::pageOffsets(full);
    // The first page of the file is taken to be the video stream's; its serial number tells the
    // two streams apart.
    int videoSerial = testclips::pageSerial(full, pages[0]);
    std::string out;
    for (size_t i = 0; i < pages.size(); ++i) {
        // A page reaches to the start of the next one, and the last page to the end of the file.
        size_t end = i + 1 < pages.size() ? pages[i + 1] : full.size();
        if (testclips::pageSerial(full, pages[i]) != videoSerial)
            out += full.substr(pages[i], end - pages[i]);
    }
    return out;
}

// Changes the first Theora header in place and fixes the page checksum.
std::string patchedHeader(const std::function<void(unsigned char* _header)>& _patch)
{
    std::string bytes = testclips::solidClip(16, 16, 10, 5);
    // Page 0 holds the first header packet at the start of its body, so the offsets used by _patch
    // count from the packet's first byte.
    size_t body = testclips::pageBodyOffset(bytes, 0);
    _patch(reinterpret_cast<unsigned char*>(&bytes[body]));
    // Ogg drops a page whose checksum is wrong, so without this the patched field would never be
    // looked at.
    testclips::fixPageChecksum(bytes, 0);
    return bytes;
}

TEST(TheoraStreamDecoder, RefusesFilesItCannotPlayWithAMessage)
{
    const std::string clip = testclips::solidClip(16, 16, 10, 5);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases run from no Ogg data at all, through missing headers or a missing video stream, to
    // whole headers with a single field changed. The pixel format lies in bits 3 and 4 of byte 41,
    // where the value 1 is reserved.
    const Case cases[] = {
        {"empty", std::string()},
        {"text", std::string(5000, 'x')},
        {"headers cut", clip.substr(0, 100)},
        {"sound only", withoutTheora(testclips::tone(0.5, 2, 44100, 440.0))},
        {"wide picture", patchedHeader([](unsigned char* _h) {
             // 257 macroblocks (4112 pixels) wide, picture 4100 pixels wide.
             _h[10] = 0x01;
             _h[11] = 0x01;
             // The picture width takes three bytes, highest first: 0x001004 is 4100.
             _h[14] = 0x00;
             _h[15] = 0x10;
             _h[16] = 0x04;
         })},
        {"reserved pixel format", patchedHeader([](unsigned char* _h) { _h[41] = static_cast<unsigned char>((_h[41] & ~0x18) | 0x08); })},
        {"no frame rate", patchedHeader([](unsigned char* _h) { _h[22] = _h[23] = _h[24] = _h[25] = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorCapture errors;
        // The case's name serves as the source's name, which the error message must contain.
        BytesSource source(c.bytes, c.name);
        TheoraStreamDecoder decoder(&source);
        EXPECT_FALSE(decoder.open());
        EXPECT_NE(ErrorCapture::text().find(c.name), std::string::npos) << ErrorCapture::text();
        // A fixed size, since a decoder that failed to open has no picture size to ask for.
        std::vector<unsigned char> rgba(16 * 16 * 4);
        long number;
        EXPECT_EQ(decoder.decodeFrame(rgba.data(), number), TheoraStreamDecoder::Result::Error);
        EXPECT_FALSE(decoder.rewind(0));
    }
}

TEST(TheoraStreamDecoder, GivesUpAtTheFirstDataPageWithoutATheoraStream)
{
    // Noise, which compresses badly: a file of many pages.
    std::vector<float> noise(44100 * 2 * 4);
    // A fixed seed makes the same noise, and so the same file, in each run.
    unsigned seed = 1;
    for (float& v : noise) {
        seed = seed * 1103515245u + 12345u;
        // Fifteen bits divided by 32768 lie from 0 to just under 1; taking off 0.5 centres them on
        // zero.
        v = static_cast<float>((seed >> 16) & 0x7fff) / 32768.0f - 0.5f;
    }
    BytesSource source(withoutTheora(noise));
    TheoraStreamDecoder decoder(&source);
    EXPECT_FALSE(decoder.open());
    // The headers and one read ahead, not the whole file.
    EXPECT_LT(source.getPosition(), source.getSize() / 2);
}

TEST(TheoraStreamDecoder, StopsCleanlyOnTruncatedOrDamagedData)
{
    auto pcm = testclips::tone(2.0, 2, 44100, 440.0);
    const std::string clip = testclips::solidClip(32, 32, 10, 20, &pcm);
    // The data pages start after the two streams' header pages.
    const size_t dataStart = testclips::pageOffsets(clip).at(4);
    // Halfway through the data pages, so the headers and the first part of the stream stay whole
    // in all the cases.
    const size_t half = (dataStart + clip.size()) / 2;
    std::string damaged = clip;
    // Changes a byte at every 97th position; the XOR value is not zero, so each byte touched
    // really differs.
    for (size_t i = half; i < damaged.size(); i += 97)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    struct Case {
        const char* name;
        std::string bytes;
        int minFrames, maxFrames;
    };
    // The frame limits are wide, because how many frames survive depends on where the pages fall.
    // Losing one byte spoils only the last page, hence the higher minimum of 15.
    const Case cases[] = {
        {"half", clip.substr(0, half), 1, 19},
        {"all but one byte", clip.substr(0, clip.size() - 1), 15, 20},
        {"damaged second half", damaged, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BytesSource source(c.bytes);
        TheoraStreamDecoder decoder(&source);
        ASSERT_TRUE(decoder.open());
        ToneStats stats;
        decoder.setAudioSink(collect(stats, 2));
        std::vector<unsigned char> rgba(32 * 32 * 4);
        long number;
        int frames = 0;
        TheoraStreamDecoder::Result result;
        // The limit inside the loop ends the test if the decoder should go on returning frames for
        // ever.
        while ((result = decoder.decodeFrame(rgba.data(), number)) == TheoraStreamDecoder::Result::Frame)
            ASSERT_LT(++frames, 100);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        // Whether it stopped with End or Error, a further call has to give the same answer.
        EXPECT_EQ(decoder.decodeFrame(rgba.data(), number), result);
    }
}

} // namespace
