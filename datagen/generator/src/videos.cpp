// The game's Theora videos: intro, boss deaths, player death, ending.
#include "catalog.h"
#include "videoclip.h"
#include "sounds.h"
#include "style.h"

#include "videoenc.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Few frames: enough for a short animated scene, quick to encode.
constexpr int kFps = 5;

// Each clip paints this once and starts every frame from a copy, so the sky stays the same while
// the scene moves over it.
Canvas backdrop(int _w, int _h, std::uint32_t _seed, Rgba _a, Rgba _b)
{
    SpaceLook s;
    s.width = _w;
    s.height = _h;
    s.seed = _seed;
    s.nebulaA = _a;
    s.nebulaB = _b;
    return space(s);
}

// A large explosion over a backdrop at time t.
Canvas blast(const Canvas& _bg, float _t, Rgba _hot, Rgba _cool, std::uint32_t _seed, float _scale)
{
    Canvas c = _bg;
    // The explosion is a square sized from the picture height. At 1920 x 1080 with scale 0.95 it
    // is 1026 wide, so it is drawn from (447, 27) to sit in the middle.
    const int size = static_cast<int>(static_cast<float>(c.height()) * _scale);
    // The explosion runs 1.15 times faster than the clip and is over at about t = 0.87. The min
    // holds its last state for the frames after that.
    Canvas boom = explosion(size, std::min(1.0f, _t * 1.15f), _seed, _hot, _cool);
    c.draw(boom, (c.width() - size) / 2, (c.height() - size) / 2);
    // A white flash at the start.
    if (_t < 0.1f)
        c.fill(rect(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())), solid(hex(0xffffff, 0.6f)));
    return c;
}

} // namespace

// Stereo 44.1 kHz sound of the given length: a mono effect or a music cut.
std::vector<float> videoSoundtrack(const Pcm& _source, float _seconds)
{
    // Length in sample pairs: 2.0 s gives 88200 pairs, hence 176400 floats. The buffer starts as
    // silence, so a source shorter than the clip leaves quiet at the end and a longer one is cut.
    const auto frames = static_cast<std::size_t>(_seconds * 44100.0f);
    std::vector<float> out(frames * 2, 0.0f);
    for (std::size_t i = 0; i < frames && i < _source.frames(); ++i) {
        const std::size_t ch = static_cast<std::size_t>(_source.channels);
        const float l = _source.samples[i * ch];
        // A mono source feeds both sides. With more than two channels only the first two are used.
        const float r = _source.samples[i * ch + (ch > 1 ? 1 : 0)];
        // Fade out over the last quarter second.
        const float tail = static_cast<float>(frames - i) / (0.25f * 44100.0f);
        // The fade spans the last 11025 pairs: the gain is 1 up to there and 1/11025 on the final
        // pair. It counts back from the end of the clip, not of the source, so a short effect may
        // end before it starts.
        const float g = std::min(1.0f, tail);
        out[i * 2] = l * g;
        out[i * 2 + 1] = r * g;
    }
    return out;
}

// Copies no more than the smaller of the two buffers, so a canvas of another size than the clip
// cannot write past the encoder's frame.
static void copyFrame(const Canvas& _c, std::vector<unsigned char>& _rgba)
{
    const std::vector<std::uint8_t> bytes = _c.rgba8();
    std::memcpy(_rgba.data(), bytes.data(), std::min(bytes.size(), _rgba.size()));
}

std::string encodeVideoClip(int _w, int _h, float _seconds, const std::function<Canvas(float)>& _frame, const std::vector<float>& _pcm)
{
    // 2.6 s gives 13 frames and 2.0 s gives 10. There must be at least two, because the time below
    // divides by frames - 1 so that the last frame lands exactly on 1.
    const int frames = static_cast<int>(_seconds * kFps);
    videoenc::Options options;
    options.quality = 12;
    options.audioQuality = 0.0f;
    // Longer than any clip added below, which have 13 or 10 frames.
    options.keyframeInterval = 32;
    return videoenc::encodeOgv(_w, _h, kFps, frames,
        [&](int _i, std::vector<unsigned char>& _rgba) { copyFrame(_frame(static_cast<float>(_i) / static_cast<float>(frames - 1)), _rgba); },
        &_pcm, options);
}

