/*
 * Turns frames drawn by a callback, and optional PCM sound, into the bytes of an Ogg file.
 * TheoraWriter and VorbisWriter each own one codec and one Ogg stream, and turn their input into
 * Page records that hold finished bytes and a start time. Each must be opened, then asked for its
 * headers, then fed its data. encodeOgv drives both, keeps all pages in memory, puts the header
 * pages first and merges the rest by time. A failure at any stage gives an empty string, which
 * writeOgv reports as false.
 */
#include "videoenc.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace videoenc {

namespace {

// Largest picture side. With an offset of 255 the coded frame reaches at most 4352 a side, so the
// int products of sizes and pixel indexes below cannot overflow.
constexpr int kMaxSize = 4096;

struct Page {
    double time;   // time the page starts at: the end of the stream's previous page
    int stream;    // 0 video, 1 audio
    std::string bytes;
};

// An ogg_page only points into the stream's own storage, which later calls on that stream may
// reuse, so the bytes are copied at once. Header and body must stay adjacent and in this order.
std::string pageBytes(const ogg_page& _page)
{
    std::string bytes(reinterpret_cast<const char*>(_page.header), static_cast<size_t>(_page.header_len));
    bytes.append(reinterpret_cast<const char*>(_page.body), static_cast<size_t>(_page.body_len));
    return bytes;
}

// Clamps before the cast, which would otherwise wrap: 255.6 rounds to 256 and gives 255, not 0.
unsigned char clampByte(double _v)
{
    return static_cast<unsigned char>(std::clamp(std::lround(_v), 0L, 255L));
}

// Studio-range BT.601 colours of one RGBA pixel.
void rgbToYcbcr(const unsigned char* _p, double& _y, double& _cb, double& _cr)
{
    // Alpha is ignored. White gives Y = 16 + 219 = 235; the chroma factors of each row add up to
    // 0, so any grey gives 128 for both. Luma spans 16 to 235 and chroma 16 to 240.
    double r = _p[0], g = _p[1], b = _p[2];
    _y = 16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0;
    _cb = 128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0;
    _cr = 128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0;
}

// Video side. Must not be copied: the destructor frees the encoder and the Ogg state, and m_buffer
// points into this object's m_planes.
class TheoraWriter {
public:
    // Also runs after a failed open, when m_encoder is null; the other three are initialised
    // before open can return.
    ~TheoraWriter()
    {
        if (m_encoder)
            th_encode_free(m_encoder);
        th_info_clear(&m_info);
        th_comment_clear(&m_comment);
        ogg_stream_clear(&m_stream);
    }

