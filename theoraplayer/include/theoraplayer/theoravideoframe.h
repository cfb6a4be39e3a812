#ifndef THEORAPLAYER_THEORAVIDEOFRAME_H
#define THEORAPLAYER_THEORAVIDEOFRAME_H

#include <memory>

// One decoded picture: width x height pixels, 4 bytes each (red, green,
// blue, alpha), rows top to bottom.
class TheoraVideoFrame {
public:
    TheoraVideoFrame(int _width, int _height);

    unsigned char* getBuffer() { return m_buffer.get(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Clip time in seconds from which the frame is due.
    float getTimeToDisplay() const { return m_timeToDisplay; }
    // Index of the frame in its stream, from 0.
    long getFrameNumber() const { return m_frameNumber; }

private:
    friend class TheoraVideoClip;
    // Left uninitialised until the first decode fills it.
    std::unique_ptr<unsigned char[]> m_buffer;
    int m_width;
    int m_height;
    float m_timeToDisplay = 0.0f;
    long m_frameNumber = 0;
};

#endif
