/*
 * Checks the encoder by reading back what it returns: the Ogg bytes are split into pages and
 * packets, and each stream's first packet is parsed by the Theora and Vorbis decoder libraries.
 * scan does this work and gives one record per stream serial, plus the page order on request. The
 * frames come from solid, which paints one colour, so the tests look at structure, headers and
 * timing and leave the picture content alone. The last test goes through a real file in a
 * temporary folder.
 */
#include "videoenc.h"

#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// What scan learns of one stream. The picture and audio fields keep these defaults unless the
// first packet parses as that codec's header; lastGranule stays -1 until a page carries a granule
// position.
struct StreamInfo {
    bool theora = false;
    bool vorbis = false;
    int packets = 0;
    ogg_int64_t lastGranule = -1;
    int width = 0, height = 0, frameWidth = 0, frameHeight = 0, picX = 0, picY = 0;
    th_pixel_fmt format = TH_PF_420;
    int channels = 0;
    long rate = 0;
};

// Walks the pages of an Ogg file and identifies its streams from their first packets.
std::map<int, StreamInfo> scan(const std::string& _bytes, std::vector<int>* _pageOrder = nullptr)
{
    std::map<int, StreamInfo> streams;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes into one buffer, so the loop below needs no refill. It ends when no full
    // page is left, and also on the -1 that libogg returns after skipping bytes to find a page.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(_bytes.size()));
    std::copy(_bytes.begin(), _bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(_bytes.size()));
    std::map<int, ogg_stream_state> states;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        int serial = ogg_page_serialno(&page);
        if (_pageOrder)
            _pageOrder->push_back(serial);
        // A stream state is set up once per serial. Map nodes do not move, so its address holds
        // while other streams are added.
        if (!states.count(serial))
            ogg_stream_init(&states[serial], serial);
        ogg_stream_pagein(&states[serial], &page);
        StreamInfo& info = streams[serial];
        // Granule position -1 marks a page on which no packet ends; it must not overwrite the last
        // real position.
        if (ogg_page_granulepos(&page) >= 0)
            info.lastGranule = ogg_page_granulepos(&page);
        ogg_packet packet;
        while (ogg_stream_packetout(&states[serial], &packet) == 1) {
            // Both parsers try the first packet, since its codec is unknown; the one it does not
            // belong to reports an error and leaves its flag false.
            if (info.packets++ == 0) {
                th_info ti;
                th_comment tc;
                th_setup_info* setup = nullptr;
                th_info_init(&ti);
                th_comment_init(&tc);
                if (th_decode_headerin(&ti, &tc, &setup, &packet) > 0) {
                    info.theora = true;
                    info.width = static_cast<int>(ti.pic_width);
                    info.height = static_cast<int>(ti.pic_height);
                    info.frameWidth = static_cast<int>(ti.frame_width);
                    info.frameHeight = static_cast<int>(ti.frame_height);
                    info.picX = static_cast<int>(ti.pic_x);
                    info.picY = static_cast<int>(ti.pic_y);
                    info.format = ti.pixel_fmt;
                }
                // setup is still null here, because one header packet does not fill it; freeing
                // null is allowed.
                th_setup_free(setup);
                th_comment_clear(&tc);
                th_info_clear(&ti);
                vorbis_info vi;
                vorbis_comment vc;
                vorbis_info_init(&vi);
                vorbis_comment_init(&vc);
                if (vorbis_synthesis_headerin(&vi, &vc, &packet) == 0) {
                    info.vorbis = true;
                    info.channels = vi.channels;
                    info.rate = vi.rate;
                }
                vorbis_comment_clear(&vc);
                vorbis_info_clear(&vi);
            }
        }
    }
    for (auto& entry : states)
        ogg_stream_clear(&entry.second);
    ogg_sync_clear(&sync);
    return streams;
}

// Every frame gets the same opaque colour. The steps of 4 rely on the vector holding whole RGBA
// pixels.
void solid(int, std::vector<unsigned char>& _rgba)
{
    for (size_t i = 0; i < _rgba.size(); i += 4) {
        _rgba[i] = 200;
        _rgba[i + 1] = 40;
        _rgba[i + 2] = 90;
        _rgba[i + 3] = 255;
    }
}

