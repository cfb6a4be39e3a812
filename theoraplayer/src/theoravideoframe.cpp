/*
 * Allocates the frame's pixel buffer, four bytes per pixel, without clearing it.
 */
#include "theoraplayer/theoravideoframe.h"

#include <cstddef>

TheoraVideoFrame::TheoraVideoFrame(int _width, int _height)
    : m_buffer(new unsigned char[static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4]), m_width(_width),
      m_height(_height)
{
}
