/*
 * Synthesises sound effects and music loops as floating-point samples at 44100 Hz, without reading
 * any recordings. An effect starts as a silent mono buffer; generators for tones, noise and engine
 * hum add themselves into it, and one level pass ends the job. Music goes through a track that
 * mixes notes and drums into separate left and right buffers whose end wraps to their start, then
 * squashes and interleaves them into stereo. Since generators add rather than overwrite, layers
 * may overlap freely, but the buffer must have its length before the first layer. Noise takes its
 * seed from the caller, and the seeds used here are fixed numbers.
 */
#include "sounds.h"

#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kRate = 44100;

// Returns silence for the generators to add to. The length is cut down to whole samples: 0.5 s
// gives 22050.
Pcm mono(float _seconds)
{
    Pcm p;
    p.rate = kRate;
    p.channels = 1;
    p.samples.assign(static_cast<std::size_t>(_seconds * kRate), 0.0f);
    return p;
}

// Frequency sweep with an envelope; _shape 0 sine, 1 square, 2 saw.
void sweep(Pcm& _p, float _start, float _len, float _f0, float _f1, float _amp, int _shape, float _attack = 0.005f)
{
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(_start * kRate);
    const auto count = static_cast<std::size_t>(_len * kRate);
    // Stops at the end of the buffer, so a layer that would run past it is cut short, and on an
    // empty buffer nothing is written.
    for (std::size_t i = 0; i < count && first + i < _p.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / _len;
        // The glide moves by equal ratios, not equal steps, so both frequencies must be above
        // zero. From 420 to 90 Hz the halfway pitch is about 194 Hz, not 255.
        const float f = _f0 * std::pow(_f1 / _f0, u);
        // The phase is summed sample by sample because the frequency changes; multiplying the
        // current frequency by the time would bend the pitch wrongly. Keeping only the fraction
        // also gives the square and saw below the 0 to 1 range they rely on.
        phase += f / kRate;
        phase -= std::floor(phase);
        float v = 0.0f;
        if (_shape == 0)
            v = std::sin(kTwoPi * phase);
        else if (_shape == 1)
            v = phase < 0.5f ? 0.6f : -0.6f;
        else
            v = (2.0f * phase - 1.0f) * 0.7f;
        // A linear attack times a squared decay over the whole length: halfway through, a quarter
        // of the level is left, and it reaches zero at the end, so the tone stops without a click.
        const float env = std::min(1.0f, t / _attack) * (1.0f - u) * (1.0f - u);
        _p.samples[first + i] += v * env * _amp;
    }
}

// Low-passed noise with a decay; _bright 0..1 sets the filter.
void noiseBurst(Pcm& _p, float _start, float _len, float _amp, float _bright, std::uint32_t _seed, float _decayPow = 2.0f)
{
    Random rnd(_seed);
    float lp = 0.0f, lp2 = 0.0f;
    const auto first = static_cast<std::size_t>(_start * kRate);
    const auto count = static_cast<std::size_t>(_len * kRate);
    for (std::size_t i = 0; i < count && first + i < _p.samples.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(count);
        // The filter closes as the burst goes on, so its tail is duller than its start. With
        // _bright at 0.5, k falls from 0.51 to about 0.16; the added 0.01 keeps some noise passing
        // even at zero brightness.
        const float k = _bright * (1.0f - 0.7f * u) + 0.01f;
        lp += (rnd.uniform(-1.0f, 1.0f) - lp) * k;
        // A second identical filter in series cuts the high frequencies more steeply than one
        // alone.
        lp2 += (lp - lp2) * k;
        // The level rises over the first 4 ms, then decays by the given power. A power of 0 keeps
        // it even to the end, which engineRumble needs for a loop.
        const float env = std::min(1.0f, static_cast<float>(i) / (0.004f * kRate)) * std::pow(1.0f - u, _decayPow);
        _p.samples[first + i] += lp2 * env * _amp * 2.0f;
    }
}

