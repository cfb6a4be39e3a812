#ifndef THEORAPLAYER_YUVTORGBA_H
#define THEORAPLAYER_YUVTORGBA_H

#include <theora/codec.h>

// Converts the picture region (x, y, width, height, in luma samples) of a
// decoded frame to RGBA with the BT.601 studio-range matrix; alpha is 255.
void yuvToRgba(const th_ycbcr_buffer _planes, int _x, int _y, int _width, int _height, th_pixel_fmt _format,
               unsigned char* _rgba);

#endif
