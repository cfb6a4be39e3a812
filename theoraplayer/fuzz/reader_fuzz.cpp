// Reads any bytes as an Ogg/Theora file: headers, every frame, the sound.
#include "theoraplayer/theoradatasource.h"
#include "theoraplayer/theorastreamdecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Feeds the fuzzer's bytes, without copying them, to a stream decoder that pulls them through read
// and seek; the entry point opens it, decodes frames in order, then rewinds and decodes once more.
class BytesSource : public TheoraDataSource {
public:
    BytesSource(const uint8_t* _data, size_t _size) : m_data(_data), m_size(static_cast<long>(_size)) {}
    int read(void* _output, int _bytes) override
    {
        // With 10 bytes and the position at 8, a request for 4 copies 2; the next gets 0, the end.
        long count = std::min<long>(_bytes, m_size - m_position);
        if (count <= 0)
            return 0;
        std::memcpy(_output, m_data + m_position, static_cast<size_t>(count));
        m_position += count;
        return static_cast<int>(count);
    }
    std::string getName() override { return "fuzz"; }
    void seek(long _position) override { m_position = std::clamp(_position, 0L, m_size); }
    long getSize() override { return m_size; }
    long getPosition() override { return m_position; }

private:
    const uint8_t* m_data;
    long m_size;
    long m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size)
{
    BytesSource source(_data, _size);
    TheoraStreamDecoder decoder(&source);
    if (!decoder.open())
        return 0;
    long samples = 0;
    decoder.setAudioSink([&samples](float** _pcm, int _count) {
        // Touches the last sample of the first channel; volatile keeps the read from being
        // optimized away.
        volatile float sink = _count > 0 ? _pcm[0][_count - 1] : 0.0f;
        (void)sink;
        samples += _count;
    });
    // Sized only after open has read the headers; the cast makes the product size_t, not int.
    std::vector<unsigned char> rgba(static_cast<size_t>(decoder.getWidth()) * decoder.getHeight() * 4);
    long frame = 0;
    // Stops at End, Error or 64 frames, which bounds the work per input.
    for (int i = 0; i < 64 && decoder.decodeFrame(rgba.data(), frame) == TheoraStreamDecoder::Result::Frame; ++i) {
    }
    if (decoder.rewind(2))
        decoder.decodeFrame(rgba.data(), frame);
    return 0;
}
