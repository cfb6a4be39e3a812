#ifndef VELKO_LIGHT_POINTLIGHT_H
#define VELKO_LIGHT_POINTLIGHT_H

#include <map>
#include <vector>

#include "velko/graphic/shape.h"
#include "velko/light/light.h"
#include "velkp/maths/segment.h"

namespace velko {

// A light that shines in every direction: a fan of triangles around its
// position, each clipped against the occluders, every lit piece one
// three-point shape (held by value) fading from the centre to the rim.
class PointLight : public Light {
public:
    // Occluder segments relative to the light, by distance from it.
    typedef std::multimap<float, velkp::Segment<float>> SegmentMap;

    PointLight();
    PointLight(int _id, bool _dynamic);
    // The intensity is clamped to 0..255 (a value that is not finite gives 0).
    PointLight(velkp::Vector2<float> _position, float _intensity, float _radius, int _segments, Color _color);
    PointLight(int _id, bool _dynamic, velkp::Vector2<float> _position, float _intensity, float _radius,
               int _segments, Color _color);
    ~PointLight() override;

    // Draws the shapes shifted by minus the light manager's offset.
    void draw(sf::RenderTarget& _target) override;
    // Rebuilds the shapes; a light of radius 0 emits none.
    void rebuild(const OccluderMap& _occluders) override;
    // 0 for a point light, 1 for a directional light.
    virtual int getType() const { return 0; }

    std::vector<Shape>* getShapes() { return &m_shapes; }
    float getIntensity() const { return m_intensity; }
    int getSegmentCount() const { return m_segmentCount; }

    // Turns the occluders into segments relative to the light, keyed by the
    // distance from the light to their line (equal keys in occluder order).
    void prepareOccluders(const OccluderMap& _occluders, SegmentMap* _segments) const;
    // Clips the triangle (light, _a, _b), far points relative to the light,
    // against the segments from _startIndex on, and emits its lit pieces.
    void clipTriangle(velkp::Vector2<float> _a, velkp::Vector2<float> _b, int _startIndex,
                      const SegmentMap& _segments);

    // Crossing of the infinite lines P1P2 and P3P4; not finite for parallel
    // lines, (0, 0) for two vertical ones.
    static velkp::Vector2<float> intersectLines(const velkp::Vector2<float>& _p1, const velkp::Vector2<float>& _p2,
                                                const velkp::Vector2<float>& _p3, const velkp::Vector2<float>& _p4);
    // The crossing when it lies on both segments (within 0.001), else (0, 0).
    static velkp::Vector2<float> intersectSegments(const velkp::Vector2<float>& _p1,
                                                   const velkp::Vector2<float>& _p2,
                                                   const velkp::Vector2<float>& _p3,
                                                   const velkp::Vector2<float>& _p4);

protected:
    // Appends the lit triangle (light, _a, _b) to the shapes.
    void emitTriangle(const velkp::Vector2<float>& _a, const velkp::Vector2<float>& _b);
    // A copied shape takes the default blend mode: after the vector has
    // grown, every shape gets the additive mode back.
    void restoreBlendModes();

    std::vector<Shape> m_shapes;
    float m_intensity;
    int m_arcSegments;
    int m_segmentCount;

private:
    struct Pending {
        velkp::Vector2<float> a;
        velkp::Vector2<float> b;
        SegmentMap::const_iterator next;
    };
    struct Side {
        velkp::Vector2<float> a;
        velkp::Vector2<float> b;
    };

    // One segment against the triangle: shrinks _a and _b to the part in
    // front of it and lists the side triangles to clip further, in order.
    void clipAgainst(velkp::Vector2<float>& _a, velkp::Vector2<float>& _b, const velkp::Vector2<float>& _s0,
                     const velkp::Vector2<float>& _s1, std::vector<Side>& _sides) const;
    void addCircle(const velkp::Vector2<float>& _center, float _radius, int _mode, SegmentMap* _segments) const;
    void addConvex(velkp::Convex<float>& _convex, int _mode, SegmentMap* _segments) const;
    void insertSegment(const velkp::Segment<float>& _segment, SegmentMap* _segments) const;

    // Scratch lists of the clipping, kept between calls.
    std::vector<Pending> m_pending;
    std::vector<Side> m_sides;
};

} // namespace velko

#endif