TEST(VideoEncoder, WritesTheoraStreamWithPictureRegionAndFormat)
{
    struct Case {
        int width, height, format, picX, picY;
        th_pixel_fmt expected;
    };
    // The odd 33x17 picture at offset 6,4 needs a coded frame of 48x32: 39 and 21 rounded up to
    // multiples of 16.
    const Case cases[] = {
        {64, 48, 420, 0, 0, TH_PF_420},
        {50, 30, 422, 0, 0, TH_PF_422},
        {33, 17, 444, 6, 4, TH_PF_444},
    };
    for (const Case& c : cases) {
        // Names the pixel format in failure messages, which tells the cases apart.
        SCOPED_TRACE(c.format);
        videoenc::Options options;
        options.pixelFormat = c.format;
        options.pictureX = c.picX;
        options.pictureY = c.picY;
        std::string bytes = videoenc::encodeOgv(c.width, c.height, 25, 7, solid, nullptr, options);
        ASSERT_FALSE(bytes.empty());
        auto streams = scan(bytes);
        ASSERT_EQ(streams.size(), 1u);
        const StreamInfo& info = streams.begin()->second;
        EXPECT_TRUE(info.theora);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.picX, c.picX);
        EXPECT_EQ(info.picY, c.picY);
        EXPECT_EQ(info.frameWidth % 16, 0);
        EXPECT_GE(info.frameWidth, c.width + c.picX);
        EXPECT_GE(info.frameHeight, c.height + c.picY);
        EXPECT_EQ(info.format, c.expected);
        // Three header packets (identification, comment, setup) and one packet per frame; a frame
        // identical to the one before still has its own packet.
        EXPECT_EQ(info.packets, 3 + 7);
    }
}

TEST(VideoEncoder, AddsVorbisStreamAfterTheoraHeaders)
{
    // One second of stereo sound, 88200 floats, to match 10 video frames at 10 fps.
    std::vector<float> pcm(44100 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 44100.0));
    std::vector<int> order;
    auto streams = scan(videoenc::encodeOgv(32, 32, 10, 10, solid, &pcm), &order);
    ASSERT_EQ(streams.size(), 2u);
    // Stops the test before order is indexed: each stream has at least two header pages.
    ASSERT_GE(order.size(), 4u);
    EXPECT_TRUE(streams[order[0]].theora);
    EXPECT_TRUE(streams[order[1]].vorbis);
    EXPECT_EQ(streams[order[1]].channels, 2);
    EXPECT_EQ(streams[order[1]].rate, 44100);
    // A Vorbis granule position counts samples per channel, so the last page must end exactly on
    // the 44100 given.
    EXPECT_EQ(streams[order[1]].lastGranule, 44100);
    // Audio pages are spread among the video pages, not all at the end.
    int audioSerial = order[1];
    // Without any audio data page firstAudioData keeps order.size(), which is above every index,
    // and the comparison fails as it should.
    size_t lastVideo = 0, firstAudioData = order.size();
    for (size_t i = 4; i < order.size(); ++i) {
        if (order[i] == audioSerial)
            firstAudioData = std::min(firstAudioData, i);
        else
            lastVideo = i;
    }
    EXPECT_LT(firstAudioData, lastVideo);
}

// Each call spoils one value of an otherwise valid set: zero width, height above 4096, zero fps,
// zero frames, an unknown format, an offset above 255.
TEST(VideoEncoder, RefusesBadArguments)
{
    videoenc::Options badFormat;
    badFormat.pixelFormat = 411;
    videoenc::Options badOffset;
    badOffset.pictureX = 300;
    EXPECT_TRUE(videoenc::encodeOgv(0, 16, 25, 1, solid, nullptr).empty());
    EXPECT_TRUE(videoenc::encodeOgv(16, 5000, 25, 1, solid, nullptr).empty());
    EXPECT_TRUE(videoenc::encodeOgv(16, 16, 0, 1, solid, nullptr).empty());
    EXPECT_TRUE(videoenc::encodeOgv(16, 16, 25, 0, solid, nullptr).empty());
    EXPECT_TRUE(videoenc::encodeOgv(16, 16, 25, 1, solid, nullptr, badFormat).empty());
    EXPECT_TRUE(videoenc::encodeOgv(16, 16, 25, 1, solid, nullptr, badOffset).empty());
}

TEST(VideoEncoder, WriteOgvLeavesOnlyTheFinishedFile)
{
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart; the folder is removed first in case an earlier
    // process with the same id left one.
    fs::path dir = fs::temp_directory_path() / ("videoenc_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "clip.ogv").string();
    ASSERT_TRUE(videoenc::writeOgv(path, 16, 16, 25, 3, solid, nullptr));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every Ogg page starts with these four bytes.
    EXPECT_EQ(bytes.substr(0, 4), "OggS");
    // The listing would also show a temporary file left behind by the write.
    EXPECT_EQ(platform::listDirectory(dir.string()), std::vector<std::string>{"clip.ogv"});
    // The parent folder does not exist, so encoding succeeds and the failure comes from the write.
    EXPECT_FALSE(videoenc::writeOgv((dir / "missing" / "clip.ogv").string(), 16, 16, 25, 3, solid, nullptr));
    fs::remove_all(dir);
}

} // namespace
