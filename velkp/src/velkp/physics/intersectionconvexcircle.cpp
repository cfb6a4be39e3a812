/*
 * Finds when a moving circle first touches a convex outline, and with which normal, penetration
 * and contact point. One of the two init methods must run first; both reduce the problem to a
 * still convex and a circle that carries the relative motion. test fetches the world points and
 * calls computeImpact, which sweeps the circle against the edges and their ends for the earliest
 * time, then measures the geometry at the moved centre. closestPointOnConvex also leaves the
 * normal of the nearest edge in a member, which computeImpact reads afterwards, so the order of
 * those calls matters.
 */
#include "velkp/physics/intersectionconvexcircle.h"

#include "velkp/maths/trigtable.h"

#include "velkp/physics/physicscript.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkp {

namespace {

Vector2<float> toVector(const Point<float>& _point)
{
    return Vector2<float>(_point.x, _point.y);
}

// Whether the points enclose an area: collinear or coincident points make a
// segment or a point, which has no inside.
bool enclosesArea(const std::vector<Vector2<float>>& _points)
{
    if (_points.size() < 3)
        return false;
    const Vector2<float>& origin = _points.front();
    double twiceArea = 0.0;
    double extent = 0.0;
    for (std::size_t k = 1; k < _points.size(); ++k) {
        const double x = static_cast<double>(_points[k].getX()) - origin.getX();
        const double y = static_cast<double>(_points[k].getY()) - origin.getY();
        extent = std::max(extent, x * x + y * y);
        // Adds the cross products of a fan of triangles around the first point. For the unit
        // square the two triangles give 1 + 1 = 2, twice its area.
        if (k + 1 < _points.size()) {
            const double nx = static_cast<double>(_points[k + 1].getX()) - origin.getX();
            const double ny = static_cast<double>(_points[k + 1].getY()) - origin.getY();
            twiceArea += x * ny - y * nx;
        }
    }
    // The tolerance is relative to the squared extent, so the answer does not depend on the size
    // of the shape, and fabs accepts either winding. Coincident points give 0 > 0, which is false.
    return std::fabs(twiceArea) > 1e-6 * extent;
}

} // namespace

IntersectionConvexCircle::IntersectionConvexCircle(const BoundingConvex* _convex, const BoundingCircle* _circle,
                                                   const Vector2<float>& _convexVelocity,
                                                   const Vector2<float>& _circleVelocity, float _timeStep)
{
    init(_convex, _circle, _convexVelocity, _circleVelocity, _timeStep);
}

// The relative velocity is stored unscaled here, whereas initFromShapes stores a displacement. A
// time of impact of -1 stands for no hit so far.
void IntersectionConvexCircle::init(const BoundingConvex* _convex, const BoundingCircle* _circle,
                                    Vector2<float> _convexVelocity, Vector2<float> _circleVelocity, float _timeStep)
{
    m_convex = _convex;
    m_circle = _circle;
    m_relativeVelocity = _circleVelocity - _convexVelocity;
    m_timeStep = _timeStep;
    m_timeOfImpact = -1.0f;
    m_normal = Vector2<float>();
}

// The first shape has to be the convex and the second the circle. With other types the cast gives
// null, and test then returns false.
void IntersectionConvexCircle::initFromShapes(const BoundingShape* _shapeA, const BoundingShape* _shapeB,
                                              Vector2<float> _velocityA, Vector2<float> _velocityB, float _timeStep)
{
    m_convex = dynamic_cast<const BoundingConvex*>(_shapeA);
    m_circle = dynamic_cast<const BoundingCircle*>(_shapeB);
    m_timeStep = _timeStep + 0.0001f;
    // Stores the motion over the whole padded step, so the times found by the sweep are fractions
    // of that motion. A step of 0.0999 is padded to 0.1, and a relative velocity of (20, 0)
    // becomes (2, 0). m_timeStep must be set before this line.
    m_relativeVelocity = (_velocityB - _velocityA) * m_timeStep;
    m_normal = Vector2<float>();
    m_timeOfImpact = -1.0f;
}

