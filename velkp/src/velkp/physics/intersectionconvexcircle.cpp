#include "velkp/physics/intersectionconvexcircle.h"

#include "velkp/maths/trigtable.h"

#include "velkp/physics/physicscript.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkp {

namespace {

// The roots of qa t^2 + qb t + qc in order; false without real roots.
bool sortedRoots(float _qa, float _qb, float _qc, float& _t1, float& _t2)
{
    const float discriminant = _qb * _qb - 4.0f * _qa * _qc;
    if (discriminant < 0.0f)
        return false;
    const float root = std::sqrt(discriminant);
    _t1 = (-_qb - root) / (2.0f * _qa);
    _t2 = (-_qb + root) / (2.0f * _qa);
    if (_t1 > _t2)
        std::swap(_t1, _t2);
    return true;
}

Vector2<float> toVector(const Point<float>& _point)
{
    return Vector2<float>(_point.x, _point.y);
}

} // namespace

IntersectionConvexCircle::IntersectionConvexCircle(const BoundingConvex* _convex, const BoundingCircle* _circle,
                                                   const Vector2<float>& _convexVelocity,
                                                   const Vector2<float>& _circleVelocity, float _timeStep)
{
    init(_convex, _circle, _convexVelocity, _circleVelocity, _timeStep);
}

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

void IntersectionConvexCircle::initFromShapes(const BoundingShape* _shapeA, const BoundingShape* _shapeB,
                                              Vector2<float> _velocityA, Vector2<float> _velocityB, float _timeStep)
{
    m_convex = dynamic_cast<const BoundingConvex*>(_shapeA);
    m_circle = dynamic_cast<const BoundingCircle*>(_shapeB);
    m_timeStep = _timeStep + 0.0001f;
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
    m_points.clear();
    m_convex->getWorldPoints(m_points);
    if (m_points.size() < 2)
        return false;
    float time = m_timeStep + 0.0001f;
    if (!computeImpact(m_points, center, radius, m_relativeVelocity, time, m_normal, m_penetration))
        return false;
    m_timeOfImpact = time;
    if (!m_normal.isNull() && !m_normal.isNormalized())
        m_normal.normalize();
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
    const Vector2<float> moved = _center + _velocity * _time;
    bool inside = false;
    const Vector2<float> onConvex = closestPointOnConvex(moved, _points, &inside);
    bool onConvexInCircle = false;
    Vector2<float> onCircle = closestPointOnCircle(onConvex, moved, _radius, &onConvexInCircle);
    _penetration = onConvex - onCircle;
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
        if (!onConvexInCircle)
            _normal = -_normal;
        onCircle = moved + _normal * _radius;
        _penetration = onConvex - onCircle;
    }
    return true;
}

bool IntersectionConvexCircle::sweepCircleAgainstConvex(const std::vector<Vector2<float>>& _points,
                                                        const Vector2<float>& _center, float _radius,
                                                        const Vector2<float>& _velocity, float& _time)
{
    if (_points.size() < 2)
        return false;
    bool inside = false;
    const Vector2<float> closest = closestPointOnConvex(_center, _points, &inside);
    if (inside || isPointInCircle(closest, _center, _radius)) {
        _time = 0.0f;
        return true;
    }
    bool found = false;
    float best = 0.0f;
    const std::size_t count = _points.size();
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
    const Vector2<float> d = _b - _a;
    const Vector2<float> e = _center - _a;
    const float dd = d.dot(d);
    const float vd = _velocity.cross(d);
    const float ed = e.cross(d);
    const float qa = vd * vd;
    const float qb = 2.0f * vd * ed;
    const float qc = ed * ed - _radius * _radius * dd;
    // Motion along the edge's line (or none) never reaches it.
    if ((-0.0001f < qa && qa < 0.0001f) || _velocity.dot(_velocity) >= 1e9f)
        return false;
    float t1 = 0.0f;
    float t2 = 0.0f;
    if (!sortedRoots(qa, qb, qc, t1, t2) || t2 < 0.0f || t1 > 1.0f)
        return false;
    const float tc = std::max(t1, 0.0f);
    const float s = (_center + _velocity * tc - _a).dot(d) / dd;
    if (s < 0.0f)
        return sweepCircleAgainstPoint(_a, _center, _radius, _velocity, _time);
    if (s > 1.0f)
        return sweepCircleAgainstPoint(_b, _center, _radius, _velocity, _time);
    _time = t1;
    return true;
}

bool IntersectionConvexCircle::sweepCircleAgainstPoint(const Vector2<float>& _point, const Vector2<float>& _center,
                                                       float _radius, const Vector2<float>& _velocity, float& _time)
{
    const Vector2<float> f = _center - _point;
    const float qa = _velocity.dot(_velocity);
    const float qb = 2.0f * _velocity.dot(f);
    const float qc = f.dot(f) - _radius * _radius;
    if (!(qa > 0.0f))
        return false;
    float t1 = 0.0f;
    float t2 = 0.0f;
    if (!sortedRoots(qa, qb, qc, t1, t2) || t2 < 0.0f || t1 > 1.0f)
        return false;
    _time = t1;
    return true;
}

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
        if (k == 0 || distance < bestDistance) {
            best = q;
            bestDistance = distance;
            m_closestEdgeNormal = (b - a).getNormal();
        }
    }
    if (_inside)
        *_inside = !(anyBehind && anyInFront);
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
    const float u = std::clamp((_point - _a).dot(d) / dd, 0.0f, 1.0f);
    return _a + d * u;
}

bool IntersectionConvexCircle::isBehindEdge(const Vector2<float>& _point, const Vector2<float>& _a,
                                            const Vector2<float>& _b)
{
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
    float result = _axis.dot(_points[0]);
    for (const Vector2<float>& point : _points)
        result = std::max(result, _axis.dot(point));
    return result;
}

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
    _entry = 0.0f;
    if (speed > 0.0f) {
        _exit = (pb - low) / speed;
        return _exit > 0.0f;
    }
    if (speed < 0.0f) {
        _exit = (pa - high) / speed;
        return _exit > 0.0f;
    }
    _exit = 1e9f;
    return true;
}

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
    if (roots == 0 || !(dd > 0.0f))
        return false;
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