// A hum built from whole-hertz partials over _len seconds, so it loops.
void hum(Pcm& _p, float _base, float _rise, float _amp)
{
    // The hum fills the whole buffer, so the caller sets its length through mono. It loops without
    // a jump only if each partial ends on a whole cycle: 55 Hz with no rise over one second does,
    // and so does the 4 Hz wobble.
    const std::size_t n = _p.samples.size();
    double phase[6] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        // The pitch moves linearly to _base times (1 + _rise): 55 Hz with a rise of 0.3 ends near
        // 71.5 Hz, and 72 Hz with -0.25 ends near 54 Hz.
        const float f = _base * (1.0f + _rise * u);
        float v = 0.0f;
        for (int h = 0; h < 6; ++h) {
            // Phases grow without wrapping, hence the double; only the fraction is turned into a
            // float for the sine, so precision holds late in the sound.
            phase[h] += static_cast<double>(f) * (h + 1) / kRate;
            v += std::sin(kTwoPi * static_cast<float>(phase[h] - std::floor(phase[h]))) / static_cast<float>(h + 1);
        }
        const float wobble = 0.8f + 0.2f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / kRate);
        _p.samples[i] += v * _amp * wobble;
    }
}

// Ramps the level at both ends, with the same gain for all channels of a frame. A fade of zero
// length leaves its end untouched and never divides by zero.
void fadeEdges(Pcm& _p, float _in, float _out)
{
    const std::size_t n = _p.frames();
    const auto fin = static_cast<std::size_t>(_in * kRate), fout = static_cast<std::size_t>(_out * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < fin)
            g = static_cast<float>(i) / static_cast<float>(fin);
        // Written as a sum because n - fout would wrap round in unsigned arithmetic when the fade
        // is longer than the sound. Where both fades overlap, the smaller gain wins.
        if (fout > 0 && i + fout > n)
            g = std::min(g, static_cast<float>(n - i) / static_cast<float>(fout));
        for (int c = 0; c < _p.channels; ++c)
            _p.samples[i * static_cast<std::size_t>(_p.channels) + static_cast<std::size_t>(c)] *= g;
    }
}

// A sound of _seconds made of one noise burst as long as itself.
Pcm noisy(float _seconds, float _amp, float _bright, std::uint32_t _seed, float _decayPow)
{
    Pcm p = mono(_seconds);
    noiseBurst(p, 0.0f, _seconds, _amp, _bright, _seed, _decayPow);
    return p;
}

// An engine's hum over _seconds, its pitch moving by _rise, faded at its edges.
Pcm engineGlide(float _seconds, float _base, float _rise, float _fadeOut)
{
    Pcm p = mono(_seconds);
    hum(p, _base, _rise, 0.35f);
    fadeEdges(p, 0.02f, _fadeOut);
    return p;
}

// A one-second engine loop: a steady hum with rumbling noise.
Pcm engineRumble(float _base, float _noise, float _bright, std::uint32_t _seed)
{
    // One second lets a whole-hertz base close its cycles. The noise does not meet itself at the
    // seam, so short fades at both edges hide the jump.
    Pcm p = mono(1.0f);
    hum(p, _base, 0.0f, 0.35f);
    noiseBurst(p, 0.0f, 1.0f, _noise, _bright, _seed, 0.0f);
    fadeEdges(p, 0.02f, 0.02f);
    return p;
}

// Equal temperament around note 69 at 440 Hz, with twelve notes to a doubling: 57 gives 220 Hz and
// 81 gives 880 Hz.
float midi(int _note) { return 440.0f * std::pow(2.0f, static_cast<float>(_note - 69) / 12.0f); }

// Music renderer: notes wrap round the loop.
class Track {
public:
    explicit Track(float _seconds) : m_frames(static_cast<std::size_t>(_seconds * kRate)), m_l(m_frames), m_r(m_frames) {}