bool IntersectionConvexCircle::test()
{
    if (!m_convex || !m_circle || !isFiniteVector(m_relativeVelocity) || !std::isfinite(m_timeStep))
        return false;
    const float radius = m_circle->getRadius();
    const Vector2<float> center = toVector(m_circle->getCenter());
    if (!std::isfinite(radius) || !isFiniteVector(center))
        return false;
    // The vector is a member reused between tests, so points from the previous one are dropped
    // first.
    m_points.clear();
    m_convex->getWorldPoints(m_points);
    if (m_points.empty())
        return false;
    float time = m_timeStep + 0.0001f;
    // On a miss computeImpact has already reset the normal and may have reset nothing else of use,
    // so m_timeOfImpact is written only after this check.
    if (!computeImpact(m_points, center, radius, m_relativeVelocity, time, m_normal, m_penetration))
        return false;
    m_timeOfImpact = time;
    if (!m_normal.isNull() && !m_normal.isNormalized())
        m_normal.normalize();
    // The normal points from the outline to the circle, so the contact lies one radius back from
    // the moved centre. A centre (0, 5) with radius 1 and motion (0, -8) meets an edge on y = 0 at
    // time 0.5: the centre is then at (0, 1), the normal is (0, 1) and the contact is (0, 0).
    m_contactPoint = center + m_relativeVelocity * time - m_normal * radius;
    return true;
}

bool IntersectionConvexCircle::computeImpact(const std::vector<Vector2<float>>& _points, const Vector2<float>& _center,
                                             float _radius, const Vector2<float>& _velocity, float& _time,
                                             Vector2<float>& _normal, Vector2<float>& _penetration)
{
    _normal = Vector2<float>();
    _penetration = Vector2<float>();
    if (!sweepCircleAgainstConvex(_points, _center, _radius, _velocity, _time) || !std::isfinite(_time) ||
        _time < 0.0f || _time > m_timeStep)
        return false;
    // From here on everything is measured at the moment of impact, not at the start.
    const Vector2<float> moved = _center + _velocity * _time;
    bool inside = false;
    // This call also replaces m_closestEdgeNormal, which the sweep had set for the starting
    // centre, with the edge nearest to the moved centre.
    const Vector2<float> onConvex = closestPointOnConvex(moved, _points, &inside);
    bool onConvexInCircle = false;
    Vector2<float> onCircle = closestPointOnCircle(onConvex, moved, _radius, &onConvexInCircle);
    _penetration = onConvex - onCircle;
    // With the centre on the outline the difference moved - onConvex has no direction to
    // normalise, so the edge has to supply one.
    if (_penetration.isNull() && (moved - onConvex).isNull()) {
        // The centre lies on the outline: the edge's normal.
        m_closestEdgeNormal.normalize();
        _penetration = m_closestEdgeNormal * _radius;
        _normal = m_closestEdgeNormal;
    } else {
        _normal = moved - onConvex;
        _normal.normalize();
    }
    if (inside) {
        // For a centre inside the outline, moved - onConvex points inwards. When the nearest
        // outline point lies beyond the circle's rim, the sign is turned so that the normal points
        // from the centre to the outline.
        if (!onConvexInCircle)
            _normal = -_normal;
        // The normal may just have changed sign, so the rim point and the penetration are computed
        // again from it.
        onCircle = moved + _normal * _radius;
        _penetration = onConvex - onCircle;
    }
    return true;
}

bool IntersectionConvexCircle::sweepCircleAgainstConvex(const std::vector<Vector2<float>>& _points,
                                                        const Vector2<float>& _center, float _radius,
                                                        const Vector2<float>& _velocity, float& _time)
{
    if (_points.empty())
        return false;
    bool inside = false;
    const Vector2<float> closest = closestPointOnConvex(_center, _points, &inside);
    // An overlap at the start is answered with time 0, so the edge sweeps below only see circles
    // that begin outside and apart.
    if (inside || isPointInCircle(closest, _center, _radius)) {
        _time = 0.0f;
        return true;
    }
    bool found = false;
    float best = 0.0f;
    const std::size_t count = _points.size();
    // Each edge runs from the previous point to the current one, and the first iteration closes
    // the outline from the last point. A single point gives an edge of zero length, which is then
    // swept as a point.
    for (std::size_t k = 0; k < count; ++k) {
        const Vector2<float>& a = _points[k == 0 ? count - 1 : k - 1];
        const Vector2<float>& b = _points[k];
        float time = 0.0f;
        if (sweepCircleAgainstEdge(a, b, _center, _radius, _velocity, time) && (!found || time < best)) {
            best = time;
            found = true;
        }
    }
    if (found)
        _time = best;
    return found;
}