    bool open(int _width, int _height, int _fps, const Options& _options)
    {
        th_info_init(&m_info);
        th_comment_init(&m_comment);
        // Readers tell streams apart by serial number, so this one must differ from the audio
        // stream's.
        ogg_stream_init(&m_stream, 0x5a4d0001);
        m_width = _width;
        m_height = _height;
        // Theora codes whole 16x16 blocks, so offset plus size is rounded up: 50 + 0 gives 64, 33
        // + 6 gives 48. The picture size and offset below tell players which part to show.
        m_info.frame_width = static_cast<ogg_uint32_t>((_width + _options.pictureX + 15) & ~15);
        m_info.frame_height = static_cast<ogg_uint32_t>((_height + _options.pictureY + 15) & ~15);
        m_info.pic_width = static_cast<ogg_uint32_t>(_width);
        m_info.pic_height = static_cast<ogg_uint32_t>(_height);
        m_info.pic_x = static_cast<ogg_uint32_t>(_options.pictureX);
        m_info.pic_y = static_cast<ogg_uint32_t>(_options.pictureY);
        m_info.fps_numerator = static_cast<ogg_uint32_t>(_fps);
        m_info.fps_denominator = 1;
        m_info.aspect_numerator = 1;
        m_info.aspect_denominator = 1;
        m_info.colorspace = TH_CS_UNSPECIFIED;
        // Any other value would become 4:2:0 here; encodeOgv lets just the three known ones
        // through.
        m_info.pixel_fmt = _options.pixelFormat == 444 ? TH_PF_444 : _options.pixelFormat == 422 ? TH_PF_422 : TH_PF_420;
        // Out-of-range quality is clamped, not refused: 70 becomes 63. It takes effect because a
        // target bitrate of 0 selects coding by quality.
        m_info.quality = std::clamp(_options.quality, 0, 63);
        m_info.target_bitrate = 0;
        // The low 6 bits of a granule position count the frames since the last key frame, 0 to 63,
        // which has room for the default interval of 16.
        m_info.keyframe_granule_shift = 6;
        m_encoder = th_encode_alloc(&m_info);
        if (!m_encoder)
            return false;
        // Raised to 1 before the cast, since a negative interval would turn into a huge unsigned
        // one. 1 makes every frame a key frame.
        ogg_uint32_t keyframes = static_cast<ogg_uint32_t>(std::max(1, _options.keyframeInterval));
        th_encode_ctl(m_encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof(keyframes));
        th_comment_add_tag(&m_comment, const_cast<char*>("ENCODER"), const_cast<char*>("zmara videoenc"));

        int planes[3][2];
        // Shifts that shrink the chroma planes. A 64x48 frame has 32x24 chroma in 420, 32x48 in
        // 422 and 64x48 in 444; sides that are multiples of 16 halve exactly.
        int xdec = m_info.pixel_fmt == TH_PF_444 ? 0 : 1;
        int ydec = m_info.pixel_fmt == TH_PF_420 ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            planes[i][0] = static_cast<int>(m_info.frame_width) >> (i ? xdec : 0);
            planes[i][1] = static_cast<int>(m_info.frame_height) >> (i ? ydec : 0);
            m_planes[i].assign(static_cast<size_t>(planes[i][0] * planes[i][1]), 0);
            m_buffer[i].width = planes[i][0];
            m_buffer[i].height = planes[i][1];
            m_buffer[i].stride = planes[i][0];
            // The planes are not resized after this, so the pointers stay valid and convert can
            // refill them in place for each frame.
            m_buffer[i].data = m_planes[i].data();
        }
        m_xdec = xdec;
        m_ydec = ydec;
        return true;
    }

    // Header pages: the first one alone, then the rest.
    bool headers(std::vector<Page>& _first, std::vector<Page>& _rest)
    {
        ogg_packet packet;
        bool first = true;
        for (;;) {
            // Gives one header packet per call and 0 when all are out. This has to be finished
            // before the first frame goes in.
            int result = th_encode_flushheader(m_encoder, &m_comment, &packet);
            if (result < 0)
                return false;
            if (result == 0)
                break;
            ogg_stream_packetin(&m_stream, &packet);
            // Flushing right after the first packet gives the identification header a page of its
            // own, as Ogg requires; the later headers may share pages.
            if (first) {
                flush(_first, 0.0);
                first = false;
            }
        }
        flush(_rest, 0.0);
        return true;
    }

