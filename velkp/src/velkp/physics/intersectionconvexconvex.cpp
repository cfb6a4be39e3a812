/*
 * Decides whether two convex shapes moving at constant velocity meet within a time step, by a
 * swept separating axis test. init stores the shapes and their motion and resets the results, so
 * it must come before test. test projects both shapes on the axes they supply and narrows one
 * interval of time in which the projections overlap. The axis that decides the contact also fixes
 * the normal and, through computeContactPoint, the contact point. The results have a meaning once
 * test has returned true: a failed test may already have written a normal or a contact point.
 */
#include "velkp/physics/intersectionconvexconvex.h"

#include "velkp/physics/nearzero.h"
#include "velkp/physics/physicscript.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace velkp {

IntersectionConvexConvex::IntersectionConvexConvex(const BoundingConvex* _shapeA, const BoundingConvex* _shapeB,
                                                   const Vector2<float>& _velocityA,
                                                   const Vector2<float>& _velocityB, float _timeStep)
{
    init(_shapeA, _shapeB, _velocityA, _velocityB, _timeStep);
}

void IntersectionConvexConvex::init(const BoundingConvex* _shapeA, const BoundingConvex* _shapeB,
                                    Vector2<float> _velocityA, Vector2<float> _velocityB, float _timeStep)
{
    m_shapeA = _shapeA;
    m_shapeB = _shapeB;
    m_velocityA = _velocityA;
    m_velocityB = _velocityB;
    // Motion of B as seen from A: a positive projection on an axis means that B moves up that axis
    // relative to A.
    m_relativeVelocity = _velocityB - _velocityA;
    m_timeStep = _timeStep;
    m_timeOfImpact = -1.0f;
    m_normal = Vector2<float>();
    m_oppositeNormal = Vector2<float>();
    m_contactPoint = Vector2<float>();
    m_separation = Vector2<float>();
}

namespace {

// The extreme projection: the smallest with _less, the largest with _greater.
template <typename Compare>
float projectExtreme(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points,
                     ProjectionExtremes& _extremes, Compare _beyond)
{
    // index is the first point at the extreme, tieIndex the last later one within nearZero of it,
    // which marks an edge across the axis. With std::less, projections 5, 2, 2 give 2, index 1 and
    // tieIndex 2. No points give 0 and a default record.
    _extremes = ProjectionExtremes();
    float extreme = 0.0f;
    for (std::size_t i = 0; i < _points.size(); ++i) {
        const float p = _axis.dot(_points[i]);
        if (i == 0) {
            extreme = p;
            _extremes.index = 0;
        } else if (_beyond(p, extreme)) {
            _extremes.tieIndex = -1;
            _extremes.index = static_cast<int>(i);
            extreme = p;
        } else if (nearZero(p - extreme)) {
            _extremes.tieIndex = static_cast<int>(i);
        }
    }
    return extreme;
}

} // namespace

float IntersectionConvexConvex::getMinProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points,
                                                 ProjectionExtremes& _extremes)
{
    return projectExtreme(_axis, _points, _extremes, std::less<float>());
}

float IntersectionConvexConvex::getMaxProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points,
                                                 ProjectionExtremes& _extremes)
{
    return projectExtreme(_axis, _points, _extremes, std::greater<float>());
}

