/*
 * Turns Ogg data into RGBA pictures and blocks of sound samples. open reads pages until the
 * headers of the first Theora stream, and of a Vorbis stream found along with it, are complete;
 * then it checks them and makes the decoders. decodeFrame pulls pages until a video packet is
 * ready, and sound pages met on the way are decoded at once and go to the sink, so sound advances
 * only as video is decoded. rewind starts the data over and notes a target frame, which the next
 * decodeFrame reaches by skipping.
 */
#include "theoraplayer/theorastreamdecoder.h"

#include "theoraplayer/theoradatasource.h"
#include "yuvtorgba.h"

#include "utils/loghook.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kReadSize = 4096;
// Theora and Vorbis streams both begin with three header packets: identification, comment and
// setup.
constexpr int kHeaderPackets = 3;
// Also the size of the pointer array in deliver, so validate has to turn away streams with more
// channels.
constexpr int kMaxChannels = 8;
constexpr long kMaxRate = 192000;
// Cap for frame numbers computed from the file; the shift needs a 64-bit long.
constexpr long kLastFrame = 1L << 48;

} // namespace

struct TheoraStreamDecoder::State {
    TheoraDataSource* source = nullptr;
    std::string name;
    AudioSink audioSink;

    ogg_sync_state sync{};
    ogg_stream_state videoStream{};
    ogg_stream_state audioStream{};
    bool hasVideo = false;
    bool hasAudio = false;
    int videoSerial = 0;
    int audioSerial = 0;
    int videoHeaders = 0;
    int audioHeaders = 0;

    th_info info{};
    th_comment comment{};
    // Kept after open, because rewind builds a new decoder from info and setup.
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;

    vorbis_info audioInfo{};
    vorbis_comment audioComment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool dspReady = false;

    bool endOfData = false;
    // Index of the next video packet's frame, and the seek target.
    long nextFrame = 0;
    long skipToFrame = 0;
    // Packets since the last key frame, kept while skipping to a frame.
    struct StoredPacket {
        // An ogg_packet merely points into the stream's buffer, which later pages overwrite, so a
        // kept packet needs its own copy of the bytes.
        std::vector<unsigned char> bytes;
        ogg_packet packet;
    };
    std::vector<StoredPacket> skipped;
    // Sound samples (per channel) delivered or dropped since the start.
    long long audioPosition = 0;
    // Samples per channel to drop after a rewind, on the same scale as audioPosition.
    long long audioSkip = 0;
    // Whether a picture was put out since open or the last rewind.
    bool gotFrame = false;

