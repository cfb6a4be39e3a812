// Our player (demux, decode ahead on one worker, RGBA conversion, and on the
// main thread a texture upload per frame) against a bare libtheora decode
// loop with a plain copy of each frame, on a 10-second 1920x1080 clip; the
// two run alternately. "fps" is our frames per second at 1080p.
#include "theoraplayer/theoravideomanager.h"

#include "../tests/testclips.h"
#include "platform/filesystem.h"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kFrames = 10 * kFps;

// Colour fields with a moving bar and a block counter, so that frames differ.
void drawFrame(int _frame, std::vector<unsigned char>& _rgba)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &_rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool bar = (x - _frame * 6 + kWidth) % kWidth < 64;
            const bool counter = y < 64 && x < 64 * 10 && ((_frame >> (x / 64)) & 1);
            p[0] = bar || counter ? 255 : static_cast<unsigned char>(x * 255 / kWidth);
            p[1] = bar ? 255 : static_cast<unsigned char>(y * 255 / kHeight);
            p[2] = static_cast<unsigned char>((_frame * 3) & 255);
            p[3] = 255;
        }
}

// Encoding takes a while: the clip is kept in the temporary folder between runs.
const std::string& clip()
{
    static const std::string bytes = [] {
        const auto path = std::filesystem::temp_directory_path() / "zmara_player_bench_1080p_v1.ogv";
        std::ifstream in(path, std::ios::binary);
        std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!cached.empty())
            return cached;
        videoenc::Options options;
        options.quality = 40;
        options.keyframeInterval = 64;
        std::string encoded = videoenc::encodeOgv(kWidth, kHeight, kFps, kFrames, drawFrame, nullptr, options);
        platform::writeFileAtomically(path.string(), encoded);
        return encoded;
    }();
    return bytes;
}

double seconds(std::chrono::steady_clock::time_point _since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _since).count();
}

// libtheora alone: every packet decoded, every frame's planes copied out.
double rawDecodeSeconds(const std::string& _bytes)
{
    const auto start = std::chrono::steady_clock::now();
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(_bytes.size()));
    std::memcpy(buffer, _bytes.data(), _bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(_bytes.size()));
    ogg_stream_state stream;
    bool streamReady = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    std::vector<unsigned char> copy(static_cast<size_t>(kWidth) * kHeight * 4);
    int headers = 0;
    long frames = 0;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!streamReady) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        ogg_stream_pagein(&stream, &page);
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (headers < 3) {
                th_decode_headerin(&info, &comment, &setup, &packet);
                if (++headers == 3)
                    decoder = th_decode_alloc(&info, setup);
                continue;
            }
            if (th_decode_packetin(decoder, &packet, nullptr) < 0)
                continue;
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            unsigned char* out = copy.data();
            for (const th_img_plane& plane : planes)
                for (int row = 0; row < plane.height; ++row) {
                    std::memcpy(out, plane.data + static_cast<long>(row) * plane.stride,
                                static_cast<size_t>(plane.width));
                    out += plane.width;
                }
            benchmark::DoNotOptimize(copy.data());
            ++frames;
        }
    }
    if (frames != kFrames)
        std::abort();
    th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return seconds(start);
}

// One run of our player over the clip; with _texture, each frame is
// uploaded straight from the player's buffer.
double playerSeconds(const std::string& _bytes, sf::Texture* _texture, int* _shown)
{
    const auto start = std::chrono::steady_clock::now();
    TheoraVideoManager manager(1);
    testclips::BytesSource source(_bytes);
    TheoraVideoClip* videoClip = manager.createVideoClip(&source);
    int shown = 0;
    for (;;) {
        TheoraVideoFrame* frame = videoClip->getNextFrame();
        if (!frame) {
            if (videoClip->isDone())
                break;
            std::this_thread::yield();
            continue;
        }
        if (_texture)
            _texture->update(frame->getBuffer());
        else
            benchmark::DoNotOptimize(frame->getBuffer()[0]);
        videoClip->popFrame();
        ++shown;
        // Every frame becomes due as soon as the previous one is shown.
        videoClip->getTimer()->seek((shown + 0.5f) / kFps);
    }
    manager.destroyVideoClip(videoClip);
    *_shown = shown;
    return seconds(start);
}

double median(std::vector<double> _values)
{
    std::sort(_values.begin(), _values.end());
    const std::size_t middle = _values.size() / 2;
    return _values.size() % 2 ? _values[middle] : (_values[middle - 1] + _values[middle]) / 2.0;
}

// state.range(0): 1 uploads each frame to a texture (needs a display).
// Each iteration decodes the clip with libtheora alone and then plays it,
// so that load on the machine falls on both alike; "ratio" is the median
// of the iterations' ratios.
void BM_PlayerAgainstRawDecode(benchmark::State& _state)
{
    const bool upload = _state.range(0) != 0;
    if (upload && !std::getenv("DISPLAY")) {
        _state.SkipWithError("no display for the texture upload (run under xvfb-run)");
        return;
    }
    const std::string& bytes = clip();

    // Made only when uploading: SFML opens the display for them.
    std::unique_ptr<sf::Context> context;
    std::unique_ptr<sf::Texture> texture;
    if (upload) {
        context = std::make_unique<sf::Context>();
        texture = std::make_unique<sf::Texture>();
        if (!texture->create(kWidth, kHeight)) {
            _state.SkipWithError("no texture");
            return;
        }
    }
    double total = 0.0;
    double baselineTotal = 0.0;
    long frames = 0;
    std::vector<double> ratios;
    for (auto _ : _state) {
        const double baseline = rawDecodeSeconds(bytes);
        int shown = 0;
        const double ours = playerSeconds(bytes, texture.get(), &shown);
        if (shown != kFrames)
            _state.SkipWithError("frames were lost");
        _state.SetIterationTime(ours);
        ratios.push_back(ours / baseline);
        total += ours;
        baselineTotal += baseline;
        frames += shown;
    }
    _state.counters["ratio"] = median(ratios);
    _state.counters["fps"] = static_cast<double>(frames) / total;
    _state.counters["raw_fps"] = static_cast<double>(kFrames) * static_cast<double>(_state.iterations()) / baselineTotal;
}

BENCHMARK(BM_PlayerAgainstRawDecode)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

} // namespace
