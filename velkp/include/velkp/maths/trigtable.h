#ifndef VELKP_MATHS_TRIGTABLE_H
#define VELKP_MATHS_TRIGTABLE_H

#include <cmath>
#include <vector>

namespace velkp {

template <typename T>
class Vector2;

// Table-driven trigonometry in whole degrees: the cosine of every degree from
// 0 to 90. Built on the first getInstance(), which also seeds rand().
class TrigTable {
public:
    static TrigTable& getInstance();
    // Test seam: seeds rand() with a fixed value now and whenever the table
    // is built, in place of the current time.
    static void setFixedSeed(unsigned _seed);
    // Whether a test fixed the seed (others then leave rand() alone).
    static bool isSeedFixed();

    TrigTable(const TrigTable&) = delete;
    TrigTable& operator=(const TrigTable&) = delete;

    // Any angle in degrees, truncated toward zero to whole degrees.
    float sin(float _angle) const
    {
        // In [-180, 180]: sign(a) T[|90 - |a||]; a half turn gives T[90].
        const int a = reduce(_angle);
        const int magnitude = a < 0 ? -a : a;
        const int distance = 90 - magnitude;
        const float value = m_cos[distance < 0 ? -distance : distance];
        // Adding zero keeps the half turn's -0 out.
        return (a < 0 ? -value : value) + 0.0f;
    }
    float cos(float _angle) const
    {
        // In [-180, 180]: T[|a|] up to a right angle, -T[180 - |a|] beyond.
        const int a = reduce(_angle);
        const int magnitude = a < 0 ? -a : a;
        const bool acute = magnitude <= 90;
        const float value = m_cos[acute ? magnitude : 180 - magnitude];
        return acute ? value : -value;
    }

    // Angle in degrees (0 to 90, half-degree steps) of |_value|.
    float acos(float _value) const;
    // Direction angle of the vector, -180 to 180 degrees, or radians.
    float getAngle(Vector2<float> _vector, bool _inRadians = false) const;

    // Number of real roots of a x^2 + b x + c; a = 0 gives the linear root.
    int solveQuadratic(float _a, float _b, float _c, float& _discriminant, float& _root1, float& _root2) const;
    // Puts the smallest positive root first; false when neither is positive.
    bool sortPositiveRoots(float& _root1, float& _root2) const;
    // Velocity of the given speed that meets a target moving at constant velocity.
    void getInterceptVelocity(Vector2<float>& _result, const Vector2<float>& _targetVelocity,
                              const Vector2<float>& _targetPosition, const Vector2<float>& _shooterPosition,
                              float _speed) const;
    // Smallest and largest projection of the points on the axis.
    void projectPoints(Vector2<float> _axis, std::vector<Vector2<float>> _points, float& _min, float& _max) const;
    // Length of the overlap of two intervals; zero or negative for a gap.
    float getIntervalOverlap(float _minA, float _maxA, float _minB, float _maxB) const;

private:
    TrigTable();
    ~TrigTable() = default;

    // The angle truncated to whole degrees, in [-180, 180] (both ends a half turn).
    static int reduce(float _angle)
    {
        const int n = std::fabs(_angle) < 2.0e9f ? static_cast<int>(_angle) % 360 : wrapHugeAngle(_angle);
        return n > 180 ? n - 360 : (n < -180 ? n + 360 : n);
    }
    // Angles too large for an int (their remainder by 360), and those that
    // are not numbers (0).
    [[gnu::const]] static int wrapHugeAngle(float _angle);

    float m_cos[91];
};

float clamp01(float _x);
// Whether the closed intervals [a, b] and [c, d] share a point.
bool checkIntervalsOverlap(float _a, float _b, float _c, float _d);
// Rectangles by corner and size; touching ones overlap.
bool checkRectanglesOverlap(float _x1, float _y1, float _w1, float _h1, float _x2, float _y2, float _w2, float _h2);

} // namespace velkp

#include "velkp/maths/vector2.h"

#endif