bool IntersectionConvexConvex::test()
{
    // Comparisons with NaN are false, so a NaN projection would fall through to the overlap branch
    // below and could end as a hit.
    if (!m_shapeA || !m_shapeB || !isFiniteVector(m_velocityA) || !isFiniteVector(m_velocityB) || !std::isfinite(m_timeStep))
        return false;
    const Point<float> centerA = m_shapeA->getCenter();
    const Point<float> centerB = m_shapeB->getCenter();
    const Vector2<float> offset(centerB.x - centerA.x, centerB.y - centerA.y);
    if (!isFiniteVector(offset))
        return false;
    m_pointsA.clear();
    m_pointsB.clear();
    m_axesA.clear();
    m_axesB.clear();
    m_shapeA->getAxes(m_axesA, m_pointsA);
    m_shapeB->getAxes(m_axesB, m_pointsB);
    if (m_pointsA.empty() || m_pointsB.empty())
        return false;
    if (m_axesA.empty() && m_axesB.empty()) {
        // Two points (all the points of each shape coincide): the line of
        // their relative motion, or of their offset, and its normal decide.
        Vector2<float> direction = m_relativeVelocity;
        if (direction.getX() == 0.0f && direction.getY() == 0.0f)
            direction = offset;
        if (direction.getX() == 0.0f && direction.getY() == 0.0f)
            direction = Vector2<float>(1.0f, 0.0f);
        // In double the squares of very large or very small float components neither overflow nor
        // vanish.
        const double length = std::hypot(static_cast<double>(direction.getX()), static_cast<double>(direction.getY()));
        direction = Vector2<float>(static_cast<float>(direction.getX() / length),
                                   static_cast<float>(direction.getY() / length));
        // The loop below reads both lists, so A's can hold both axes. For A at (0, 0), B at (3, 0)
        // and relative velocity (-2, 0) the first axis is (-1, 0): projections 0 and -3, speed 2,
        // impact at 1.5. With B at (3, 1) the second axis has a gap at speed 0, a miss.
        m_axesA.push_back(direction);
        m_axesA.emplace_back(direction.getY(), -direction.getX());
    }

    // On the axes handled so far the projections overlap from tEnter to tExit. Further axes raise
    // the first or lower the second, and once tExit is below tEnter the shapes miss each other.
    float tEnter = 0.0f;
    float tExit = 1e9f;
    float minOverlap = 1e9f;
    for (int side = 0; side < 2; ++side) {
        for (const Vector2<float>& axis : side == 0 ? m_axesA : m_axesB) {
            const float speed = axis.dot(m_relativeVelocity);
            ProjectionExtremes minRecA;
            ProjectionExtremes maxRecA;
            ProjectionExtremes minRecB;
            ProjectionExtremes maxRecB;
            const float minA = getMinProjection(axis, m_pointsA, minRecA);
            const float maxA = getMaxProjection(axis, m_pointsA, maxRecA);
            const float minB = getMinProjection(axis, m_pointsB, minRecB);
            const float maxB = getMaxProjection(axis, m_pointsB, maxRecB);
            if (minA > maxB) {
                // B lies wholly below A on this axis.
                if (speed <= 0.0f)
                    return false;
                // With A from 4 to 6, B from 0 to 1 and speed 2, the gap of 3 closes at 1.5 and B
                // has passed through at (6 - 0) / 2 = 3.
                const float tHit = (minA - maxB) / speed;
                // The gap that closes last decides the contact, since an open gap on one axis
                // keeps the shapes apart. The normal points from B towards A.
                if (tHit >= tEnter) {
                    tEnter = tHit;
                    m_normal = axis;
                    m_oppositeNormal = -axis;
                    computeContactPoint(minRecA, maxRecB, tHit);
                    // With zero here, overlapping axes visited later can't count as deeper and
                    // replace this normal.
                    minOverlap = 0.0f;
                }
                if (tEnter > m_timeStep)
                    return false;
                tExit = std::min(tExit, (maxA - minB) / speed);
                if (tExit < tEnter)
                    return false;
            } else if (minB > maxA) {
                // B lies wholly above A.
                if (speed >= 0.0f)
                    return false;
                // Distance and speed are both negative here, so their quotient is a positive time.
                const float tHit = (maxA - minB) / speed;
                if (tHit >= tEnter) {
                    tEnter = tHit;
                    m_normal = -axis;
                    m_oppositeNormal = axis;
                    computeContactPoint(maxRecA, minRecB, tHit);
                    minOverlap = 0.0f;
                }
                if (tEnter > m_timeStep)
                    return false;
                tExit = std::min(tExit, (minA - maxB) / speed);
                if (tExit < tEnter)
                    return false;
            } else {
                bool deeper = false;
                // B can leave A upwards by maxA - minB or downwards by maxB - minA; the smallest
                // of these over the axes is kept. Intervals that just touch come here too, with an
                // overlap of 0.
                if (std::fabs(maxA - minB) < minOverlap) {
                    minOverlap = std::fabs(maxA - minB);
                    deeper = true;
                }
                if (std::fabs(minA - maxB) < minOverlap) {
                    minOverlap = std::fabs(minA - maxB);
                    deeper = true;
                }
                if (speed > 0.0f)
                    tExit = std::min(tExit, (maxA - minB) / speed);
                else if (speed < 0.0f)
                    tExit = std::min(tExit, (minA - maxB) / speed);
                // Depth picks the normal while no axis has delayed the impact. The side on which
                // B's centre lies then makes it point from B towards A.
                if (deeper && nearZero(tEnter)) {
                    if (axis.dot(offset) < 0.0f) {
                        m_normal = axis;
                        m_oppositeNormal = -axis;
                    } else {
                        m_normal = -axis;
                        m_oppositeNormal = axis;
                    }
                    chooseContactFeatures(minA, maxA, minB, maxB, minRecA, maxRecA, minRecB, maxRecB, 0.0f);
                }
                if (speed != 0.0f && tExit < tEnter)
                    return false;
            }
        }
    }
    m_timeOfImpact = tEnter;
    m_normal.normalize();
    m_oppositeNormal.normalize();
    // Shapes that overlap from the start get the shallowest push found, which moves A away from B.
    // Touching shapes and later impacts keep the zero from init.
    if (m_timeOfImpact == 0.0f && minOverlap > 0.0f)
        m_separation = m_normal * minOverlap;
    return true;
}