    State()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
        vorbis_info_init(&audioInfo);
        vorbis_comment_init(&audioComment);
    }

    // The streams, dsp and block exist only once their flags are set, so the flags decide what is
    // cleared. dsp refers to audioInfo and therefore goes before it.
    ~State()
    {
        if (decoder)
            th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&audioComment);
        vorbis_info_clear(&audioInfo);
        if (hasVideo)
            ogg_stream_clear(&videoStream);
        if (hasAudio)
            ogg_stream_clear(&audioStream);
        ogg_sync_clear(&sync);
    }

    // Reads the next page of the file; false at the end of the data.
    bool nextPage(ogg_page& _page)
    {
        for (;;) {
            // Gives 1 for a whole page, a negative value when bytes were skipped to find a page
            // start, and 0 when more data is needed. Only 0 leads on to a read.
            int result = ogg_sync_pageout(&sync, &_page);
            if (result == 1)
                return true;
            if (result < 0)
                continue;
            if (endOfData)
                return false;
            char* buffer = ogg_sync_buffer(&sync, kReadSize);
            int got = buffer ? source->read(buffer, kReadSize) : 0;
            if (got <= 0) {
                endOfData = true;
                continue;
            }
            // The count is capped because ogg_sync_wrote accepts no more than ogg_sync_buffer
            // reserved.
            ogg_sync_wrote(&sync, std::min(got, kReadSize));
        }
    }

    // Runs before the decoders are made, since they and the frame buffers are sized from these
    // header values.
    bool validate()
    {
        if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444) {
            tools::logError("Video \"%s\": unknown pixel format %d\n", name.c_str(), static_cast<int>(info.pixel_fmt));
            return false;
        }
        // The picture is a window inside the coded frame, whose sides are multiples of 16; hence
        // the 16 of slack. A 1920 x 1080 picture, for example, sits in a 1920 x 1088 frame.
        // yuvToRgba reads that window, so it must lie wholly inside.
        if (info.pic_width == 0 || info.pic_height == 0 || info.pic_width > kMaxSize || info.pic_height > kMaxSize ||
            info.frame_width > kMaxSize + 16 || info.frame_height > kMaxSize + 16 ||
            info.pic_x + info.pic_width > info.frame_width || info.pic_y + info.pic_height > info.frame_height) {
            tools::logError("Video \"%s\": bad picture size %u x %u\n", name.c_str(), info.pic_width,
                            info.pic_height);
            return false;
        }
        // Both values are divisors later: the denominator in getFps, the numerator in rewind.
        if (info.fps_numerator == 0 || info.fps_denominator == 0) {
            tools::logError("Video \"%s\": no frame rate\n", name.c_str());
            return false;
        }
        if (hasAudio && (audioInfo.channels < 1 || audioInfo.channels > kMaxChannels || audioInfo.rate <= 0 ||
                         audioInfo.rate > kMaxRate)) {
            tools::logError("Video \"%s\": bad sound format, %d channels at %ld Hz\n", name.c_str(),
                            audioInfo.channels, audioInfo.rate);
            return false;
        }
        return true;
    }

    // Takes the header packets waiting in the streams.
    bool takeHeaders()
    {
        ogg_packet packet;
        // A result of 0 means that the packet is not complete yet, and open feeds another page.
        // Stopping at three leaves data packets that are already queued for decodeFrame.
        while (hasVideo && videoHeaders < kHeaderPackets) {
            int result = ogg_stream_packetout(&videoStream, &packet);
            if (result == 0)
                break;
            // th_decode_headerin returns 0 for a picture packet, so picture data before the third
            // header counts as a bad header too.
            if (result < 0 || th_decode_headerin(&info, &comment, &setup, &packet) <= 0) {
                tools::logError("Video \"%s\": bad Theora header\n", name.c_str());
                return false;
            }
            ++videoHeaders;
        }
        while (hasAudio && audioHeaders < kHeaderPackets) {
            int result = ogg_stream_packetout(&audioStream, &packet);
            if (result == 0)
                break;
            if (result < 0 || vorbis_synthesis_headerin(&audioInfo, &audioComment, &packet) != 0) {
                tools::logError("Video \"%s\": bad Vorbis header\n", name.c_str());
                return false;
            }
            ++audioHeaders;
        }
        return true;
    }

    // Each round hands one page to its stream and then takes the headers that this completed. On
    // failure the destructor frees what was set up so far.
    bool open()
    {
        ogg_page page;
        bool headersDone = false;
        while (!headersDone) {
            if (!nextPage(page)) {
                if (!hasVideo)
                    tools::logError("Video \"%s\": no Theora stream\n", name.c_str());
                else
                    tools::logError("Video \"%s\": the headers are cut short\n", name.c_str());
                return false;
            }
            int serial = ogg_page_serialno(&page);
            // Every stream starts before the first data page.
            if (!ogg_page_bos(&page) && !hasVideo) {
                tools::logError("Video \"%s\": no Theora stream\n", name.c_str());
                return false;
            }
            // A first page whose serial number is already known goes to that stream instead of
            // being identified again.
            if (ogg_page_bos(&page) && !(hasVideo && serial == videoSerial) && !(hasAudio && serial == audioSerial)) {
                identify(page);
            } else if (hasVideo && serial == videoSerial) {
                ogg_stream_pagein(&videoStream, &page);
            } else if (hasAudio && serial == audioSerial) {
                ogg_stream_pagein(&audioStream, &page);
            }
            if (!takeHeaders())
                return false;
            // Sound headers are waited for only if a Vorbis stream was identified; a silent video
            // is ready after its own three packets.
            headersDone = hasVideo && videoHeaders == kHeaderPackets && (!hasAudio || audioHeaders == kHeaderPackets);
        }
        if (!validate())
            return false;
        decoder = th_decode_alloc(&info, setup);
        if (!decoder) {
            tools::logError("Video \"%s\": the Theora decoder refused the stream\n", name.c_str());
            return false;
        }
        if (hasAudio) {
            if (vorbis_synthesis_init(&dsp, &audioInfo) != 0) {
                tools::logError("Video \"%s\": the Vorbis decoder refused the stream\n", name.c_str());
                return false;
            }
            vorbis_block_init(&dsp, &block);
            dspReady = true;
        }
        return true;
    }

    // A first page: keeps it when it starts the first Theora or Vorbis stream.
    void identify(ogg_page& _page)
    {
        // A temporary stream lets the first packet be tried against both formats. If one fits, the
        // struct copy hands the buffers to videoStream or audioStream, and stream must not be
        // cleared then; the other ways out clear it.
        ogg_stream_state stream;
        ogg_stream_init(&stream, ogg_page_serialno(&_page));
        ogg_stream_pagein(&stream, &_page);
        ogg_packet packet;
        if (ogg_stream_packetout(&stream, &packet) != 1) {
            ogg_stream_clear(&stream);
            return;
        }
        if (!hasVideo) {
            // Probing with throwaway structures keeps info, comment and setup untouched when the
            // packet belongs to another format.
            th_info probe;
            th_comment probeComment;
            th_setup_info* probeSetup = nullptr;
            th_info_init(&probe);
            th_comment_init(&probeComment);
            bool theora = th_decode_headerin(&probe, &probeComment, &probeSetup, &packet) > 0;
            th_setup_free(probeSetup);
            th_comment_clear(&probeComment);
            th_info_clear(&probe);
            if (theora) {
                th_decode_headerin(&info, &comment, &setup, &packet);
                videoStream = stream;
                videoSerial = ogg_page_serialno(&_page);
                hasVideo = true;
                // The packet taken above was the first header, so takeHeaders has two left to
                // read.
                videoHeaders = 1;
                return;
            }
        }
        if (!hasAudio && vorbis_synthesis_idheader(&packet) &&
            vorbis_synthesis_headerin(&audioInfo, &audioComment, &packet) == 0) {
            audioStream = stream;
            audioSerial = ogg_page_serialno(&_page);
            hasAudio = true;
            audioHeaders = 1;
            return;
        }
        ogg_stream_clear(&stream);
    }

    // The high bits of a granule position number the last key frame, the low
    // keyframe_granule_shift bits count the frames since. With a shift of 6, 323 is key frame 5
    // plus 3, so 8. Streams from version 3.2.1 on count from 1, which makes that index 7; for
    // older ones it stays 8.
    long granuleFrame(ogg_int64_t _granule) const
    {
        int shift = info.keyframe_granule_shift;
        ogg_int64_t keyframe = _granule >> shift;
        ogg_int64_t frame = keyframe + (_granule - (keyframe << shift));
        bool startsAtOne = info.version_major > 3 ||
                           (info.version_major == 3 && (info.version_minor > 2 ||
                                                        (info.version_minor == 2 && info.version_subminor >= 1)));
        return static_cast<long>(std::clamp<ogg_int64_t>(startsAtOne ? frame - 1 : frame, 0, kLastFrame));
    }

    void decodeAudio()
    {
        ogg_packet packet;
        int result;
        while ((result = ogg_stream_packetout(&audioStream, &packet)) != 0) {
            if (result < 0)
                continue;
            // After a rewind the headers come by again. audioInfo still holds their content, so
            // they are counted and dropped.
            if (audioHeaders < kHeaderPackets) {
                ++audioHeaders;
                continue;
            }
            if (vorbis_synthesis(&block, &packet) == 0)
                vorbis_synthesis_blockin(&dsp, &block);
            float** pcm = nullptr;
            int count;
            // vorbis_synthesis_pcmout shows samples without taking them; without the
            // vorbis_synthesis_read below, the loop would get the same ones again.
            while ((count = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
                deliver(pcm, count);
                vorbis_synthesis_read(&dsp, count);
            }
        }
    }

    // The position advances even when samples are dropped or there is no sink, so it keeps step
    // with the stream. With audioSkip at 88200, a block of 1024 samples starting at 88000 moves it
    // to 89024; offset is 200 and the sink gets 824 per channel.
    void deliver(float** _pcm, int _count)
    {
        long long start = audioPosition;
        audioPosition += _count;
        if (audioPosition <= audioSkip || !audioSink)
            return;
        int offset = static_cast<int>(std::max(0LL, audioSkip - start));
        // These point into the Vorbis decoder's own buffers, so the sink has to use or copy the
        // samples before it returns.
        float* channels[kMaxChannels];
        for (int c = 0; c < audioInfo.channels; ++c)
            channels[c] = _pcm[c] + offset;
        audioSink(channels, _count - offset);
    }

    // The next video data packet, reading pages (and decoding the sound on
    // them) as needed; false at the end of the data.
    bool nextVideoPacket(ogg_packet& _packet)
    {
        for (;;) {
            int result = ogg_stream_packetout(&videoStream, &_packet);
            if (result == 1) {
                // Header packets seen again after a rewind are passed over, as in decodeAudio.
                if (videoHeaders < kHeaderPackets) {
                    ++videoHeaders;
                    continue;
                }
                return true;
            }
            if (result < 0)
                continue;
            ogg_page page;
            if (!nextPage(page)) {
                if (hasAudio)
                    decodeAudio();
                return false;
            }
            int serial = ogg_page_serialno(&page);
            // Pages of streams that open did not choose match neither serial number and are
            // dropped.
            if (serial == videoSerial) {
                ogg_stream_pagein(&videoStream, &page);
            } else if (hasAudio && serial == audioSerial) {
                ogg_stream_pagein(&audioStream, &page);
                decodeAudio();
            }
        }
    }

    Result decodeFrame(unsigned char* _rgba, long& _frameNumber)
    {
        ogg_packet packet;
        for (;;) {
            if (!nextVideoPacket(packet))
                return Result::End;
            // A packet that does not end its page's run of packets has position -1 and takes the
            // number after the previous frame.
            long frame = packet.granulepos >= 0 ? granuleFrame(packet.granulepos) : nextFrame;
            nextFrame = frame < kLastFrame ? frame + 1 : frame;
            // With key frames at 0 and 64 and a target of 70, packets 0 to 63 are thrown away when
            // 64 arrives, and 64 to 69 are kept.
            if (frame < skipToFrame) {
                // Keep what the target frame needs: packets from the last key frame on.
                if (th_packet_iskeyframe(&packet) == 1)
                    skipped.clear();
                StoredPacket stored;
                stored.bytes.assign(packet.packet, packet.packet + packet.bytes);
                stored.packet = packet;
                skipped.push_back(std::move(stored));
                continue;
            }
            // Frames between key frames build on earlier pictures, so the kept packets must pass
            // through the decoder before the target does. Their pictures are not converted.
            if (!skipped.empty()) {
                for (StoredPacket& stored : skipped) {
                    // The stored pointer still refers to the stream's buffer; aim it at the copy.
                    stored.packet.packet = stored.bytes.data();
                    stored.packet.granulepos = -1;
                    if (th_decode_packetin(decoder, &stored.packet, nullptr) < 0) {
                        skipped.clear();
                        return fail(frame);
                    }
                }
                skipped.clear();
            }
            int result = th_decode_packetin(decoder, &packet, nullptr);
            if (result < 0)
                return fail(frame);
            // A repeat packet has nothing to repeat before the first picture, so it is passed
            // over. Later repeats are converted again, because the caller may hand in a different
            // buffer each time.
            if (result == TH_DUPFRAME && !gotFrame)
                continue;
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(decoder, planes) != 0)
                return fail(frame);
            gotFrame = true;
            yuvToRgba(planes, static_cast<int>(info.pic_x), static_cast<int>(info.pic_y),
                      static_cast<int>(info.pic_width), static_cast<int>(info.pic_height), info.pixel_fmt, _rgba);
            _frameNumber = frame;
            return Result::Frame;
        }
    }

    Result fail(long _frame)
    {
        tools::logError("Video \"%s\": frame %ld cannot be decoded\n", name.c_str(), _frame);
        return Result::Error;
    }

    // Goes back to byte 0 and only notes the target; the skipping happens in the next decodeFrame.
    // Fails if the source does not return to 0 or no new decoder can be made.
    bool rewind(long _frame)
    {
        source->seek(0);
        if (source->getPosition() != 0)
            return false;
        // Pages and packets buffered from the old position have to go, or they would come out
        // ahead of the new ones.
        ogg_sync_reset(&sync);
        endOfData = false;
        ogg_stream_reset(&videoStream);
        videoHeaders = 0;
        th_decode_free(decoder);
        // The new decoder holds no pictures from the old position. If it cannot be made, decoder
        // stays null, and the public decodeFrame and rewind fail from then on.
        decoder = th_decode_alloc(&info, setup);
        if (!decoder)
            return false;
        if (hasAudio) {
            ogg_stream_reset(&audioStream);
            audioHeaders = 0;
            vorbis_synthesis_restart(&dsp);
        }
        nextFrame = 0;
        skipToFrame = std::max(0L, _frame);
        skipped.clear();
        gotFrame = false;
        audioPosition = 0;
        // Time of the target frame in samples: frame 50 at 25/1 frames per second and 44100 Hz
        // gives 50 * 1 / 25 * 44100 = 88200.
        audioSkip = hasAudio ? static_cast<long long>(std::llround(static_cast<double>(skipToFrame) *
                                                                    info.fps_denominator / info.fps_numerator *
                                                                    audioInfo.rate))
                             : 0;
        return true;
    }
};

