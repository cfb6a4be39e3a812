/*
 * Finds when two moving circles first touch, by holding the first still and giving the second the
 * relative velocity. init loads the shapes, velocities and time step and resets the results, so it
 * has to precede each test. test answers circles that already overlap with time 0, and otherwise
 * solves a quadratic for the moment when the centres are as far apart as the two radii together.
 * The time of impact stays at -1 unless there is a hit.
 */
#include "velkp/physics/intersectioncirclecircle.h"

#include "velkp/physics/physicscript.h"

#include <cmath>

namespace velkp {

// Gives the unit vector along the offset: (3, 4) has the length 5 and yields (0.6, 0.8). Working
// in double keeps large components from overflowing when squared.
Vector2<float> IntersectionCircleCircle::directionBetween(const Vector2<float>& _between)
{
    const double length = std::hypot(static_cast<double>(_between.getX()), static_cast<double>(_between.getY()));
    // Circles on one centre part along a fixed direction: the first one is
    // sent up the screen, against gravity.
    if (!(length > 0.0))
        return Vector2<float>(0.0f, 1.0f);
    return Vector2<float>(static_cast<float>(_between.getX() / length), static_cast<float>(_between.getY() / length));
}

IntersectionCircleCircle::IntersectionCircleCircle(const BoundingShape* _shapeA, const BoundingShape* _shapeB,
                                                   const Vector2<float>& _velocityA,
                                                   const Vector2<float>& _velocityB, float _timeStep)
{
    init(_shapeA, _shapeB, _velocityA, _velocityB, _timeStep);
}

void IntersectionCircleCircle::init(const BoundingShape* _shapeA, const BoundingShape* _shapeB,
                                    Vector2<float> _velocityA, Vector2<float> _velocityB, float _timeStep)
{
    m_shapeA = _shapeA;
    m_shapeB = _shapeB;
    m_velocityA = _velocityA;
    m_relativeVelocity = _velocityB - _velocityA;
    m_timeStep = _timeStep;
    m_timeOfImpact = -1.0f;
    m_normal = Vector2<float>();
    m_contactPoint = Vector2<float>();
    m_separation = Vector2<float>();
}

bool IntersectionCircleCircle::test()
{
    if (!m_shapeA || !m_shapeB || !isFiniteVector(m_relativeVelocity) || !isFiniteVector(m_velocityA) ||
        !std::isfinite(m_timeStep))
        return false;
    const Vector2<float> centerA(m_shapeA->getCenter());
    const Vector2<float> centerB(m_shapeB->getCenter());
    const Vector2<float> h = centerB - centerA;
    const float radiusA = m_shapeA->getRadius();
    const float radiusB = m_shapeB->getRadius();
    const float sum = radiusA + radiusB;
    if (!isFiniteVector(h) || !std::isfinite(sum))
        return false;
    const Vector2<float>& v = m_relativeVelocity;
    // Centres 3 apart with radii adding up to 5 give a separation of length 2, pointing from B
    // back towards A.
    if (h.length() < sum + 0.0001f) {
        m_timeOfImpact = 0.0f;
        m_normal = directionBetween(h);
        m_separation = h - m_normal * sum;
        return true;
    }
    float time = 0.0f;
    // A negative product means that the centres are closing in. b is the negated linear
    // coefficient of |h + v t|^2 = sum^2, hence the roots (b - root) / 2a and (b + root) / 2a. For
    // h = (10, 0), v = (-2, 0) and sum 4: a = 4, b = 40, c = 84, the discriminant is 256, and the
    // roots are 3 and 7. The earlier one is the first touch.
    if (h.dot(v) < 0.0f) {
        const float a = v.dot(v);
        const float b = 2.0f * v.dot(centerA - centerB);
        const float c = (centerA - centerB).squaredLength() - sum * sum;
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return false;
        if (std::fabs(discriminant) < 0.0001f) {
            time = b / (2.0f * a);
        } else {
            const float root = std::sqrt(discriminant);
            const float t1 = (b - root) / (2.0f * a);
            const float t2 = (b + root) / (2.0f * a);
            if (t1 < 0.0f && t2 < 0.0f)
                return false;
            if (t1 < 0.0f)
                time = t2;
            else if (t2 < 0.0f)
                time = t1;
            else
                time = t1 < t2 ? t1 : t2;
        }
        if (std::fabs(time) < 0.0001f) {
            m_normal = directionBetween(h);
            m_separation = m_normal * sum - h;
        }
    } else {
        // Circles that are apart and not approaching cannot meet.
        if (h.squaredLength() > sum * sum)
            return false;
        time = 0.0f;
        m_normal = directionBetween(h);
        m_separation = m_normal * sum - h;
    }
    // An impact exactly at the end of the step does not count, and a nan time is refused too.
    if (!(time < m_timeStep))
        return false;
    m_timeOfImpact = time;
    if (m_normal.isNull())
        m_normal = directionBetween(h);
    // The time was solved with A held still, so A's own motion is added back to place the point in
    // the world.
    m_contactPoint = centerA + m_normal * radiusA + m_velocityA * time;
    return true;
}

// True when the normal points from B towards A. The centres are read again here, so moving the
// shapes after test can change the answer.
bool IntersectionCircleCircle::isNormalReversed() const
{
    if (!m_shapeA || !m_shapeB)
        return false;
    const Vector2<float> h = Vector2<float>(m_shapeB->getCenter()) - Vector2<float>(m_shapeA->getCenter());
    return h.dot(m_normal) < 0.0f;
}

} // namespace velkp