    // _voice 0 pad, 1 pluck, 2 bass, 3 lead.
    void note(float _at, float _len, int _midi, float _amp, int _voice, float _pan = 0.0f)
    {
        const float f = midi(_midi);
        const auto start = static_cast<std::size_t>(_at * kRate);
        const float release = _voice == 0 ? 0.6f : 0.15f;
        // The release is added after _len, so a note sounds longer than asked and overlaps the
        // next one.
        const auto count = static_cast<std::size_t>((_len + release) * kRate);
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            float env;
            // The pluck dies away by itself and ignores the release ramp; _len only decides where
            // it is cut. A 0.25 s pluck stops after 0.4 s, at about 6% of its level.
            if (_voice == 1)
                env = std::exp(-t * 7.0f);
            else {
                const float attack = _voice == 0 ? 0.25f : 0.01f;
                env = std::min(1.0f, t / attack);
                if (t > _len)
                    env *= std::max(0.0f, 1.0f - (t - _len) / release);
            }
            float v;
            // Plain frequency times time is enough here, since a note's pitch never changes.
            const float ph = f * t;
            switch (_voice) {
            case 0:
                // The slightly sharp second sine drifts against the first and makes a slow beat:
                // at 220 Hz, about 0.66 times a second.
                v = 0.5f * std::sin(kTwoPi * ph) + 0.25f * std::sin(kTwoPi * ph * 1.003f) + 0.2f * std::sin(kTwoPi * ph * 2.0f);
                break;
            case 1:
                // Phase modulation whose depth dies faster than the note, so the strike is bright
                // and the tail nears a pure sine.
                v = std::sin(kTwoPi * ph + 1.5f * std::exp(-t * 10.0f) * std::sin(kTwoPi * ph * 2.0f));
                break;
            case 2:
                v = 0.8f * std::sin(kTwoPi * ph) + 0.3f * ((ph - std::floor(ph)) * 2.0f - 1.0f);
                break;
            default:
                v = 0.6f * std::sin(kTwoPi * ph + 0.8f * std::sin(kTwoPi * ph * 3.0f)) * (1.0f + 0.1f * std::sin(kTwoPi * 5.0f * t));
                break;
            }
            add(start + i, v * env * _amp, _pan);
        }
    }

    void kick(float _at, float _amp)
    {
        const auto start = static_cast<std::size_t>(_at * kRate);
        float phase = 0.0f;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.3f * kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The pitch drops from 165 Hz towards 45 Hz and is near 51 Hz after 0.1 s; as in
            // sweep, a moving pitch needs a summed phase.
            phase += (45.0f + 120.0f * std::exp(-t * 30.0f)) / kRate;
            add(start + i, std::sin(kTwoPi * phase) * std::exp(-t * 9.0f) * _amp, 0.0f);
        }
    }

    void hat(float _at, float _amp, std::uint32_t _seed)
    {
        Random rnd(_seed);
        const auto start = static_cast<std::size_t>(_at * kRate);
        float prev = 0.0f;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.06f * kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float n = rnd.uniform(-1.0f, 1.0f);
            // Taking the difference of neighbouring noise samples removes the low frequencies and
            // leaves a hiss; the half keeps it within -1 to 1.
            add(start + i, (n - prev) * 0.5f * std::exp(-t * 60.0f) * _amp, 0.3f);
            prev = n;
        }
    }

    void snare(float _at, float _amp, std::uint32_t _seed)
    {
        Random rnd(_seed);
        const auto start = static_cast<std::size_t>(_at * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.2f * kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float v = rnd.uniform(-1.0f, 1.0f) * 0.7f + std::sin(kTwoPi * 190.0f * t) * 0.4f;
            add(start + i, v * std::exp(-t * 18.0f) * _amp, -0.1f);
        }
    }

    Pcm finish(float _peak)
    {
        Pcm p;
        p.rate = kRate;
        p.channels = 2;
        p.samples.resize(m_frames * 2);
        for (std::size_t i = 0; i < m_frames; ++i) {
            // Overlapping notes can add up beyond 1. The tanh bends such peaks back below 1 and
            // barely touches quiet parts: 0.1 stays about 0.1, while 2 becomes 0.96. It comes
            // before the level pass, so a few tall peaks do not dictate the level of the rest.
            p.samples[i * 2] = std::tanh(m_l[i]);
            p.samples[i * 2 + 1] = std::tanh(m_r[i]);
        }
        normalise(p, _peak);
        return p;
    }

private:
    void add(std::size_t _i, float _v, float _pan)
    {
        // Whatever runs past the end lands at the start, so tails carry over the loop seam. The
        // track must hold at least one frame, or this divides by zero.
        const std::size_t k = _i % m_frames;
        // Pan runs from -1 (left only) to 1 (right only), and the two gains add up to 1: at 0.4
        // the left gets 0.3 and the right 0.7.
        m_l[k] += _v * (1.0f - _pan) * 0.5f;
        m_r[k] += _v * (1.0f + _pan) * 0.5f;
    }

    // Must stay declared before the two buffers: members are initialised in declaration order, and
    // the constructor sizes both buffers from it.
    std::size_t m_frames;
    std::vector<float> m_l, m_r;
};

} // namespace