TheoraStreamDecoder::TheoraStreamDecoder(TheoraDataSource* _source) : m_state(std::make_unique<State>())
{
    m_state->source = _source;
}

// Defined here because unique_ptr needs the complete State to delete it.
TheoraStreamDecoder::~TheoraStreamDecoder() = default;

bool TheoraStreamDecoder::open()
{
    m_state->name = m_state->source->getName();
    return m_state->open();
}

int TheoraStreamDecoder::getWidth() const { return static_cast<int>(m_state->info.pic_width); }
int TheoraStreamDecoder::getHeight() const { return static_cast<int>(m_state->info.pic_height); }

// Call after open has succeeded, which ensures a denominator other than 0. A rate of 30000/1001
// gives about 29.97.
double TheoraStreamDecoder::getFps() const
{
    return static_cast<double>(m_state->info.fps_numerator) / m_state->info.fps_denominator;
}

bool TheoraStreamDecoder::hasAudio() const { return m_state->hasAudio; }
int TheoraStreamDecoder::getAudioChannels() const { return m_state->hasAudio ? m_state->audioInfo.channels : 0; }
int TheoraStreamDecoder::getAudioRate() const
{
    return m_state->hasAudio ? static_cast<int>(m_state->audioInfo.rate) : 0;
}

void TheoraStreamDecoder::setAudioSink(AudioSink _sink) { m_state->audioSink = std::move(_sink); }

TheoraStreamDecoder::Result TheoraStreamDecoder::decodeFrame(unsigned char* _rgba, long& _frameNumber)
{
    // Null until open succeeds, and after a rewind that could not make a new decoder.
    if (!m_state->decoder)
        return Result::Error;
    return m_state->decodeFrame(_rgba, _frameNumber);
}

bool TheoraStreamDecoder::rewind(long _frame)
{
    if (!m_state->decoder)
        return false;
    return m_state->rewind(_frame);
}
