#ifndef VELKP_PHYSICS_INTERSECTIONCONVEXCIRCLE_H
#define VELKP_PHYSICS_INTERSECTIONCONVEXCIRCLE_H

#include "velkp/maths/vector2.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"

#include <vector>

namespace velkp {

// Swept test of a circle against a convex, both moving at constant
// velocities over one step; the circle moves relative to the convex. Borrows
// both shapes for one test; lives on the caller's stack.
class IntersectionConvexCircle {
public:
    IntersectionConvexCircle() = default;
    IntersectionConvexCircle(const BoundingConvex* _convex, const BoundingCircle* _circle,
                             const Vector2<float>& _convexVelocity, const Vector2<float>& _circleVelocity,
                             float _timeStep);
    virtual ~IntersectionConvexCircle() = default;

    void init(const BoundingConvex* _convex, const BoundingCircle* _circle, Vector2<float> _convexVelocity,
              Vector2<float> _circleVelocity, float _timeStep);
    // The same from any two bounding shapes: a shape of the wrong class is
    // left out, the step widened by 0.0001 and the velocity made the
    // displacement over the step.
    void initFromShapes(const BoundingShape* _shapeA, const BoundingShape* _shapeB, Vector2<float> _velocityA,
                        Vector2<float> _velocityB, float _timeStep);
    // True when the circle touches the convex within the step or overlaps it
    // at the start.
    bool test();

    bool computeImpact(const std::vector<Vector2<float>>& _points, const Vector2<float>& _center, float _radius,
                       const Vector2<float>& _velocity, float& _time, Vector2<float>& _normal,
                       Vector2<float>& _penetration);
    bool sweepCircleAgainstConvex(const std::vector<Vector2<float>>& _points, const Vector2<float>& _center,
                                  float _radius, const Vector2<float>& _velocity, float& _time);
    static bool sweepCircleAgainstEdge(const Vector2<float>& _a, const Vector2<float>& _b,
                                       const Vector2<float>& _center, float _radius, const Vector2<float>& _velocity,
                                       float& _time);
    // The earlier of the hits on the edge's two ends.
    static bool sweepCircleAgainstEnds(const Vector2<float>& _a, const Vector2<float>& _b,
                                       const Vector2<float>& _center, float _radius, const Vector2<float>& _velocity,
                                       float& _time);
    static bool sweepCircleAgainstPoint(const Vector2<float>& _point, const Vector2<float>& _center, float _radius,
                                        const Vector2<float>& _velocity, float& _time);
    // The closest point of the outline; _inside tells whether _point lies on
    // the inner side of every edge of a convex that has an area (a segment
    // or a point has no inside).
    Vector2<float> closestPointOnConvex(const Vector2<float>& _point, const std::vector<Vector2<float>>& _points,
                                        bool* _inside = nullptr);
    // The circle's point toward the target.
    static Vector2<float> closestPointOnCircle(const Vector2<float>& _target, const Vector2<float>& _center,
                                               float _radius, bool* _targetInside = nullptr);
    static Vector2<float> closestPointOnSegment(const Vector2<float>& _point, const Vector2<float>& _a,
                                                const Vector2<float>& _b);
    static bool isBehindEdge(const Vector2<float>& _point, const Vector2<float>& _a, const Vector2<float>& _b);
    static bool isPointInCircle(const Vector2<float>& _point, const Vector2<float>& _center, float _radius);
    static float squaredDistance(const Vector2<float>& _a, const Vector2<float>& _b);
    static float getMinProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points);
    static float getMaxProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points);
    // Entry and exit times of the circle through the band of one edge.
    bool sweepCircleOnAxis(const Vector2<float>& _center, float _radius, float& _entry, float& _exit,
                           const Vector2<float>& _edgeDirection, const Vector2<float>& _a, const Vector2<float>& _b);
    bool sweepCircleAgainstEdgeOverStep(const Vector2<float>& _center, float _radius, float& _time,
                                        const Vector2<float>& _a, const Vector2<float>& _b);

    Vector2<float> m_normal;
    Vector2<float> m_contactPoint;
    Vector2<float> m_penetration;
    float m_timeOfImpact = -1.0f;

private:
    const BoundingConvex* m_convex = nullptr;
    const BoundingCircle* m_circle = nullptr;
    Vector2<float> m_relativeVelocity;
    float m_timeStep = 0.0f;
    Vector2<float> m_closestEdgeNormal;
    std::vector<Vector2<float>> m_points;
};

} // namespace velkp

#endif