    // _rgba must hold width * height * 4 bytes. _last has to be true for the final frame, as it
    // makes the encoder mark the end of the stream.
    bool frame(const std::vector<unsigned char>& _rgba, bool _last, std::vector<Page>& _pages)
    {
        convert(_rgba);
        if (th_encode_ycbcr_in(m_encoder, m_buffer) != 0)
            return false;
        ogg_packet packet;
        int result;
        while ((result = th_encode_packetout(m_encoder, _last ? 1 : 0, &packet)) > 0) {
            ogg_stream_packetin(&m_stream, &packet);
            // One page per frame keeps the streams finely interleaved.
            flush(_pages, m_lastTime);
        }
        return result >= 0;
    }

private:
    // Fills the whole coded frame, not just the picture, and then shrinks the chroma planes.
    void convert(const std::vector<unsigned char>& _rgba)
    {
        const int fw = m_buffer[0].width;
        const int fh = m_buffer[0].height;
        const int px = static_cast<int>(m_info.pic_x);
        const int py = static_cast<int>(m_info.pic_y);
        // Chroma is kept unrounded at full size until it is averaged, so it is rounded once.
        std::vector<double> cb(static_cast<size_t>(fw * fh)), cr(static_cast<size_t>(fw * fh));
        for (int y = 0; y < fh; ++y) {
            // Pixels outside the picture repeat its nearest edge, which keeps foreign colours out
            // of the blocks and chroma averages at the border. With height 17, offset 4 and a
            // 32-row frame, rows 0 to 3 repeat source row 0 and rows 21 to 31 repeat row 16.
            int sy = std::clamp(y - py, 0, m_height - 1);
            for (int x = 0; x < fw; ++x) {
                int sx = std::clamp(x - px, 0, m_width - 1);
                double yy, u, v;
                rgbToYcbcr(&_rgba[static_cast<size_t>((sy * m_width + sx) * 4)], yy, u, v);
                m_planes[0][static_cast<size_t>(y * fw + x)] = clampByte(yy);
                cb[static_cast<size_t>(y * fw + x)] = u;
                cr[static_cast<size_t>(y * fw + x)] = v;
            }
        }
        const int cw = m_buffer[1].width;
        const int ch = m_buffer[1].height;
        const int sw = 1 << m_xdec;
        const int sh = 1 << m_ydec;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                double u = 0, v = 0;
                for (int dy = 0; dy < sh; ++dy)
                    for (int dx = 0; dx < sw; ++dx) {
                        // Averages the block of luma positions that one chroma sample covers. In
                        // 420 with fw 64, sample x 3, y 1 takes indexes 134, 135, 198 and 199.
                        size_t i = static_cast<size_t>((y * sh + dy) * fw + x * sw + dx);
                        u += cb[i];
                        v += cr[i];
                    }
                m_planes[1][static_cast<size_t>(y * cw + x)] = clampByte(u / (sw * sh));
                m_planes[2][static_cast<size_t>(y * cw + x)] = clampByte(v / (sw * sh));
            }
    }

    // Stamps the page with the end of the page before, then moves m_lastTime to its own end. At 25
    // fps the first frame's page gets 0 and leaves 0.04 for the next.
    void add(std::vector<Page>& _pages, const ogg_page& _page)
    {
        _pages.push_back({m_lastTime, 0, pageBytes(_page)});
        ogg_int64_t granule = ogg_page_granulepos(&_page);
        if (granule >= 0)
            m_lastTime = th_granule_time(m_encoder, granule);
    }

    void flush(std::vector<Page>& _pages, double _time)
    {
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) > 0) {
            // Header pages have granule position 0, and pages on which no packet ends have -1.
            // They take the caller's time and leave m_lastTime alone, so all pages of a large
            // frame share that frame's start time.
            if (ogg_page_granulepos(&page) > 0)
                add(_pages, page);
            else
                _pages.push_back({_time, 0, pageBytes(page)});
        }
    }

    th_info m_info{};
    th_comment m_comment{};
    th_enc_ctx* m_encoder = nullptr;
    ogg_stream_state m_stream{};
    th_img_plane m_buffer[3]{};
    std::vector<unsigned char> m_planes[3];
    int m_width = 0;
    int m_height = 0;
    int m_xdec = 1;
    int m_ydec = 1;
    double m_lastTime = 0.0;
};

// Audio side, with the same order of calls. samples takes the whole sound and ends the stream, so
// it is called once. Must not be copied, as the destructor frees the codec state.
class VorbisWriter {
public:
    // Undoes open in reverse, block before DSP state before info. The flags tell how far open got,
    // since it can fail at two points.
    ~VorbisWriter()
    {
        if (m_blockReady)
            vorbis_block_clear(&m_block);
        if (m_dspReady)
            vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
        ogg_stream_clear(&m_stream);
    }

    bool open(const Options& _options)
    {
        vorbis_info_init(&m_info);
        vorbis_comment_init(&m_comment);
        ogg_stream_init(&m_stream, 0x5a4d0002);
        m_channels = _options.audioChannels;
        m_rate = _options.audioRate;
        if (vorbis_encode_init_vbr(&m_info, m_channels, m_rate, _options.audioQuality) != 0)
            return false;
        if (vorbis_analysis_init(&m_dsp, &m_info) != 0)
            return false;
        m_dspReady = true;
        vorbis_block_init(&m_dsp, &m_block);
        m_blockReady = true;
        return true;
    }

