#ifndef THEORAPLAYER_THEORASTREAMDECODER_H
#define THEORAPLAYER_THEORASTREAMDECODER_H

#include <functional>
#include <memory>

class TheoraDataSource;

// Reads an Ogg file with one Theora stream and at most one Vorbis stream,
// page by page in file order, and gives its frames as RGBA pictures. Sound
// met on the way goes to the audio sink. Not thread-safe: one user at a time.
class TheoraStreamDecoder {
public:
    enum class Result { Frame, End, Error };
    using AudioSink = std::function<void(float** _data, int _numSamples)>;

    static constexpr int kMaxSize = 4096;

    // The source must outlive the decoder.
    explicit TheoraStreamDecoder(TheoraDataSource* _source);
    ~TheoraStreamDecoder();
    TheoraStreamDecoder(const TheoraStreamDecoder&) = delete;
    TheoraStreamDecoder& operator=(const TheoraStreamDecoder&) = delete;

    // Reads and checks the headers; false with a logged message when the
    // data is not Ogg, holds no Theora stream, or its headers are bad.
    bool open();

    int getWidth() const;
    int getHeight() const;
    double getFps() const;
    bool hasAudio() const;
    int getAudioChannels() const;
    int getAudioRate() const;

    void setAudioSink(AudioSink _sink);

    // Decodes the next frame into _rgba (width * height * 4 bytes) and gives
    // its index in the stream. End when no frame is left; Error (logged) when
    // a packet cannot be decoded.
    Result decodeFrame(unsigned char* _rgba, long& _frameNumber);

    // Goes back to the start of the data; the next decodeFrame gives the
    // first frame whose index is at least _frame, and sound before that
    // frame's time is dropped. False when the source cannot be rewound.
    bool rewind(long _frame);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

#endif