bool IntersectionConvexCircle::sweepCircleAgainstEdge(const Vector2<float>& _a, const Vector2<float>& _b,
                                                      const Vector2<float>& _center, float _radius,
                                                      const Vector2<float>& _velocity, float& _time)
{
    // In double: the squares of fast motions and long edges overflow floats.
    const double dx = static_cast<double>(_b.getX()) - _a.getX();
    const double dy = static_cast<double>(_b.getY()) - _a.getY();
    const double ex = static_cast<double>(_center.getX()) - _a.getX();
    const double ey = static_cast<double>(_center.getY()) - _a.getY();
    const double vx = _velocity.getX();
    const double vy = _velocity.getY();
    const double dd = dx * dx + dy * dy;
    // Cross products with the edge: vd is the motion across its line and ed the starting offset
    // from it, both scaled by the edge's length.
    const double vd = vx * dy - vy * dx;
    const double ed = ex * dy - ey * dx;
    // Motion along the edge's line (or none) never reaches the line, but it
    // may run into an end head-on.
    if (vd * vd < 0.0001)
        return sweepCircleAgainstEnds(_a, _b, _center, _radius, _velocity, _time);
    // The distance to the line is linear in time: (ed + vd t)^2 = r^2 dd.
    const double reach = static_cast<double>(_radius) * std::sqrt(dd);
    // Times at which the centre is one radius from the line, on either side. For the edge (-5, 0)
    // to (5, 0), centre (0, 5), radius 1 and motion (0, -8): vd = 80, ed = -50, reach = 10, so t1
    // = 40 / 80 = 0.5 and t2 = 60 / 80 = 0.75.
    double t1 = (-ed - reach) / vd;
    double t2 = (-ed + reach) / vd;
    if (t1 > t2)
        std::swap(t1, t2);
    // The line is out of reach if the circle has already left it behind or gets there only after
    // the whole motion, which ends at time 1.
    if (!(t2 >= 0.0) || t1 > 1.0)
        return false;
    const double tc = std::max(t1, 0.0);
    // Position of the centre along the edge at the touch, 0 at _a and 1 at _b. Outside that range
    // the circle meets the line beyond the edge, so only the nearer end can be hit first.
    const double s = ((ex + vx * tc) * dx + (ey + vy * tc) * dy) / dd;
    if (s < 0.0)
        return sweepCircleAgainstPoint(_a, _center, _radius, _velocity, _time);
    if (s > 1.0)
        return sweepCircleAgainstPoint(_b, _center, _radius, _velocity, _time);
    _time = static_cast<float>(t1);
    return true;
}

bool IntersectionConvexCircle::sweepCircleAgainstEnds(const Vector2<float>& _a, const Vector2<float>& _b,
                                                      const Vector2<float>& _center, float _radius,
                                                      const Vector2<float>& _velocity, float& _time)
{
    float timeA = 0.0f;
    float timeB = 0.0f;
    const bool hitA = sweepCircleAgainstPoint(_a, _center, _radius, _velocity, timeA);
    const bool hitB = sweepCircleAgainstPoint(_b, _center, _radius, _velocity, timeB);
    if (!hitA && !hitB)
        return false;
    // Takes the earlier of the two hits; on a tie both times are equal and _a's is used.
    _time = hitA && (!hitB || timeA <= timeB) ? timeA : timeB;
    return true;
}