// Finds which end of A's interval is nearest to which end of B's and passes on their records. A
// from 0 to 4 and B from 3 to 5 give distances 3, 5, 1 and 1; the strict comparison keeps the
// first of equals, A's maximum with B's minimum. Ends of the same side are paired as well, for an
// interval that lies inside the other.
void IntersectionConvexConvex::chooseContactFeatures(float _minA, float _maxA, float _minB, float _maxB,
                                                     const ProjectionExtremes& _minRecA,
                                                     const ProjectionExtremes& _maxRecA,
                                                     const ProjectionExtremes& _minRecB,
                                                     const ProjectionExtremes& _maxRecB, float _time)
{
    const float distances[4] = {std::fabs(_minA - _minB), std::fabs(_minA - _maxB), std::fabs(_minB - _maxA),
                                std::fabs(_maxB - _maxA)};
    const ProjectionExtremes* pairs[4][2] = {
        {&_minRecA, &_minRecB}, {&_minRecA, &_maxRecB}, {&_maxRecA, &_minRecB}, {&_maxRecA, &_maxRecB}};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[best])
            best = i;
    computeContactPoint(*pairs[best][0], *pairs[best][1], _time);
}

// A record without a tie is a single corner, and that corner moved to _time is the contact, A's
// being preferred. Two ties mean two facing edges. An index out of range leaves m_contactPoint as
// it was.
void IntersectionConvexConvex::computeContactPoint(const ProjectionExtremes& _recordA,
                                                   const ProjectionExtremes& _recordB, float _time)
{
    const int countA = static_cast<int>(m_pointsA.size());
    const int countB = static_cast<int>(m_pointsB.size());
    auto valid = [](const ProjectionExtremes& _record, int _count) {
        return 0 <= _record.index && _record.index < _count && _record.tieIndex < _count;
    };
    if (!valid(_recordA, countA) || !valid(_recordB, countB))
        return;
    if (_recordA.tieIndex < 0) {
        m_contactPoint = m_pointsA[static_cast<std::size_t>(_recordA.index)] + m_velocityA * _time;
        return;
    }
    if (_recordB.tieIndex < 0) {
        m_contactPoint = m_pointsB[static_cast<std::size_t>(_recordB.index)] + m_velocityB * _time;
        return;
    }
    // Two edges face each other: the middle of their common part.
    const Vector2<float>& a0 = m_pointsA[static_cast<std::size_t>(_recordA.index)];
    const Vector2<float>& a1 = m_pointsA[static_cast<std::size_t>(_recordA.tieIndex)];
    const Vector2<float>& b0 = m_pointsB[static_cast<std::size_t>(_recordB.index)];
    const Vector2<float>& b1 = m_pointsB[static_cast<std::size_t>(_recordB.tieIndex)];
    Vector2<float> direction = b0 - b1;
    direction.normalize();
    const bool aTieLow = direction.dot(a1) < direction.dot(a0);
    const Vector2<float>& aLowPoint = aTieLow ? a1 : a0;
    const Vector2<float>& aHighPoint = aTieLow ? a0 : a1;
    const bool bTieLow = direction.dot(b1) < direction.dot(b0);
    const Vector2<float>& bLowPoint = bTieLow ? b1 : b0;
    const Vector2<float>& bHighPoint = bTieLow ? b0 : b1;
    const float aLow = direction.dot(aLowPoint);
    const float aHigh = direction.dot(aHighPoint);
    const float bLow = direction.dot(bLowPoint);
    const float bHigh = direction.dot(bHighPoint);
    const Vector2<float> movedA = m_velocityA * _time;
    const Vector2<float> movedB = m_velocityB * _time;
    // Without motion, A from 0 to 4 around B from 1 to 3 gives the middle of B's edge, 2. A from 2
    // to 6 and B from 0 to 4 share 2 to 4, so A's low end and B's high end average to 3.
    if (aLow > bLow && aHigh < bHigh)
        m_contactPoint = (a0 + a1) * 0.5f + movedA;
    else if (aLow < bLow && aHigh > bHigh)
        m_contactPoint = (b0 + b1) * 0.5f + movedB;
    else if (aLow > bLow && aHigh > bHigh)
        m_contactPoint = ((aLowPoint + movedA) + (bHighPoint + movedB)) * 0.5f;
    else if (aLow < bLow && aHigh < bHigh)
        m_contactPoint = ((bLowPoint + movedB) + (aHighPoint + movedA)) * 0.5f;
}

} // namespace velkp
