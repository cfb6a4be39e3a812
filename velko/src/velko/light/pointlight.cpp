/*
 * Turns a light into a fan of coloured triangles that stop at occluders. rebuild collects occluder
 * edges in a map ordered by distance from the light, clips each triangle of the fan against them
 * from the nearest on, and emits what remains as shapes, which draw then places on the target.
 * Clipping works relative to the light, so the null vector is the light itself and also serves as
 * the result for no crossing. The shapes date from the last rebuild, so a change of position,
 * radius, colour or occluders shows only after the next one.
 */
#include "velko/light/pointlight.h"

#include <cmath>

#include <SFML/Graphics/RenderTarget.hpp>

#include "velko/light/lightmanager.h"
#include "velkp/maths/rotationmatrix.h"
#include "velkp/physics/boundingshape.h"
#include "velkp/physics/physicobject.h"

namespace velko {

namespace {

typedef velkp::Vector2<float> Vec;

const std::int32_t kAdd = 1;

Vec unit(const Vec& _v)
{
    Vec u(_v);
    u.normalize();
    return u;
}

// Points closer than 0.01 are one point; a null vector is no point.
bool same(const Vec& _p, const Vec& _q)
{
    return (_p - _q).isNull();
}

bool exists(const Vec& _p)
{
    return !_p.isNull();
}

// Lies within [min(_a, _b) - 0.001, max(_a, _b) + 0.001]; false for a value
// that is not finite.
bool between(float _value, float _a, float _b)
{
    const float low = _a < _b ? _a : _b;
    const float high = _a < _b ? _b : _a;
    return low - 0.001f <= _value && _value <= high + 0.001f;
}

// A channel scaled by _factor / 255, truncated, kept within a byte.
sf::Uint8 channel(sf::Uint8 _value, float _factor)
{
    const float scaled = static_cast<float>(_value) * _factor / 255.0f;
    // The negated test also catches a value that is not a number, which must not reach the cast.
    // As an example, 200 with factor 128 gives 100.39, hence 100.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<sf::Uint8>(scaled);
}

// A value that is not finite is refused: 0.
float clampIntensity(float _intensity)
{
    if (!std::isfinite(_intensity))
        return 0.0f;
    return _intensity < 0.0f ? 0.0f : (_intensity > 255.0f ? 255.0f : _intensity);
}

} // namespace

// While the segment count is 0, rebuild emits no triangles. The arc segments are the number of
// chords addCircle uses for a round occluder.
PointLight::PointLight() : m_intensity(0.0f), m_arcSegments(4), m_segmentCount(0) {}

PointLight::PointLight(int _id, bool _dynamic)
    : Light(_id, _dynamic), m_intensity(0.0f), m_arcSegments(4), m_segmentCount(0)
{
}

PointLight::PointLight(velkp::Vector2<float> _position, float _intensity, float _radius, int _segments,
                       Color _color)
    : Light(_position, _radius, _color), m_intensity(clampIntensity(_intensity)), m_arcSegments(4),
      m_segmentCount(_segments)
{
}

PointLight::PointLight(int _id, bool _dynamic, velkp::Vector2<float> _position, float _intensity, float _radius,
                       int _segments, Color _color)
    : Light(_id, _dynamic, _position, _radius, _color), m_intensity(clampIntensity(_intensity)),
      m_arcSegments(4), m_segmentCount(_segments)
{
}

PointLight::~PointLight()
{
    m_shapes.clear();
}

void PointLight::draw(sf::RenderTarget& _target)
{
    // Steps the colour fade. The shapes below keep the colours of the last rebuild, so the new
    // colour appears after the next one.
    Light::draw(_target);
    const Vec offset = LightManager::getInstance()->getOffset();
    for (Shape& shape : m_shapes) {
        const sf::Vector2f position = shape.getPosition();
        // Shifted for this call only and put back afterwards, so repeated draws do not add up.
        // With a light at 500 and an offset of 300, the shape lands at 200 in the light map, and
        // LightManager::draw places the map at 300, which brings it back to 500.
        shape.setPosition(position.x - offset.getX(), position.y - offset.getY());
        _target.draw(shape);
        shape.setPosition(position);
    }
}

void PointLight::rebuild(const OccluderMap& _occluders)
{
    Light::rebuild(_occluders);
    m_shapes.clear();
    // The rim colour divides by the radius.
    if (m_segmentCount <= 0 || !(m_radius > 0.0f))
        return;
    // One full turn divided by the count: 8 segments give about 0.785 radians each. Both corners
    // lie on the circle, so the outline is a polygon inside the radius. The occluder edges are
    // collected once and serve all the triangles.
    const float step = 6.28318f / static_cast<float>(m_segmentCount);
    SegmentMap segments;
    prepareOccluders(_occluders, &segments);
    for (int i = 0; i < m_segmentCount; ++i) {
        const float from = static_cast<float>(i) * step;
        const float to = static_cast<float>(i + 1) * step;
        clipTriangle(Vec(std::cos(from) * m_radius, std::sin(from) * m_radius),
                     Vec(std::cos(to) * m_radius, std::sin(to) * m_radius), 0, segments);
    }
    restoreBlendModes();
}

void PointLight::restoreBlendModes()
{
    for (Shape& shape : m_shapes)
        shape.setBlendMode(kAdd);
}

void PointLight::emitTriangle(const Vec& _a, const Vec& _b)
{
    m_shapes.emplace_back();
    Shape& shape = m_shapes.back();
    const Color center(channel(m_color.r, m_intensity), channel(m_color.g, m_intensity),
                       channel(m_color.b, m_intensity), 255);
    auto rim = [this](const Vec& _point) {
        // Brightness falls linearly from the centre to nothing at the radius: intensity 200 and
        // radius 100 give 100 for a point 50 away. Both rebuild methods refuse a radius of 0
        // before they get here.
        const float f = m_intensity - _point.length() * m_intensity / m_radius;
        return Color(channel(m_color.r, f), channel(m_color.g, f), channel(m_color.b, f), 255);
    };
    shape.setCenterColor(center);
    shape.addPoint(0.0f, 0.0f, center);
    shape.addPoint(_a.getX(), _a.getY(), rim(_a));
    shape.addPoint(_b.getX(), _b.getY(), rim(_b));
    shape.setBlendMode(kAdd);
    shape.setOutlineEnabled(false);
    shape.setPosition(m_position.getX(), m_position.getY());
}

// In the parametric form: no slope, so a line a hair off the vertical is
// as exact as any other.
Vec PointLight::intersectLines(const Vec& _p1, const Vec& _p2, const Vec& _p3, const Vec& _p4)
{
    const double dx1 = static_cast<double>(_p2.getX()) - _p1.getX();
    const double dy1 = static_cast<double>(_p2.getY()) - _p1.getY();
    const double dx2 = static_cast<double>(_p4.getX()) - _p3.getX();
    const double dy2 = static_cast<double>(_p4.getY()) - _p3.getY();
    const double denominator = dx1 * dy2 - dy1 * dx2;
    if (denominator == 0.0) {
        // Two vertical lines have no crossing; other parallel lines meet
        // nowhere.
        if (std::fabs(dx1) < 0.0001 && std::fabs(dx2) < 0.0001)
            return Vec();
        return Vec(INFINITY, INFINITY);
    }
    // t is the position of the crossing along the first line. For (0,0)-(4,0) and (2,-1)-(2,1) the
    // denominator is 8 and t is 4 / 8, which gives (2,0). t may lie outside 0 to 1, because whole
    // lines are meant here; intersectSegments does the limiting.
    const double ex = static_cast<double>(_p3.getX()) - _p1.getX();
    const double ey = static_cast<double>(_p3.getY()) - _p1.getY();
    const double t = (ex * dy2 - ey * dx2) / denominator;
    return Vec(static_cast<float>(_p1.getX() + t * dx1), static_cast<float>(_p1.getY() + t * dy1));
}

Vec PointLight::intersectSegments(const Vec& _p1, const Vec& _p2, const Vec& _p3, const Vec& _p4)
{
    // Parallel lines come back as infinite or null. An infinite point fails the range tests and
    // becomes null as well, so callers need only exists. A crossing at the light itself also reads
    // as none.
    const Vec x = intersectLines(_p1, _p2, _p3, _p4);
    if (between(x.getX(), _p1.getX(), _p2.getX()) && between(x.getX(), _p3.getX(), _p4.getX()) &&
        between(x.getY(), _p1.getY(), _p2.getY()) && between(x.getY(), _p3.getY(), _p4.getY()))
        return x;
    return Vec();
}

void PointLight::clipTriangle(Vec _a, Vec _b, int _startIndex, const SegmentMap& _segments)
{
    SegmentMap::const_iterator start = _segments.begin();
    for (int i = 0; i < _startIndex && start != _segments.end(); ++i)
        ++start;
    // Pending triangles, the next one on top: a side triangle is clipped and
    // emitted before the triangle that split it goes on.
    m_pending.clear();
    // Each entry remembers the next segment to test. Iterators only move forward, so the loop
    // ends, and a triangle never meets the same segment twice.
    m_pending.push_back(Pending{_a, _b, start});
    while (!m_pending.empty()) {
        Pending current = m_pending.back();
        m_pending.pop_back();
        bool split = false;
        SegmentMap::const_iterator it = current.next;
        while (it != _segments.end()) {
            const velkp::Segment<float>& segment = it->second;
            const auto& points = segment.getPointList();
            const auto& center = segment.getCenter();
            // Points are stored relative to the segment's centre. Adding the centre and
            // subtracting the light gives light-relative coordinates, whichever centre the segment
            // was stored with.
            const Vec s0(points[0].x + center.x - m_position.getX(), points[0].y + center.y - m_position.getY());
            const Vec s1(points[1].x + center.x - m_position.getX(), points[1].y + center.y - m_position.getY());
            m_sides.clear();
            clipAgainst(current.a, current.b, s0, s1, m_sides);
            ++it;
            if (!m_sides.empty()) {
                // The narrowed triangle goes in first and the sides after it in reverse, so the
                // first side comes off the stack first. All of them continue behind this segment,
                // as it has already been dealt with.
                m_pending.push_back(Pending{current.a, current.b, it});
                for (auto side = m_sides.rbegin(); side != m_sides.rend(); ++side)
                    m_pending.push_back(Pending{side->a, side->b, it});
                split = true;
                break;
            }
        }
        // Without sides the loop carries on with the same triangle, whose corners clipAgainst may
        // have moved. It is emitted once no segment is left.
        if (!split)
            emitTriangle(current.a, current.b);
    }
}

// Cuts the triangle of the light, A and B at the segment S0-S1. A and B are moved so that the
// triangle ends on the segment where it is blocked, and the parts passing beside it are added to
// _sides. The four cases depend on which segment ends lie inside the triangle. When nothing blocks
// it, A, B and _sides stay as they are.
void PointLight::clipAgainst(Vec& A, Vec& B, const Vec& S0, const Vec& S1, std::vector<Side>& _sides) const
{
    const Vec O;
    const float R = m_radius;
    const Vec unitA = unit(A);
    const Vec unitB = unit(B);
    Vec n = unit((B - A).getNormal());
    const Vec m = unitA + unitB;
    float dAB = n.dot(A);
    // The normal is turned away from the light, so dAB is the distance to the line of the far
    // edge. If that is 0, the triangle is flat and no point can count as inside.
    if (dAB < 0.0f) {
        n = -n;
        dAB = -dAB;
    }
    const float mA = m.dot(A);
    const float mB = m.dot(B);
    auto inside = [&](const Vec& _s) {
        // Equal signs of sA and sB place the point between the two rays. Values near 0 are snapped
        // to 0, so a point on a ray counts as inside. With A (8,6) and B (8,-6), the point (4,2)
        // gives a product of 3.2 and is inside, while (4,-4) gives a negative one. The later tests
        // keep it in front of the light and no farther than the far edge.
        float sA = unitA.getNormal().dot(_s);
        float sB = -unitB.getNormal().dot(_s);
        if (-0.0001f < sA && sA < 0.0001f)
            sA = 0.0f;
        if (-0.0001f < sB && sB < 0.0001f)
            sB = 0.0f;
        if (!(sA * sB >= 0.0f))
            return false;
        const float ns = n.dot(_s);
        if (!(0.0f < ns && ns <= dAB))
            return false;
        const float ms = m.dot(_s);
        return ms > 0.0f && (ms < mA || ms < mB);
    };
    const bool in0 = inside(S0);
    const bool in1 = inside(S1);
    // Crossings of the segment with the ray to A, the ray to B and the far edge. They belong to A
    // and B as passed in and are not updated when the cases below move them.
    const Vec XA = intersectSegments(S0, S1, O, A);
    const Vec XB = intersectSegments(S0, S1, O, B);
    const Vec XF = intersectSegments(S0, S1, A, B);
    const bool hasXA = exists(XA);
    const bool hasXB = exists(XB);
    const bool hasXF = exists(XF);
    auto clip = [&_sides](const Vec& _x, const Vec& _y) { _sides.push_back(Side{_x, _y}); };
    // The far-edge point on the ray through _s, and the far edge's crossing
    // with the segment, from A and B as they are when asked.
    auto farPoint = [&](const Vec& _s) { return intersectSegments(A, B, O, unit(_s) * R); };
    auto farCrossing = [&]() { return intersectSegments(A, B, S0, S1); };
    // Whether the projection of _s on the unit vector _axis lies strictly
    // between 0 and that of _end, with _other and _edge on one side of it.
    auto onRay = [](const Vec& _axis, const Vec& _s, const Vec& _end, const Vec& _other, const Vec& _edge) {
        const Vec side = _axis.getNormal();
        const float along = _axis.dot(_s);
        return 0.0f < along && along < _axis.dot(_end) && ((side.dot(_other) > 0.0f) == (side.dot(_edge) > 0.0f));
    };
    // Splits in two at Q and at the far point of _s, the nearer to A first.
    auto splitAtFarEdge = [&](const Vec& _s) {
        const Vec Q = farCrossing();
        if (!exists(Q) || same(Q, _s))
            return;
        const Vec PS = farPoint(_s);
        // With A (8,6), B (8,-6) and a segment from (6,0) to (12,3), Q is (8,1) and the far point
        // of (6,0) is (8,0). The sides become (8,6)-(8,1) and (8,0)-(8,-6), and the triangle ends
        // on (8,1)-(6,0).
        if ((PS - A).squaredLength() > (Q - A).squaredLength()) {
            clip(A, Q);
            clip(PS, B);
        } else {
            clip(A, PS);
            clip(Q, B);
        }
        A = Q;
        B = _s;
    };

    if (!in0 && !in1) {
        // The segment spans the whole triangle, so nothing passes beside it. With A (8,6) and B
        // (8,-6), the segment (4,5)-(4,-5) moves them to (4,3) and (4,-3).
        if (hasXA && hasXB) {
            A = XA;
            B = XB;
        } else if (hasXF) {
            if (hasXA && !same(XA, XF)) {
                // The segment comes in over the ray to A and leaves through the far edge, so the
                // light between that exit and B goes on as a side. The next branch mirrors this
                // for B.
                clip(XF, B);
                A = XA;
                B = XF;
            } else if (hasXB && !same(XB, XF)) {
                clip(A, XF);
                A = XF;
                B = XB;
            }
        } else if (hasXA && !same(XA, S0) && !same(XA, S1)) {
            A = XA;
        } else if (hasXB && !same(XB, S0) && !same(XB, S1)) {
            B = XB;
        }
    } else if (in0 && !in1) {
        if (hasXF) {
            if (hasXA && !same(XA, A)) {
                A = XA;
                if (hasXB)
                    B = XB;
                if (!same(A, XF))
                    clip(B, XF);
                B = XF;
            } else if (hasXB) {
                B = XB;
                if (hasXA)
                    A = XA;
                clip(B, XF);
                B = XF;
            }
        }
        if (hasXA && hasXB) {
            A = XA;
            B = XB;
        } else if (hasXA) {
            const Vec PS0 = farPoint(S0);
            if (same(PS0, S0)) {
                A = XA;
            } else if (!same(XA, S0)) {
                const Vec unitS0 = unit(S0);
                if (unitS0.dot(B) > unitS0.dot(S0) || !same(XA, A)) {
                    clip(PS0, B);
                    A = XA;
                    B = S0;
                }
            } else if (onRay(unit(A), S0, A, S1 - S0, B - A)) {
                A = S0;
            }
        } else if (hasXB) {
            const Vec PS0 = farPoint(S0);
            if (same(PS0, S0)) {
                B = XB;
            } else if (!same(S0, XB)) {
                // S0 is inside and the segment leaves over the ray to B. For S0 (4,0) and S1
                // (4,-5) with A (8,6) and B (8,-6), the far point is (8,0): the side (8,6)-(8,0)
                // stays lit, and the triangle ends on (4,0)-(4,-3).
                clip(A, PS0);
                A = S0;
                B = XB;
            } else if (onRay(unit(-(B - A).getNormal()), S0, B, S1 - S0, A - B)) {
                B = S0;
            } else {
                const Vec Q = farCrossing();
                if (exists(Q)) {
                    clip(S0, Q);
                    B = Q;
                }
            }
        } else {
            splitAtFarEdge(S0);
        }
    } else if (!in0 && in1) {
        if (hasXF && hasXB && !same(XB, B)) {
            if (hasXA)
                A = XA;
            if (!same(B, XF))
                clip(A, XF);
            B = XB;
            A = XF;
        }
        if (hasXA && hasXB) {
            A = XA;
            B = XB;
        } else if (hasXA) {
            const Vec PS1 = farPoint(S1);
            if (!same(S1, XA) && !same(PS1, S1)) {
                clip(PS1, B);
                A = XA;
                B = S1;
            } else if (onRay(unit(A), S1, A, S0 - S1, B - A)) {
                A = S1;
            }
        } else if (!XB.isNullByLength()) {
            const Vec unitS1 = unit(S1);
            const Vec P = intersectLines(A, B, O, unitS1 * R);
            if (!same(S1, XB) && !same(P, S1)) {
                if (unitS1.dot(A) > unitS1.dot(S1) || !same(XB, B)) {
                    clip(A, P);
                    A = S1;
                    B = XB;
                }
            } else if (onRay(unit(B), S1, B, S0 - S1, A - B)) {
                B = S1;
            }
        } else {
            splitAtFarEdge(S1);
        }
    } else {
        // Both ends are inside, so light can pass on either side. With A (8,6), B (8,-6) and the
        // segment (4,2)-(4,-2), the far points are (8,4) and (8,-4). The sides are (8,6)-(8,4) and
        // (8,-4)-(8,-6), and the triangle ends on the segment.
        const Vec PS0 = farPoint(S0);
        const Vec PS1 = farPoint(S1);
        const Vec u = unit(A - B);
        const float along0 = u.dot(PS0);
        const float along1 = u.dot(PS1);
        // The far point nearer to A pairs with A; on a tie S0 decides.
        bool firstWithA = along0 > along1;
        // Ties arise when both ends lie on one ray from the light, as their far points then
        // coincide.
        if (along0 == along1)
            firstWithA = !((S0 - A).squaredLength() < (S0 - B).squaredLength());
        const Vec& withA = firstWithA ? PS0 : PS1;
        const Vec& withB = firstWithA ? PS1 : PS0;
        // A far point that falls on the corner leaves a side of no width, which is not added.
        if (!same(withA, A))
            clip(A, withA);
        if (!same(withB, B))
            clip(withB, B);
        A = S0;
        B = S1;
    }
}

void PointLight::insertSegment(const velkp::Segment<float>& _segment, SegmentMap* _segments) const
{
    // The distance to the light is the key, which gives clipTriangle its order from near to far.
    const float key = _segment.getDistance(velkp::Point<float>(m_position.getX(), m_position.getY()));
    // A key that is not a number would break the map's order.
    if (!std::isfinite(key))
        return;
    // Equal keys go after those already there.
    _segments->emplace(key, _segment);
}

void PointLight::prepareOccluders(const OccluderMap& _occluders, SegmentMap* _segments) const
{
    for (const auto& entry : _occluders) {
        const velkp::PhysicObject* object = entry.second;
        if (!object)
            continue;
        const int mode = object->getOccluderMode();
        // Starts as null so that an object that fills in no shape is recognised and skipped below.
        velkp::BoundingShape* bounding = nullptr;
        object->getBoundingShape(bounding);
        if (!bounding || !bounding->getShape())
            continue;
        const velkp::GeomShape<float>& shape = *bounding->getShape();
        // A circle turned about its centre is the same circle.
        if (shape.isCircle()) {
            addCircle(Vec(shape.getCenter().x, shape.getCenter().y), shape.getRadius(), mode, _segments);
            continue;
        }
        tools::SharedPtr<velkp::Convex<float>> rotated = bounding->getRotatedShape();
        if (!rotated.get())
            continue;
        if (rotated->isSegment()) {
            const auto& points = rotated->getPointList();
            velkp::Segment<float> segment(points[0], points[1]);
            // Moves the points from the shape's centre to the light's position, and the next call
            // sets the centre to match. A point at -5 of a shape at 50 becomes 15 for a light at
            // 30, which is still 45 in the world. The mode plays no part for a single segment.
            segment.translatePoints(Vec(rotated->getCenter().x - m_position.getX(),
                                        rotated->getCenter().y - m_position.getY()));
            segment.setCenter(velkp::PoundedPoint<float>(m_position.getX(), m_position.getY(), 1.0f));
            insertSegment(segment, _segments);
        } else if (rotated->isConvex()) {
            addConvex(*rotated.get(), mode, _segments);
        }
    }
}

void PointLight::addConvex(velkp::Convex<float>& _convex, int _mode, SegmentMap* _segments) const
{
    const velkp::Point<float> light(m_position.getX(), m_position.getY());
    const Vec toLight(_convex.getCenter().x - light.x, _convex.getCenter().y - light.y);
    for (int i = 0; i < _convex.getPointCount(); ++i) {
        velkp::Segment<float> edge = _convex.getSegment(i);
        const auto& points = edge.getPointList();
        // The closest point of an edge of zero length divides by zero.
        if (points[0].x == points[1].x && points[0].y == points[1].y)
            continue;
        edge.translatePoints(toLight);
        edge.setCenter(velkp::PoundedPoint<float>(light.x, light.y, 1.0f));
        const velkp::Point<float> closest = edge.getClosestPoint(light);
        // Negative when the edge's normal points back towards the light. A closest point 10 to the
        // right with normal (-1,0) gives -10: modes 0 and 1 take that edge, modes 2 and 3 do not.
        // A value of 0 is taken by all four, and any other mode takes nothing.
        const float facing = edge.getNormal().dot(Vec(closest.x - light.x, closest.y - light.y));
        const bool taken = _mode == 0 || (_mode == 1 && facing <= 0.0f) ||
                           ((_mode == 2 || _mode == 3) && facing >= 0.0f);
        if (taken)
            insertSegment(edge, _segments);
    }
}

void PointLight::addCircle(const Vec& _center, float _radius, int _mode, SegmentMap* _segments) const
{
    const Vec P = _center - m_position;
    const float d = P.length();
    // Skips circles that do not reach into the light's radius: with radii 100 and 10, a centre 110
    // or more away is out.
    if (!std::isfinite(d) || !std::isfinite(_radius) || (m_radius + _radius) * (m_radius + _radius) <= d * d)
        return;
    // A circle that holds the light has no tangent from it.
    if (!(_radius > 0.0f) || d < _radius || d == 0.0f)
        return;
    const Vec unitP = P / d;
    const Vec across = unitP.getNormal();
    // Finds the two points where tangents from the light touch the circle. Radius 3 at distance 5
    // has cosine 0.6; with the light at the origin and the centre at (5,0), the points are (3.2,
    // 2.4) and (3.2, -2.4), each 4 away. T2 is T1 mirrored on the line to the centre.
    const float theta = std::acos(_radius / d);
    Vec M = unitP * -std::cos(theta) + across * std::sin(theta);
    M.normalize();
    const Vec T1 = _center + M * _radius;
    const Vec T2 = T1 - across * (2.0f * (T1 - _center).dot(across));
    const float alpha = (T1 - _center).getAngleBetween(T2 - _center);
    const float k = static_cast<float>(m_arcSegments);
    const bool farArc = _mode == 2 || _mode == 3;
    const float d0 = (T1 - m_position).length();
    // The near chain turns from T2 through the point nearest the light to
    // T1, which it ends on exactly: the shadow then fills the whole cone of
    // the tangents.
    const Vec fromT2 = T2 - _center;
    const float nearStep = alpha * 0.0174532925f / k;
    auto turned = [&fromT2](float _radians) {
        const float c = std::cos(_radians);
        const float s = std::sin(_radians);
        return Vec(fromT2.getX() * c - fromT2.getY() * s, fromT2.getX() * s + fromT2.getY() * c);
    };
    // The angle alone does not tell which way round leads from T2 to T1, so both turns are tried
    // and the one ending nearer to T1 is used.
    const float nearSign = (turned(nearStep * k) - (T1 - _center)).squaredLength() <=
                                   (turned(-nearStep * k) - (T1 - _center)).squaredLength()
                               ? 1.0f
                               : -1.0f;
    Vec o = farArc ? T1 : T2;
    for (int j = 1; j <= m_arcSegments; ++j) {
        Vec p;
        if (farArc) {
            const float angle = static_cast<float>(j) * (360.0f - alpha) / k;
            p = _center + velkp::RotationMatrix<float>(angle) * (T1 - _center);
            // Pulls the far arc in towards the centre, more so the farther a point is from the
            // light. In the example of radius 3 at distance 5, d0 is 4, so the farthest point
            // (8,0) moves by (8 - 4) / 6 of the way to the centre, to (6,0). Points at distance d0
            // stay put.
            if (_mode == 3)
                p = p + (_center - p) * (((p - m_position).length() - d0) / (2.0f * _radius));
        } else if (j == m_arcSegments) {
            p = T1;
        } else {
            p = _center + turned(nearSign * nearStep * static_cast<float>(j));
        }
        // The chord is stored as two opposite halves around its middle: from (0,0) to (4,2) it has
        // the points (2,1) and (-2,-1) and the centre (2,1). Unlike convex edges, its centre is
        // not the light, which clipTriangle allows for by adding the centre.
        const Vec half = (p - o) / 2.0f;
        velkp::Segment<float> chord(velkp::Point<float>(half), velkp::Point<float>(-half));
        const Vec middle = (o + p) / 2.0f;
        chord.setCenter(velkp::PoundedPoint<float>(middle.getX(), middle.getY(), 1.0f));
        insertSegment(chord, _segments);
        o = p;
    }
}

} // namespace velko