// Solves |f + v t|^2 = r^2 for the offset f from the point to the centre. For f = (0, 5), v = (0,
// -8) and radius 1: qa = 64, qb = -80, qc = 24, the discriminant is 256 and t1 = 64 / 128 = 0.5.
bool IntersectionConvexCircle::sweepCircleAgainstPoint(const Vector2<float>& _point, const Vector2<float>& _center,
                                                       float _radius, const Vector2<float>& _velocity, float& _time)
{
    const double fx = static_cast<double>(_center.getX()) - _point.getX();
    const double fy = static_cast<double>(_center.getY()) - _point.getY();
    const double vx = _velocity.getX();
    const double vy = _velocity.getY();
    const double qa = vx * vx + vy * vy;
    const double qb = 2.0 * (vx * fx + vy * fy);
    const double qc = fx * fx + fy * fy - static_cast<double>(_radius) * _radius;
    // Without motion there is no later touch to find, and the division by qa is avoided.
    if (!(qa > 0.0))
        return false;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    if (!(discriminant >= 0.0))
        return false;
    const double root = std::sqrt(discriminant);
    const double t1 = (-qb - root) / (2.0 * qa);
    const double t2 = (-qb + root) / (2.0 * qa);
    // The contact lies wholly in the past or after the end of the motion.
    if (t2 < 0.0 || t1 > 1.0)
        return false;
    _time = static_cast<float>(t1);
    return true;
}

// Returns the nearest point of the outline, even for a point inside it. The strict comparison
// keeps the first edge on a tie, which decides the stored normal at a corner shared by two edges.
// Without points it returns _point itself and reports it as not inside.
Vector2<float> IntersectionConvexCircle::closestPointOnConvex(const Vector2<float>& _point,
                                                              const std::vector<Vector2<float>>& _points, bool* _inside)
{
    Vector2<float> best = _point;
    float bestDistance = 0.0f;
    bool anyBehind = false;
    bool anyInFront = false;
    const std::size_t count = _points.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Vector2<float>& a = _points[k == 0 ? count - 1 : k - 1];
        const Vector2<float>& b = _points[k];
        const Vector2<float> q = closestPointOnSegment(_point, a, b);
        if (isBehindEdge(_point, a, b))
            anyBehind = true;
        else
            anyInFront = true;
        const float distance = squaredDistance(q, _point);
        // The first edge is taken unconditionally, because the initial distance of 0 could not be
        // beaten.
        if (k == 0 || distance < bestDistance) {
            best = q;
            bestDistance = distance;
            m_closestEdgeNormal = (b - a).getNormal();
        }
    }
    if (_inside)
        *_inside = !(anyBehind && anyInFront) && enclosesArea(_points);
    return best;
}

Vector2<float> IntersectionConvexCircle::closestPointOnCircle(const Vector2<float>& _target,
                                                              const Vector2<float>& _center, float _radius,
                                                              bool* _targetInside)
{
    Vector2<float> w = _target - _center;
    const float squared = w.dot(w);
    if (_targetInside)
        *_targetInside = squared <= _radius * _radius;
    // A target almost on the centre has no usable direction. w then stays tiny and the result
    // falls next to the centre, which is what the test for a centre on the outline in
    // computeImpact relies on.
    if (squared > 1e-7f)
        w = w / std::sqrt(squared);
    return _center + w * _radius;
}

Vector2<float> IntersectionConvexCircle::closestPointOnSegment(const Vector2<float>& _point, const Vector2<float>& _a,
                                                               const Vector2<float>& _b)
{
    const Vector2<float> d = _b - _a;
    const float dd = d.dot(d);
    if (!(dd > 0.0f))
        return _a;
    // Clamping holds the result between the ends: for the segment (0, 0) to (10, 0) and the point
    // (12, 3), u is 1.2, becomes 1, and the result is (10, 0).
    const float u = std::clamp((_point - _a).dot(d) / dd, 0.0f, 1.0f);
    return _a + d * u;
}

bool IntersectionConvexCircle::isBehindEdge(const Vector2<float>& _point, const Vector2<float>& _a,
                                            const Vector2<float>& _b)
{
    // A point exactly on the edge's line gives 0 and counts as behind.
    return (_point - _a).cross(_b - _a) <= 0.0f;
}

bool IntersectionConvexCircle::isPointInCircle(const Vector2<float>& _point, const Vector2<float>& _center,
                                               float _radius)
{
    return squaredDistance(_point, _center) <= _radius * _radius;
}

