#ifndef VELKP_PHYSICS_INTERSECTIONCONVEXCONVEX_H
#define VELKP_PHYSICS_INTERSECTIONCONVEXCONVEX_H

#include "velkp/maths/vector2.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/projectionextremes.h"

#include <vector>

namespace velkp {

// Swept separating-axis test of two convexes moving at constant velocities
// over one step: whether, when, along which normal (from B toward A) and
// where they meet, and how deep they already overlap. Borrows both shapes
// for one test; lives on the caller's stack.
class IntersectionConvexConvex {
public:
    IntersectionConvexConvex() = default;
    IntersectionConvexConvex(const BoundingConvex* _shapeA, const BoundingConvex* _shapeB,
                             const Vector2<float>& _velocityA, const Vector2<float>& _velocityB, float _timeStep);
    virtual ~IntersectionConvexConvex() = default;

    void init(const BoundingConvex* _shapeA, const BoundingConvex* _shapeB, Vector2<float> _velocityA,
              Vector2<float> _velocityB, float _timeStep);
    // True when the shapes meet within the step or overlap at its start.
    bool test();

    // Smallest (largest) projection of the points on the axis; 0 and
    // {-1, -1} for no points.
    static float getMinProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points,
                                  ProjectionExtremes& _extremes);
    static float getMaxProjection(const Vector2<float>& _axis, const std::vector<Vector2<float>>& _points,
                                  ProjectionExtremes& _extremes);

    Vector2<float> m_normal;
    Vector2<float> m_oppositeNormal;
    Vector2<float> m_contactPoint;
    float m_timeOfImpact = -1.0f;
    Vector2<float> m_separation;

private:
    void chooseContactFeatures(float _minA, float _maxA, float _minB, float _maxB, const ProjectionExtremes& _minRecA,
                               const ProjectionExtremes& _maxRecA, const ProjectionExtremes& _minRecB,
                               const ProjectionExtremes& _maxRecB, float _time);
    void computeContactPoint(const ProjectionExtremes& _recordA, const ProjectionExtremes& _recordB, float _time);

    const BoundingConvex* m_shapeA = nullptr;
    const BoundingConvex* m_shapeB = nullptr;
    Vector2<float> m_relativeVelocity;
    Vector2<float> m_velocityA;
    Vector2<float> m_velocityB;
    float m_timeStep = 0.0f;
    // World points and axes of the running test.
    std::vector<Vector2<float>> m_pointsA;
    std::vector<Vector2<float>> m_pointsB;
    std::vector<Vector2<float>> m_axesA;
    std::vector<Vector2<float>> m_axesB;
};

} // namespace velkp

#endif
