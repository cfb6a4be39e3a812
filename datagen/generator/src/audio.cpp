/*
 * Turns float samples into complete WAV or Ogg Vorbis files held in memory as strings, and scales
 * samples to a chosen peak. The WAV path writes a fixed 44-byte header and then 16-bit samples.
 * The Ogg path pushes blocks of samples through the Vorbis encoder, whose packets are gathered
 * into Ogg pages and appended to the result. The caller passes the stream serial in, so it does
 * not vary between runs by itself.
 */
#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gamedata {

namespace {

// Low byte first, as RIFF requires, whatever the byte order of the host: 0x1234 becomes 34 12.
void put16(std::string& _out, std::uint16_t _v)
{
    _out.push_back(static_cast<char>(_v & 0xFF));
    _out.push_back(static_cast<char>((_v >> 8) & 0xFF));
}

void put32(std::string& _out, std::uint32_t _v)
{
    for (int i = 0; i < 4; ++i)
        _out.push_back(static_cast<char>((_v >> (8 * i)) & 0xFF));
}

void appendPage(std::string& _out, const ogg_page& _page)
{
    _out.append(reinterpret_cast<const char*>(_page.header), static_cast<std::size_t>(_page.header_len));
    _out.append(reinterpret_cast<const char*>(_page.body), static_cast<std::size_t>(_page.body_len));
}

} // namespace

std::string encodeWav(const Pcm& _pcm)
{
    const auto dataBytes = static_cast<std::uint32_t>(_pcm.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk head, hence 44 - 8 = 36 plus the data. 100
    // mono samples make 200 data bytes and a size of 236.
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(_pcm.channels));
    put32(out, static_cast<std::uint32_t>(_pcm.rate));
    // Bytes per second, then bytes per frame: 44100 Hz mono gives 88200 and 2.
    put32(out, static_cast<std::uint32_t>(_pcm.rate * _pcm.channels * 2));
    put16(out, static_cast<std::uint16_t>(_pcm.channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : _pcm.samples) {
        // Clamping comes first because a value beyond full scale would not fit 16 bits: 1.5
        // becomes 32767. The scale is symmetric, so -1 gives -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

std::string encodeOgg(const Pcm& _pcm, float _quality, int _serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // The encoder refuses settings it has no mode for; the caller then gets an empty string.
    if (vorbis_encode_init_vbr(&info, _pcm.channels, _pcm.rate, _quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "zmara gamedata");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, _serial);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, so that audio data starts on a fresh page,
    // as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    const std::size_t frames = _pcm.frames();
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            // Writing zero frames tells the encoder that the input has ended. It then marks its
            // last packet, which later sets the end flag on a page and stops the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // The encoder wants one array per channel, so the interleaved samples are split: in
            // stereo, frame 3 comes from samples 6 and 7.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < _pcm.channels; ++c)
                    buffer[c][i] = _pcm.samples[(done + i) * static_cast<std::size_t>(_pcm.channels) + static_cast<std::size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                // A page comes out once enough packets have gathered, so one packet may yield no
                // page at all.
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page) != 0)
                        eos = true;
                }
            }
        }
    }
    // Torn down in reverse order of set-up; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void normalise(Pcm& _pcm, float _peak)
{
    float peak = 0.0f;
    for (float s : _pcm.samples)
        peak = std::max(peak, std::fabs(s));
    // Silence has no peak to scale by, and dividing by it would blow up the samples.
    if (peak <= 1e-9f)
        return;
    const float k = _peak / peak;
    for (float& s : _pcm.samples)
        s *= k;
}

} // namespace gamedata