float IntersectionConvexCircle::squaredDistance(const Vector2<float>& _a, const Vector2<float>& _b)
{
    const Vector2<float> d = _a - _b;
    return d.dot(d);
}

float IntersectionConvexCircle::getMinProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points)
{
    if (_points.empty())
        return 0.0f;
    float result = _axis.dot(_points[0]);
    for (const Vector2<float>& point : _points)
        result = std::min(result, _axis.dot(point));
    return result;
}

float IntersectionConvexCircle::getMaxProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points)
{
    if (_points.empty())
        return 0.0f;
    // Starting from a real projection and not from 0 gives the right maximum even when all
    // projections are negative.
    float result = _axis.dot(_points[0]);
    for (const Vector2<float>& point : _points)
        result = std::max(result, _axis.dot(point));
    return result;
}

// Projects the circle and the edge interval onto the perpendicular of _edgeDirection and compares
// them there. The tests take _a to project no higher than _b. With the circle spanning 3 to 5, the
// interval starting at 10 and a speed of 5, the gap closes at t = (10 - 5) / 5 = 1.
bool IntersectionConvexCircle::sweepCircleOnAxis(const Vector2<float>& _center, float _radius, float& _entry,
                                                 float& _exit, const Vector2<float>& _edgeDirection,
                                                 const Vector2<float>& _a, const Vector2<float>& _b)
{
    const Vector2<float> axis = _edgeDirection.getNormal();
    const float speed = axis.dot(m_relativeVelocity);
    const float low = _center.dot(axis) - _radius;
    const float high = _center.dot(axis) + _radius;
    const float pa = _a.dot(axis);
    const float pb = _b.dot(axis);
    if (high < pa) {
        if (speed <= 0.0f)
            return false;
        const float t = (pa - high) / speed;
        _entry = std::min(_entry, t);
        if (t > m_timeStep)
            return false;
        _exit = (pa - low) / speed;
        return true;
    }
    if (low > pb) {
        if (speed >= 0.0f)
            return false;
        const float t = (pb - low) / speed;
        _entry = std::min(_entry, t);
        if (t > m_timeStep)
            return false;
        _exit = (pb - high) / speed;
        return true;
    }
    // The projections already overlap, so entry is immediate and only the time of separation is
    // left to find.
    _entry = 0.0f;
    if (speed > 0.0f) {
        _exit = (pb - low) / speed;
        return _exit > 0.0f;
    }
    if (speed < 0.0f) {
        _exit = (pa - high) / speed;
        return _exit > 0.0f;
    }
    // Without motion along the axis the overlap never ends, so a very large time stands for no
    // exit.
    _exit = 1e9f;
    return true;
}

// Uses the same distance-to-line equation as sweepCircleAgainstEdge, but squared and solved as a
// quadratic. It does not try the ends: a touch beyond them returns false.
bool IntersectionConvexCircle::sweepCircleAgainstEdgeOverStep(const Vector2<float>& _center, float _radius,
                                                              float& _time, const Vector2<float>& _a,
                                                              const Vector2<float>& _b)
{
    const Vector2<float> displacement = m_relativeVelocity * m_timeStep;
    const Vector2<float> d = _b - _a;
    const Vector2<float> e = _center - _a;
    const float dd = d.dot(d);
    const float vd = displacement.cross(d);
    const float ed = e.cross(d);
    float discriminant = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    const int roots = TrigTable::getInstance().solveQuadratic(vd * vd, 2.0f * vd * ed, ed * ed - _radius * _radius * dd,
                                                                discriminant, low, high);
    // The test on dd also protects the division by it further down.
    if (roots == 0 || !(dd > 0.0f))
        return false;
    // A single root means that the circle only grazes the line, so both limits are the same time.
    if (roots == 1)
        high = low;
    if (low > high)
        std::swap(low, high);
    if (high < 0.0f || low > 1.0f || low > m_timeStep)
        return false;
    const float s = (_center + m_relativeVelocity * std::max(low, 0.0f) - _a).dot(d) / dd;
    if (s < 0.0f || s > 1.0f)
        return false;
    m_normal = d.getNormal();
    _time = low;
    return true;
}

} // namespace velkp