Pcm synthEffect(Effect _effect)
{
    // Each case must assign p through mono, noisy or an engine helper before layering, since the
    // generators write only into samples that exist.
    Pcm p;
    switch (_effect) {
    case Effect::Hit:
        p = noisy(0.3f, 0.6f, 0.5f, 11, 2.0f);
        sweep(p, 0.0f, 0.25f, 420.0f, 90.0f, 0.5f, 1);
        break;
    case Effect::Alert:
        p = mono(0.5f);
        sweep(p, 0.0f, 0.12f, 880.0f, 880.0f, 0.5f, 1);
        sweep(p, 0.18f, 0.12f, 660.0f, 660.0f, 0.5f, 1);
        sweep(p, 0.36f, 0.12f, 880.0f, 880.0f, 0.5f, 1);
        break;
    case Effect::Laser:
        p = mono(0.1f);
        sweep(p, 0.0f, 0.1f, 2200.0f, 500.0f, 0.7f, 2, 0.002f);
        break;
    case Effect::Click:
        p = mono(0.06f);
        sweep(p, 0.0f, 0.05f, 1800.0f, 1500.0f, 0.6f, 0, 0.001f);
        break;
    case Effect::Lock:
        p = mono(0.4f);
        sweep(p, 0.0f, 0.15f, midi(72), midi(72), 0.5f, 0);
        sweep(p, 0.1f, 0.3f, midi(79), midi(79), 0.5f, 0);
        sweep(p, 0.1f, 0.3f, midi(84), midi(84), 0.25f, 0);
        break;
    case Effect::EngineIdle:
        p = mono(1.0f);
        // No edge fades here: the steady hum already meets itself after one second, and a fade
        // would put a dip in each repeat.
        hum(p, 55.0f, 0.0f, 0.35f);
        break;
    case Effect::EngineAccel:
        p = engineRumble(70.0f, 0.1f, 0.3f, 21);
        break;
    case Effect::EngineAccelIntro:
        p = engineGlide(0.6f, 55.0f, 0.3f, 0.05f);
        break;
    case Effect::EngineDecel:
        p = engineGlide(0.6f, 72.0f, -0.25f, 0.1f);
        break;
    case Effect::EngineRise:
        p = engineGlide(0.8f, 50.0f, 0.6f, 0.1f);
        break;
    case Effect::EngineLow:
        p = engineRumble(40.0f, 0.15f, 0.1f, 31);
        break;
    case Effect::EngineLow2:
        p = engineRumble(45.0f, 0.15f, 0.15f, 37);
        break;
    case Effect::ExplosionBig:
        p = noisy(1.2f, 0.9f, 0.25f, 41, 1.5f);
        sweep(p, 0.0f, 0.6f, 90.0f, 30.0f, 0.6f, 0);
        break;
    case Effect::ExplosionMid:
        p = noisy(0.9f, 0.9f, 0.35f, 43, 1.8f);
        sweep(p, 0.0f, 0.4f, 120.0f, 40.0f, 0.5f, 0);
        break;
    case Effect::ExplosionSmall1:
    case Effect::ExplosionSmall2:
    case Effect::ExplosionSmall3: {
        // Relies on the three small explosions being consecutive in the enum. k runs from 0 to 2,
        // giving 0.45, 0.5 and 0.55 s and sweeps from 300, 260 and 220 Hz, each with its own noise
        // seed.
        const int k = static_cast<int>(_effect) - static_cast<int>(Effect::ExplosionSmall1);
        p = noisy(0.45f + 0.05f * static_cast<float>(k), 0.8f, 0.5f + 0.1f * static_cast<float>(k), 47u + static_cast<std::uint32_t>(k), 2.5f);
        sweep(p, 0.0f, 0.2f, 300.0f - 40.0f * static_cast<float>(k), 60.0f, 0.4f, 1);
        break;
    }
    case Effect::FleshShot:
        p = noisy(0.3f, 0.6f, 0.12f, 53, 1.5f);
        sweep(p, 0.0f, 0.3f, 260.0f, 110.0f, 0.5f, 0);
        break;
    case Effect::FleshShot2:
        p = noisy(0.35f, 0.6f, 0.1f, 59, 1.2f);
        sweep(p, 0.0f, 0.35f, 200.0f, 70.0f, 0.5f, 2);
        break;
    case Effect::BossBite:
        p = mono(0.8f);
        sweep(p, 0.0f, 0.8f, 80.0f, 50.0f, 0.6f, 2, 0.05f);
        noiseBurst(p, 0.25f, 0.3f, 0.7f, 0.6f, 61, 3.0f);
        noiseBurst(p, 0.45f, 0.3f, 0.6f, 0.6f, 67, 3.0f);
        break;
    case Effect::Monster:
        p = mono(1.0f);
        sweep(p, 0.0f, 1.0f, 110.0f, 70.0f, 0.6f, 2, 0.1f);
        sweep(p, 0.0f, 1.0f, 165.0f, 100.0f, 0.3f, 2, 0.1f);
        noiseBurst(p, 0.0f, 1.0f, 0.2f, 0.08f, 71, 1.0f);
        break;
    case Effect::Growl:
        p = mono(1.2f);
        // Pulses start every 0.18 s and last 0.25 s, so they overlap into one rough sound, their
        // starting pitch alternating between 90 and 110 Hz. The last ends at 1.15 s, inside the
        // buffer.
        for (int i = 0; i < 6; ++i)
            sweep(p, static_cast<float>(i) * 0.18f, 0.25f, 90.0f + static_cast<float>(i % 2) * 20.0f, 60.0f, 0.5f, 2, 0.02f);
        noiseBurst(p, 0.0f, 1.2f, 0.25f, 0.06f, 73, 1.0f);
        break;
    case Effect::MetalShot:
        p = mono(0.5f);
        // The frequencies are not whole multiples of each other (1187 is about 2.27 times 523),
        // which makes the ring sound like struck metal rather than a musical note.
        for (float f : {523.0f, 1187.0f, 1953.0f, 2871.0f})
            sweep(p, 0.0f, 0.5f, f, f * 0.98f, 0.25f, 0, 0.001f);
        noiseBurst(p, 0.0f, 0.05f, 0.5f, 0.9f, 79, 3.0f);
        break;
    case Effect::BuzzShort:
        p = mono(0.25f);
        sweep(p, 0.0f, 0.25f, 260.0f, 180.0f, 0.6f, 2, 0.002f);
        sweep(p, 0.0f, 0.25f, 523.0f, 360.0f, 0.25f, 1, 0.002f);
        break;
    case Effect::BuzzDeep:
        p = mono(0.45f);
        sweep(p, 0.0f, 0.45f, 140.0f, 80.0f, 0.6f, 2, 0.005f);
        sweep(p, 0.0f, 0.45f, 283.0f, 160.0f, 0.3f, 1, 0.005f);
        noiseBurst(p, 0.0f, 0.2f, 0.2f, 0.3f, 83, 2.0f);
        break;
    case Effect::MetalCrash:
        p = noisy(1.0f, 0.8f, 0.45f, 89, 1.6f);
        for (float f : {311.0f, 743.0f, 1291.0f, 2017.0f})
            sweep(p, 0.0f, 0.9f, f, f * 0.9f, 0.2f, 0, 0.001f);
        sweep(p, 0.0f, 0.5f, 80.0f, 35.0f, 0.5f, 0);
        break;
    case Effect::Crackle:
        p = mono(0.6f);
        // Each burst lasts 0.05 s and the next starts after 0.06 s, so short gaps separate the
        // crackles; the changing seed keeps them from being copies.
        for (int i = 0; i < 9; ++i)
            noiseBurst(p, static_cast<float>(i) * 0.06f, 0.05f, 0.7f, 0.95f, 97u + static_cast<std::uint32_t>(i), 3.0f);
        sweep(p, 0.0f, 0.6f, 1200.0f, 300.0f, 0.3f, 1, 0.001f);
        break;
    case Effect::Sizzle:
        p = noisy(0.8f, 0.6f, 0.9f, 101, 0.8f);
        noiseBurst(p, 0.05f, 0.7f, 0.3f, 0.7f, 103, 1.2f);
        break;
    }
    normalise(p, 0.85f);
    return p;
}

