/*
 * Answers angle questions from a table of whole-degree cosines, solves quadratics for aiming at
 * moving targets, and measures overlaps of projections, intervals and rectangles. The table is
 * filled once, when the shared instance is first requested, and getAngle reads it through acos.
 * That first request also seeds the C random generator, from the fixed seed if one was set before,
 * otherwise from the clock.
 */
#include "velkp/maths/trigtable.h"

#include "velkp/maths/vector2.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace velkp {

namespace {
constexpr float pi = 3.14159f;
// A separate flag, because 0 is a valid seed too.
bool g_seedFixed = false;
unsigned g_fixedSeed = 0;
} // namespace

void TrigTable::setFixedSeed(unsigned _seed)
{
    g_seedFixed = true;
    g_fixedSeed = _seed;
    // Seeds at once, since the instance may already exist and its constructor will not run again.
    std::srand(_seed);
}

bool TrigTable::isSeedFixed()
{
    return g_seedFixed;
}

TrigTable& TrigTable::getInstance()
{
    static TrigTable instance;
    return instance;
}

TrigTable::TrigTable()
{
    for (int i = 0; i <= 90; ++i)
        m_cos[i] = static_cast<float>(std::cos(i * static_cast<double>(pi) / 180.0));
    // Exact values matter here because acos tests entries for equality; with the shortened pi, the
    // computed cosine of 90 degrees would be about 0.0000013.
    m_cos[0] = 1.0f;
    m_cos[60] = 0.5f;
    m_cos[90] = 0.0f;
    std::srand(g_seedFixed ? g_fixedSeed : static_cast<unsigned>(std::time(nullptr)));
}

int TrigTable::wrapHugeAngle(float _angle)
{
    if (!std::isfinite(_angle))
        return 0;
    // The remainder is taken before the cast so that the value fits an int. It keeps the sign:
    // -725.9 is cut to -725 and gives -5.
    return static_cast<int>(std::fmod(std::trunc(_angle), 360.0f));
}

// Finds the first table entry not above the magnitude and returns its degree on an exact match,
// otherwise the midpoint with the entry before: 0.7 lies between 45 and 46 degrees and gives 45.5.
// The sign is dropped, so the result stays within 0 to 90 and getAngle has to choose the quadrant.
float TrigTable::acos(float _value) const
{
    float v = std::fabs(_value);
    int lo = 0;
    int hi = 90;
    for (int i = 0; i <= 90; ++i) {
        if (m_cos[i] > v) {
            lo = i;
            continue;
        }
        if (m_cos[i] == v || i == 90) {
            lo = i;
            hi = i;
        } else {
            hi = i;
        }
        break;
    }
    if (lo == hi)
        return static_cast<float>(lo);
    return (lo + hi) / 2.0f;
}

// In degrees the result runs from -180 to 180; (-0.5, -0.866) gives 60 - 180 = -120.
float TrigTable::getAngle(Vector2<float> _vector, bool _inRadians) const
{
    float squared = _vector.squaredLength();
    if (squared > 1.0001f || squared < 0.9999f)
        _vector.normalize();
    float x = _vector.getX();
    float y = _vector.getY();
    float angle;
    if (y > 0.0f)
        angle = x >= 0.0f ? acos(x) : 180.0f - acos(-x);
    else if (y == 0.0f)
        angle = x >= 0.0f ? 0.0f : 180.0f;
    else
        angle = x >= 0.0f ? -acos(x) : acos(x) - 180.0f;
    if (_inRadians)
        angle *= pi / 180.0f;
    return angle;
}

// Returns the number of roots. At 0 both root arguments are left untouched, so callers must check
// the count first. A negative _a puts the larger root in _root1.
int TrigTable::solveQuadratic(float _a, float _b, float _c, float& _discriminant, float& _root1,
                              float& _root2) const
{
    _discriminant = _b * _b - 4.0f * _a * _c;
    if (_a == 0.0f) {
        // Not a quadratic: the linear root, if any.
        if (_b == 0.0f)
            return 0;
        _root1 = _root2 = -_c / _b;
        return 1;
    }
    if (_discriminant < 0.0f)
        return 0;
    if (-0.0001f < _discriminant && _discriminant < 0.0001f) {
        _root1 = _root2 = -_b / (2.0f * _a);
        return 1;
    }
    float s = std::sqrt(_discriminant);
    _root1 = (-_b - s) / (2.0f * _a);
    _root2 = (-_b + s) / (2.0f * _a);
    return 2;
}

