/*
 * Steers a sprite towards a fixed point or another sprite by giving the unit direction to it.
 * steer() also decides whether the target is reached, from the present distance and from the path
 * covered since the previous call, so that a fast sprite cannot jump over it. The last position
 * must therefore carry over from call to call.
 */
#include "velko/ai/seek.h"

#include "velko/graphic/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velko {

namespace {

// The squared distance from _point to the segment from _from to _to.
float squaredDistanceToPath(const velkp::Vector2<float>& _point, const velkp::Vector2<float>& _from,
                            const velkp::Vector2<float>& _to)
{
    // For the point (5, 1) and a path from (0, 0) to (10, 0), along is 50 / 100 = 0.5 and the
    // result is 1. For (12, 0), along is cut from 1.2 to 1, which measures from the end of the
    // path and gives 4. A path of no length keeps along at 0 and avoids the division.
    const float pathX = _to.getX() - _from.getX();
    const float pathY = _to.getY() - _from.getY();
    const float length = pathX * pathX + pathY * pathY;
    float along = 0.0f;
    if (length > 0.0f)
        along = std::clamp(((_point.getX() - _from.getX()) * pathX + (_point.getY() - _from.getY()) * pathY) / length,
                           0.0f, 1.0f);
    const float dx = _point.getX() - (_from.getX() + along * pathX);
    const float dy = _point.getY() - (_from.getY() + along * pathY);
    return dx * dx + dy * dy;
}

} // namespace

Seek::Seek() : m_targetSprite(nullptr), m_activateDistance(0.0f), m_stepNumber(0.0f), m_reached(false) {}

Seek::Seek(Sprite* _target, float _activateDistance, float _stepNumber)
    : m_targetSprite(_target), m_target(_target ? _target->getPosition(PositionWorld) : velkp::Vector2<float>()),
      m_activateDistance(_activateDistance), m_stepNumber(_stepNumber), m_reached(false)
{
}

Seek::Seek(const velkp::Vector2<float>& _target, float _activateDistance, float _stepNumber)
    : m_targetSprite(nullptr), m_target(_target), m_activateDistance(_activateDistance), m_stepNumber(_stepNumber),
      m_reached(false)
{
}

Seek::Seek(const Seek& _other)
    : Behavior(_other), m_targetSprite(_other.m_targetSprite), m_target(_other.m_target),
      m_activateDistance(_other.m_activateDistance), m_stepNumber(_other.m_stepNumber), m_reached(_other.m_reached)
{
}

Seek::~Seek() = default;

void Seek::steer(Sprite* _sprite, velkp::Vector2<float>& _out)
{
    // The sprite is not owned and must stay alive while it is the target.
    if (m_targetSprite)
        m_target = m_targetSprite->getPosition(PositionWorld);
    const velkp::Vector2<float> position = _sprite ? _sprite->getPosition(PositionWorld) : velkp::Vector2<float>();
    // Normalised apart and handed over whole: the mind reads both
    // components at once.
    velkp::Vector2<float> direction = m_target - position;
    // The length is taken from normalize(), since the direction no longer holds it afterwards.
    const float distance = direction.normalize();
    _out = direction;
    // The path is compared squared: no root for the frames that miss.
    const float reach = m_activateDistance / 2.0f;
    // With an activate distance of 10 the reach is 5. A sprite going from (0, 0) to (20, 0) past a
    // target at (10, 3) ends about 10.4 away, but the squared path distance of 9 is below 25, so
    // the target counts as reached. The test for a positive reach is needed because squaring would
    // hide a negative one.
    m_reached = distance < reach || (m_hasLastPosition && reach > 0.0f &&
                                     squaredDistanceToPath(m_target, m_lastPosition, position) < reach * reach);
    // Stored only after the test, which would otherwise compare a path of no length.
    m_lastPosition.setX(position.getX());
    m_lastPosition.setY(position.getY());
    m_hasLastPosition = true;
}

void Seek::copyFrom(const Behavior& _source)
{
    // Takes over the target and settings but not the progress, and ignores a behaviour of another
    // class.
    if (const Seek* seek = dynamic_cast<const Seek*>(&_source)) {
        m_targetSprite = seek->m_targetSprite;
        m_target = seek->m_target;
        m_activateDistance = seek->m_activateDistance;
        m_stepNumber = seek->m_stepNumber;
    }
}

std::ostream& Seek::write(std::ostream& _out) const
{
    _out << "Seek\n{\n\tcurrentTarget ";
    // A target sprite is saved as its position at this moment, so reading it back gives a fixed
    // point.
    writeVector2(_out, m_targetSprite ? m_targetSprite->getPosition(PositionWorld) : m_target) << '\n';
    _out << "\tactivateDistance " << m_activateDistance << '\n';
    _out << "\tstepNumber " << m_stepNumber << '\n';
    return _out << "}\n";
}

std::istream& Seek::read(std::istream& _in)
{
    std::string token;
    // The opening brace and unknown words match no key and are passed over one at a time. A key
    // cut off by the end of the input changes nothing, and the next turn reports the end.
    while (token != "}") {
        if (!(_in >> token)) {
            tools::reportUnexpectedEnd("Seek");
            break;
        }
        std::string value;
        if (token == "currentTarget") {
            readVector2(_in, m_target);
        } else if (token == "activateDistance" && _in >> value) {
            m_activateDistance = static_cast<float>(std::atof(value.c_str()));
        } else if (token == "stepNumber" && _in >> value) {
            m_stepNumber = static_cast<float>(std::atof(value.c_str()));
        }
    }
    return _in;
}

} // namespace velko