// Each entry carries a lambda that paints and encodes its clip, so no picture is made until that
// lambda is called. The size is given three times, to the catalogue, the backdrop and the encoder,
// and must agree.
void addVideos(Catalog& _c)
{
    const std::string dir = "../data/Cinematique/";
    _c.video(dir + "animatic.ogv", 1920, 1080, "intro video, skippable", [] {
        const Canvas bg = backdrop(1920, 1080, 1201, hex(0x3a1d6e), hex(0x0f4c75));
        return encodeVideoClip(1920, 1080, 2.6f,
            [&bg](float _t) {
                Canvas c = bg;
                // The two ships fly in from the bottom; the title fades in.
                for (int p = 1; p <= 2; ++p) {
                    ShipSpec s;
                    s.size = 220;
                    s.heavy = p == 1;
                    s.skin = p == 1 ? hex(0x2f7bff) : hex(0xe8323f);
                    Canvas pic = ship(s);
                    // The first ship goes from y = 1100, below the picture, up to 400. The second
                    // flies 80 pixels ahead, from 1020 to 320.
                    const float y = 1100.0f - 700.0f * _t - (p == 2 ? 80.0f : 0.0f);
                    c.draw(pic, p == 1 ? 700 : 1000, static_cast<int>(y));
                }
                // The title is invisible until t = 0.3 and solid from 0.8 on. Its glow uses the
                // same alpha and so appears with it.
                const float a = std::clamp((_t - 0.3f) * 2.0f, 0.0f, 1.0f);
                drawGlowText(c, "Z-MARA", 960, 300, 200, solid(hex(0xffffff, a)), hex(0x2a7dff, 0.9f * a), 28);
                return c;
            },
            videoSoundtrack(synthMusic(Tune::Menu), 2.6f));
    });
    _c.video(dir + "explosion_boss_verti.ogv", 1920, 1080, "vertical boss death", [] {
        const Canvas bg = backdrop(1920, 1080, 1202, hex(0x6e1d3a), hex(0x3a1d6e));
        return encodeVideoClip(1920, 1080, 2.6f, [&bg](float _t) { return blast(bg, _t, hex(0xfff0a0), hex(0xff3a8a), 1203, 0.95f); },
            videoSoundtrack(synthEffect(Effect::ExplosionBig), 2.6f));
    });
    _c.video(dir + "Bh_explosion.ogv", 1920, 1080, "horizontal boss death", [] {
        const Canvas bg = backdrop(1920, 1080, 1204, hex(0x754c0f), hex(0x6e1d1d));
        return encodeVideoClip(1920, 1080, 2.6f, [&bg](float _t) { return blast(bg, _t, hex(0xfff0a0), hex(0xff7a1a), 1205, 0.95f); },
            videoSoundtrack(synthEffect(Effect::ExplosionBig), 2.6f));
    });
    _c.video(dir + "Mort_joueur.ogv", 960, 540, "player death, scaled to the view", [] {
        const Canvas bg = backdrop(960, 540, 1206, hex(0x6e1d2a), hex(0x1d1d3a));
        return encodeVideoClip(960, 540, 2.0f,
            [&bg](float _t) {
                Canvas c = blast(bg, _t, hex(0xffe08a), hex(0x39a0ff), 1207, 0.8f);
                // The text waits until t = 0.4, after the flash, and is solid from 0.9.
                const float a = std::clamp((_t - 0.4f) * 2.0f, 0.0f, 1.0f);
                drawGlowText(c, "SHIP LOST", 480, 450, 64, solid(hex(0xffffff, a)), hex(0xff3b4a, 0.8f * a), 10);
                return c;
            },
            videoSoundtrack(synthEffect(Effect::ExplosionMid), 2.0f));
    });
    _c.video(dir + "Rendu1.ogv", 1920, 1080, "ending", [] {
        const Canvas bg = backdrop(1920, 1080, 1208, hex(0x1d6e4a), hex(0x0f4c75));
        return encodeVideoClip(1920, 1080, 2.6f,
            [&bg](float _t) {
                Canvas c = bg;
                const float a = std::clamp(_t * 2.0f, 0.0f, 1.0f);
                // Swells from 200 to 240 at half time and back. The disc below uses three times
                // that: 600, 720, 600.
                const float r = 200.0f + 40.0f * std::sin(_t * kPi);
                // The centre rises from y = 1380 to 1180, so only the upper part of the disc
                // shows. The circle and its gradient must share centre and radius, so that the
                // colour reaches zero alpha right at the edge.
                c.fill(circle(960, 1080 + 300 - 200 * _t, r * 3), radial(960, 1380 - 200 * _t, r * 3, hex(0xffd27a, 0.8f), hex(0xff7a3a, 0.0f)), Blend::Add);
                drawGlowText(c, "THE END", 960, 440, 180, solid(hex(0xffffff, a)), hex(0x46ff9a, 0.8f * a), 24);
                drawText(c, "Thank you for playing Z-Mara", 960, 640, 50, solid(hex(0xd8f3ff, a)));
                return c;
            },
            videoSoundtrack(synthMusic(Tune::Ambience), 2.6f));
    });
}

} // namespace gamedata