// On true, _root1 holds the smallest positive root: -1 and 3 come back as 3 and -1.
bool TrigTable::sortPositiveRoots(float& _root1, float& _root2) const
{
    if (_root1 > _root2 && _root2 > 0.0f) {
        std::swap(_root1, _root2);
        return true;
    }
    if (_root1 > 0.0f)
        return true;
    if (_root2 > 0.0f) {
        std::swap(_root1, _root2);
        return true;
    }
    return false;
}

void TrigTable::getInterceptVelocity(Vector2<float>& _result, const Vector2<float>& _targetVelocity,
                                     const Vector2<float>& _targetPosition, const Vector2<float>& _shooterPosition,
                                     float _speed) const
{
    Vector2<float> offset = _targetPosition - _shooterPosition;
    Vector2<float> direction(offset);
    direction.normalize();
    Vector2<float> heading(_targetVelocity);
    heading.normalize();

    float velocitySquared = _targetVelocity.squaredLength();
    if (-0.0001f < velocitySquared && velocitySquared < 0.0001f) {
        _result = direction * _speed;
        return;
    }
    float alongSight = direction.cross(heading);
    if (-0.001f < alongSight && alongSight < 0.001f) {
        Vector2<float> away = -_targetVelocity;
        away.normalize();
        _result = away * _speed;
        return;
    }

    // The unknown is the inverse of the flight time, u, chosen so that offset * u + target
    // velocity has length _speed. For offset (4, 0), target velocity (0, 3) and speed 5, 16u² - 16
    // = 0 gives -1 and 1; the larger root is the earliest hit, and the shot is (4, 3).
    float discriminant = 0.0f;
    float root1 = 0.0f;
    float root2 = 0.0f;
    int roots = solveQuadratic(offset.squaredLength(), 2.0f * offset.dot(_targetVelocity),
                               velocitySquared - _speed * _speed, discriminant, root1, root2);
    float inverseTime = -1.0f;
    if (roots == 1)
        inverseTime = root1;
    else if (roots == 2)
        inverseTime = root1 >= root2 ? root1 : root2;
    if (roots > 0 && inverseTime >= 0.0f)
        _result = offset * inverseTime + _targetVelocity;
    else
        _result = direction * _speed;

    float crossing = _result.cross(heading);
    if (_result.dot(heading) > 0.0f && -0.0001f < crossing && crossing < 0.0001f)
        _result = -_result;
    if (_result.squaredLength() > _speed * _speed) {
        _result.normalize();
        _result = _result * _speed;
    }
}

// With no points, _min and _max keep the caller's values.
void TrigTable::projectPoints(Vector2<float> _axis, std::vector<Vector2<float>> _points, float& _min,
                              float& _max) const
{
    bool first = true;
    for (const Vector2<float>& point : _points) {
        float t = _axis.dot(point);
        if (first) {
            _min = _max = t;
            first = false;
        } else if (t < _min) {
            _min = t;
        } else if (t > _max) {
            _max = t;
        }
    }
}

// Positive for the shared length, 0 for touching ends, negative for the gap: [0, 4] and [3, 6]
// give 1, [0, 1] and [3, 5] give -2.
float TrigTable::getIntervalOverlap(float _minA, float _maxA, float _minB, float _maxB) const
{
    if (_minA <= _minB && _minB <= _maxA)
        return _maxB <= _maxA ? _maxB - _minB : _maxA - _minB;
    if (_minA <= _maxB && _maxB <= _maxA)
        return _minB < _minA ? _maxB - _minA : _maxB - _minB;
    if (_minB <= _minA && _maxA <= _maxB)
        return _maxA - _minA;
    if (_minB >= _maxA)
        return _maxA - _minB;
    if (_maxB <= _minA)
        return _maxB - _minA;
    if (_maxA >= _maxB)
        return _maxB - _maxA;
    if (_maxB >= _maxA)
        return _maxA - _maxB;
    return -1.0f;
}

float clamp01(float _x)
{
    if (_x < 0.0f)
        return 0.0f;
    if (_x > 1.0f)
        return 1.0f;
    return _x;
}

// Both intervals are closed and must be given in ascending order; [0, 2] and [2, 5] overlap.
bool checkIntervalsOverlap(float _a, float _b, float _c, float _d)
{
    return (_c >= _a && _d <= _b) || (_c <= _a && _d >= _b) || (_c <= _a && _a <= _d) || (_c <= _b && _b <= _d);
}

bool checkRectanglesOverlap(float _x1, float _y1, float _w1, float _h1, float _x2, float _y2, float _w2, float _h2)
{
    return checkIntervalsOverlap(_x1, _x1 + _w1, _x2, _x2 + _w2) &&
           checkIntervalsOverlap(_y1, _y1 + _h1, _y2, _y2 + _h2);
}

} // namespace velkp