Pcm synthMusic(Tune _tune)
{
    const float beat = 0.5f; // 120 beats a minute
    // Each tune must fill exactly this length: eight bars of four beats, or four of eight, at half
    // a second a beat. With a changed beat or bar count, the loop would end in a gap or wrap over
    // its own start.
    const float seconds = 16.0f;
    Track t(seconds);
    if (_tune == Tune::Menu) {
        const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
        for (int bar = 0; bar < 8; ++bar) {
            const auto& ch = chords[bar % 4];
            const float at = static_cast<float>(bar) * 4 * beat;
            for (int k = 0; k < 3; ++k)
                t.note(at, 4 * beat, ch[k], 0.18f, 0, k == 0 ? -0.4f : (k == 1 ? 0.0f : 0.4f));
            t.note(at, 2 * beat, ch[0] - 24, 0.35f, 2);
            t.note(at + 2 * beat, 2 * beat, ch[0] - 24, 0.3f, 2);
            // Climbs through the chord in half beats, an octave higher in the second half of the
            // bar, swinging between left and right.
            for (int s = 0; s < 8; ++s)
                t.note(at + static_cast<float>(s) * beat / 2, beat / 2, ch[s % 3] + 12 + (s >= 4 ? 12 : 0), 0.12f, 1, (s % 2 == 0) ? -0.5f : 0.5f);
        }
    } else if (_tune == Tune::Level) {
        const int roots[4] = {45, 45, 41, 43};
        for (int bar = 0; bar < 8; ++bar) {
            const float at = static_cast<float>(bar) * 4 * beat;
            const int root = roots[bar % 4];
            for (int s = 0; s < 8; ++s) {
                // Every fourth half beat jumps up an octave. The note is held for 0.2 of its 0.25
                // s, and its release runs into the next.
                t.note(at + static_cast<float>(s) * beat / 2, beat / 2 * 0.8f, root - 12 + ((s % 4 == 3) ? 12 : 0), 0.4f, 2);
                t.hat(at + static_cast<float>(s) * beat / 2, 0.25f, static_cast<std::uint32_t>(bar * 8 + s));
            }
            for (int b = 0; b < 4; ++b) {
                t.kick(at + static_cast<float>(b) * beat, 0.8f);
                // The snare falls on the second and fourth beats. Its seeds, 101 to 131, stay
                // clear of the hat's 0 to 63.
                if (b % 2 == 1)
                    t.snare(at + static_cast<float>(b) * beat, 0.4f, static_cast<std::uint32_t>(100 + bar * 4 + b));
            }
            t.note(at, 4 * beat, root + 12, 0.1f, 0, -0.3f);
            t.note(at, 4 * beat, root + 19, 0.1f, 0, 0.3f);
            const int melody[8] = {0, 3, 7, 10, 12, 10, 7, 3};
            // The lead joins only in the second half of the loop. Adding the bar number shifts
            // where the pattern starts: bar 4 begins at melody[4], so 45 + 24 + 12 gives note 81,
            // 880 Hz.
            if (bar >= 4)
                for (int s = 0; s < 8; ++s)
                    t.note(at + static_cast<float>(s) * beat / 2, beat / 2 * 0.9f, root + 24 + melody[(s + bar) % 8], 0.12f, 3, 0.2f);
        }
    } else {
        const int roots[4] = {38, 39, 38, 36};
        // Four bars match the four roots, so no wrap of the index is needed; a further bar would
        // read past the array.
        for (int bar = 0; bar < 4; ++bar) {
            const float at = static_cast<float>(bar) * 8 * beat;
            const int r = roots[bar];
            t.note(at, 8 * beat, r, 0.4f, 2);
            t.note(at, 8 * beat, r + 12, 0.15f, 0, -0.5f);
            // The upper voices enter two and four beats after the bass, and each is shortened to
            // match, so all are released together at the end of the bar.
            t.note(at + 2 * beat, 6 * beat, r + 15, 0.12f, 0, 0.5f);
            t.note(at + 4 * beat, 4 * beat, r + 22, 0.08f, 3, 0.0f);
            for (int b = 0; b < 8; b += 2)
                t.kick(at + static_cast<float>(b) * beat, 0.4f);
        }
    }
    return t.finish(0.8f);
}

} // namespace gamedata
