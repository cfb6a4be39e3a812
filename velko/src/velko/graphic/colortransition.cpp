/*
 * Computes the colour between two end colours from the elapsed share of a duration.
 */
#include "velko/graphic/colortransition.h"

namespace velko {

namespace {

sf::Uint8 blend(sf::Uint8 _from, sf::Uint8 _to, float _t)
{
    const int difference = static_cast<int>(_to) - static_cast<int>(_from);
    // From 200 to 100 at 0.25 this gives 175; fractions are cut off, so 0 to 255 at 0.5 gives 127.
    const float value = static_cast<float>(_from) + static_cast<float>(difference) * _t;
    return static_cast<sf::Uint8>(static_cast<int>(value) & 0xFF);
}

} // namespace

ColorTransition::ColorTransition(const Color& _from, const Color& _to, float _duration)
    : m_from(_from), m_to(_to), m_duration(_duration), m_elapsed(0.0f)
{
}

Color ColorTransition::getColor() const
{
    // Keeps t between 0 and 1, and a zero duration never reaches the division.
    float t;
    if (m_elapsed <= 0.0f)
        t = 0.0f;
    else if (m_duration <= m_elapsed)
        t = 1.0f;
    else
        t = m_elapsed / m_duration;
    return Color(blend(m_from.r, m_to.r, t), blend(m_from.g, m_to.g, t), blend(m_from.b, m_to.b, t),
                 blend(m_from.a, m_to.a, t));
}

} // namespace velko
