#ifndef VELKO_GRAPHIC_COLORTRANSITION_H
#define VELKO_GRAPHIC_COLORTRANSITION_H

#include "velko/graphic/color.h"

namespace velko {

// Blends one colour into another over a duration in seconds.
class ColorTransition {
public:
    ColorTransition(const Color& _from, const Color& _to, float _duration);

    // Adds the time in seconds to the elapsed time; nothing is clamped.
    void update(float _dt) { m_elapsed += _dt; }
    // The colour at the elapsed time, between the two colours.
    Color getColor() const;
    bool isFinished() const { return m_duration <= m_elapsed; }
    Color getTargetColor() const { return m_to; }

private:
    Color m_from;
    Color m_to;
    float m_duration;
    float m_elapsed;
};

} // namespace velko

#endif