    void headers(std::vector<Page>& _first, std::vector<Page>& _rest)
    {
        ogg_packet id, comment, code;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &id, &comment, &code);
        ogg_stream_packetin(&m_stream, &id);
        ogg_page page;
        // Puts the identification header alone on its page, as for the video.
        while (ogg_stream_flush(&m_stream, &page) > 0)
            _first.push_back({0.0, 1, pageBytes(page)});
        ogg_stream_packetin(&m_stream, &comment);
        ogg_stream_packetin(&m_stream, &code);
        // Flushing here closes the header pages, so that sound data starts on a fresh page, as
        // Vorbis in Ogg requires.
        while (ogg_stream_flush(&m_stream, &page) > 0)
            _rest.push_back({0.0, 1, pageBytes(page)});
    }

    void samples(const std::vector<float>& _pcm, std::vector<Page>& _pages)
    {
        // An incomplete last sample frame is dropped: 2001 floats in stereo give 1000 frames.
        const size_t frames = _pcm.size() / static_cast<size_t>(m_channels);
        const size_t chunk = 1024;
        for (size_t start = 0; start < frames; start += chunk) {
            size_t count = std::min(chunk, frames - start);
            // The library wants one array per channel, and a new buffer must be requested for each
            // chunk before its size is reported below.
            float** buffer = vorbis_analysis_buffer(&m_dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < m_channels; ++c) {
                    // Picks from interleaved input: in stereo, start 1024, i 2 and c 1 read index
                    // 2053.
                    float v = _pcm[(start + i) * static_cast<size_t>(m_channels) + static_cast<size_t>(c)];
                    // NaN would pass through clamp unchanged, so non-finite samples become silence
                    // first.
                    buffer[c][i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
                }
            vorbis_analysis_wrote(&m_dsp, static_cast<int>(count));
            drain(_pages);
        }
        // A count of 0 declares the end of the sound. Without it the last samples would stay in
        // the analysis buffer and the stream would lack its end mark.
        vorbis_analysis_wrote(&m_dsp, 0);
        drain(_pages);
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) > 0)
            add(_pages, page);
    }

private:
    // Moves all blocks that are ready through analysis and bitrate management into packets, then
    // into pages. It has to run after each chunk and once more after the end is declared.
    void drain(std::vector<Page>& _pages)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                // Pages of about a tenth of a second keep the streams interleaved.
                if (packet.granulepos >= 0 && packet.granulepos - m_pageStart >= m_rate / 10) {
                    // The packet is already queued, so it closes this page. At 44100 Hz this
                    // happens once 4410 or more samples have passed since the last forced flush.
                    while (ogg_stream_flush(&m_stream, &page) > 0)
                        add(_pages, page);
                    m_pageStart = packet.granulepos;
                }
                // Takes the pages that libogg considers full before a tenth of a second has
                // passed.
                while (ogg_stream_pageout(&m_stream, &page) > 0)
                    add(_pages, page);
            }
        }
    }

    void add(std::vector<Page>& _pages, const ogg_page& _page)
    {
        _pages.push_back({m_lastTime, 1, pageBytes(_page)});
        ogg_int64_t granule = ogg_page_granulepos(&_page);
        // The granule position is the number of samples per channel so far: 22050 at 44100 Hz is
        // 0.5 s. A page with -1 leaves the time as it was.
        if (granule >= 0)
            m_lastTime = static_cast<double>(granule) / m_rate;
    }

    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    bool m_dspReady = false;
    bool m_blockReady = false;
    int m_channels = 2;
    int m_rate = 44100;
    // Granule position of the packet that closed the last forced page.
    ogg_int64_t m_pageStart = 0;
    double m_lastTime = 0.0;
};

} // namespace

