#ifndef VELKO_TOOLS_STBITHREADEDLOAD_H
#define VELKO_TOOLS_STBITHREADEDLOAD_H

// PNG loader that yields to a work throttle between chunks, deflate blocks
// and scanlines, so that a background thread decodes large images without
// holding the processor for long. Built on stb_image's zlib routines; reads
// 8-bit PNG files only (grey, grey and alpha, truecolour, truecolour and
// alpha, palette), plain or Adam7-interlaced. Each decode works in a
// workspace of its own (working buffers), taken from a per-thread pool and
// given back afterwards (see Workspace in stbithreadedload.cpp).

#include "utils/timer.h"

#include <cstddef>
#include <functional>
#include <string>

namespace velko {

// Called at every point where the loader may yield.
using PngThrottleHook = std::function<void()>;

// The reason of the last failed load, process-wide.
std::string getPngFailureReason();

// Decodes a PNG held in memory; the pixels are made with malloc and freed
// by the caller with free. Null on failure, the outputs then untouched.
unsigned char* decodePngThrottled(const unsigned char* _data, std::size_t _size, int* _width, int* _height,
                                  int* _channels, int _requestedChannels, const PngThrottleHook& _throttle);

// Same as decodePngThrottled, reading the file _fileName: the whole file at
// once into the decode's workspace. Anything but a regular file (a folder, a
// pipe, a device) is refused as a file that cannot be opened.
unsigned char* loadPngThrottled(const char* _fileName, int* _width, int* _height, int* _channels,
                                int _requestedChannels, const PngThrottleHook& _throttle);

// Loads a PNG file, yielding to _timer's throttle with _budget seconds of
// work per _period at every chunk, deflate block, scanline, Adam7 pass and
// pass row. The timer is the caller's, already started; a null timer never
// yields.
unsigned char* loadPngThrottled(const char* _fileName, int* _width, int* _height, int* _channels,
                                int _requestedChannels, float _budget, float _period, tools::Timer* _timer);

} // namespace velko

#endif
