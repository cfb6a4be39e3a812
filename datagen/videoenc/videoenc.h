#ifndef DATAGEN_VIDEOENC_VIDEOENC_H
#define DATAGEN_VIDEOENC_VIDEOENC_H

#include <functional>
#include <string>
#include <vector>

// Writes ".ogv" files: one Theora video stream and, optionally, one Vorbis
// audio stream, interleaved page by page in time order.
namespace videoenc {

// Fills the frame's pixels: width * height * 4 bytes (red, green, blue,
// alpha; rows top to bottom). The vector arrives sized and zero-filled.
using DrawFrame = std::function<void(int _frame, std::vector<unsigned char>& _rgba)>;

struct Options {
    int pixelFormat = 420;      // chroma sampling: 420, 422 or 444
    int quality = 48;           // Theora quality, 0 (smallest) to 63 (best)
    int keyframeInterval = 16;  // at most this many frames between key frames
    int pictureX = 0;           // offset of the picture inside the coded frame
    int pictureY = 0;           // (from the top; the frame grows to fit)
    int audioChannels = 2;      // channels of the interleaved PCM
    int audioRate = 44100;      // samples per second per channel
    float audioQuality = 0.4f;  // Vorbis quality, -0.1 to 1
};

// Encodes frameCount frames of width x height pixels at fps frames per second.
// pcm, when not null and not empty, holds interleaved float samples in -1..1
// (Options::audioChannels channels at Options::audioRate; by default stereo
// at 44100 Hz: left, right, left, right...). Returns the file's bytes, or an
// empty string on failure (bad sizes, encoder refused), with a logged error.
std::string encodeOgv(int _width, int _height, int _fps, int _frameCount, const DrawFrame& _drawFrame,
                      const std::vector<float>* _pcm, const Options& _options = Options());

// As encodeOgv, and writes the result through a temporary file renamed over
// path. False when encoding or writing failed.
bool writeOgv(const std::string& _path, int _width, int _height, int _fps, int _frameCount,
              const DrawFrame& _drawFrame, const std::vector<float>* _stereoPcm44100);
bool writeOgv(const std::string& _path, int _width, int _height, int _fps, int _frameCount,
              const DrawFrame& _drawFrame, const std::vector<float>* _pcm, const Options& _options);

} // namespace videoenc

#endif