std::string encodeOgv(int _width, int _height, int _fps, int _frameCount, const DrawFrame& _drawFrame,
                      const std::vector<float>* _pcm, const Options& _options)
{
    // All arguments are checked before an encoder exists; the writers rely on these limits and do
    // not repeat them.
    if (_width <= 0 || _height <= 0 || _width > kMaxSize || _height > kMaxSize || _fps <= 0 || _frameCount <= 0 ||
        _options.pictureX < 0 || _options.pictureX > 255 || _options.pictureY < 0 || _options.pictureY > 255) {
        tools::logError("videoenc: bad video size %d x %d, %d fps, %d frames\n", _width, _height, _fps, _frameCount);
        return std::string();
    }
    if (_options.pixelFormat != 420 && _options.pixelFormat != 422 && _options.pixelFormat != 444) {
        tools::logError("videoenc: unknown pixel format %d\n", _options.pixelFormat);
        return std::string();
    }
    // An empty vector counts as no sound, and the audio options are then not checked.
    const bool withAudio = _pcm && !_pcm->empty();
    if (withAudio && (_options.audioChannels < 1 || _options.audioChannels > 8 || _options.audioRate <= 0)) {
        tools::logError("videoenc: bad audio format, %d channels at %d Hz\n", _options.audioChannels,
                        _options.audioRate);
        return std::string();
    }

    TheoraWriter video;
    if (!video.open(_width, _height, _fps, _options)) {
        tools::logError("videoenc: the Theora encoder refused %d x %d\n", _width, _height);
        return std::string();
    }
    std::unique_ptr<VorbisWriter> audio;
    if (withAudio) {
        audio = std::make_unique<VorbisWriter>();
        if (!audio->open(_options)) {
            tools::logError("videoenc: the Vorbis encoder refused %d channels at %d Hz\n", _options.audioChannels,
                            _options.audioRate);
            return std::string();
        }
    }

    // Ogg wants the first page of every stream before any other page, so first pages and remaining
    // headers are gathered apart. Video adds its pages first and so leads the file.
    std::vector<Page> firstPages, headerPages, videoPages, audioPages;
    if (!video.headers(firstPages, headerPages)) {
        tools::logError("videoenc: the Theora headers could not be made\n");
        return std::string();
    }
    if (audio)
        audio->headers(firstPages, headerPages);

    std::vector<unsigned char> rgba;
    for (int frame = 0; frame < _frameCount; ++frame) {
        // Cleared for every frame, so nothing of the previous picture remains; without a callback
        // the frames are black.
        rgba.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
        if (_drawFrame)
            _drawFrame(frame, rgba);
        // The callback may have changed the vector's size, and convert reads exactly this many
        // bytes.
        rgba.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
        if (!video.frame(rgba, frame + 1 == _frameCount, videoPages)) {
            tools::logError("videoenc: frame %d could not be encoded\n", frame);
            return std::string();
        }
    }
    if (audio)
        audio->samples(*_pcm, audioPages);

    std::string out;
    for (const Page& page : firstPages)
        out += page.bytes;
    for (const Page& page : headerPages)
        out += page.bytes;
    // Merges two lists that are each already in time order. On a tie the audio page goes first, so
    // at 0.0 sound precedes the first frame; once one list is used up, the rest of the other
    // follows.
    size_t v = 0, a = 0;
    while (v < videoPages.size() || a < audioPages.size()) {
        bool takeAudio = a < audioPages.size() && (v == videoPages.size() || audioPages[a].time <= videoPages[v].time);
        out += takeAudio ? audioPages[a++].bytes : videoPages[v++].bytes;
    }
    return out;
}

bool writeOgv(const std::string& _path, int _width, int _height, int _fps, int _frameCount,
              const DrawFrame& _drawFrame, const std::vector<float>* _pcm, const Options& _options)
{
    std::string bytes = encodeOgv(_width, _height, _fps, _frameCount, _drawFrame, _pcm, _options);
    // encodeOgv has already logged the reason, and nothing has been written at _path.
    if (bytes.empty())
        return false;
    if (!platform::writeFileAtomically(_path, bytes)) {
        tools::logError("videoenc: cannot write \"%s\"\n", _path.c_str());
        return false;
    }
    return true;
}

// Uses the default options, so the sound must be stereo at 44100 Hz.
bool writeOgv(const std::string& _path, int _width, int _height, int _fps, int _frameCount,
              const DrawFrame& _drawFrame, const std::vector<float>* _stereoPcm44100)
{
    return writeOgv(_path, _width, _height, _fps, _frameCount, _drawFrame, _stereoPcm44100, Options());
}

} // namespace videoenc
