/*
 * Stores a polygon as an ordered list of weighted offsets plus a centre, so move changes the
 * centre alone while rotate, scale and the size setters rewrite the offsets. Points arrive through
 * the constructor, setPoints, addPoint or two text readers, setParameter for single lines and
 * operator>> for a whole body. Containment, extents and getSegment then work from that list. The
 * constructor and setPoints also store the total weight in the centre; points added one by one
 * leave it as it was. The bodies that need the complete Rectangle and Segment types follow the
 * class, after their headers.
 */
#ifndef VELKP_MATHS_CONVEX_H
#define VELKP_MATHS_CONVEX_H

#include "velkp/maths/check.h"
#include "velkp/maths/geomshape.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace velkp {

// The name is enough to declare getSegment; the full type comes from the header included below the
// class, ahead of getSegment's body.
template <typename T>
class Segment;

// Convex polygon: vertices stored in polygon order relative to the centre
// (a vertex in world coordinates is the centre plus the stored point).
template <typename T>
class Convex : public GeomShape<T> {
public:
    Convex() = default;
    Convex(const Convex& _other) = default;
    // Takes the points as given, each of weight 1; no convexity test.
    explicit Convex(const std::vector<Point<T>>& _pointList)
    {
        for (const Point<T>& point : _pointList)
            m_pointList.push_back(PoundedPoint<T>(point));
        // Called for its effect on the centre's weight; the returned position is dropped. Three
        // points leave the centre at (0, 0) with weight 3.
        computeBarycenter();
    }
    Convex& operator=(const Convex& _other) = default;
    // Inside a destructor the virtual call resolves to this class's own clearPoints, not to an
    // override.
    ~Convex() override { clearPoints(); }

    Convex* clone() const override { return new Convex(*this); }

    std::ostream& write(std::ostream& _out) const override
    {
        _out << "\t\t\t\t\t\t\t" << "Convex" << typeName<T>() << '\n';
        _out << "\t\t\t\t\t\t\t" << "{" << '\n';
        writeBody(_out);
        return _out << "\t\t\t\t\t\t\t" << "}" << '\n';
    }
    void addChild(const std::string& _name, tools::Scriptable* _child) override
    {
        GeomShape<T>::addChild(_name, _child);
    }
    void setParameter(const std::string& _key, const std::string& _value) override
    {
        if (_key == "point") {
            Point<T> point;
            std::istringstream in(_value);
            point.read(in);
            addPoint(point);
        } else if (_key == "poundedPoint") {
            PoundedPoint<T> point;
            std::istringstream in(_value);
            // A line that readFinite refuses adds nothing. Accepted points are appended in the
            // order of their lines, which therefore has to be the polygon order.
            if (point.readFinite(in))
                addPoint(point);
        } else {
            GeomShape<T>::setParameter(_key, _value);
        }
    }

    // Inside when every edge puts the point on the side of the first edge;
    // a point on an edge counts with the negative side.
    bool contains(const Point<T>& _point) const override
    {
        const std::size_t count = m_pointList.size();
        if (count < 2)
            return false;
        const T cx = this->m_center.x;
        const T cy = this->m_center.y;
        // Edge from the world vertex A(i) = centre + stored point i to the next.
        auto positiveSide = [&_point](T _ax, T _ay, T _bx, T _by) {
            // The sign of a cross product. For the square (0,0), (2,0), (2,2), (0,2) around centre
            // (0,0), the point (1,1) gives -2 on all four edges and is inside, while (3,1) gives
            // -2 and then 2 and is refused. Listing the vertices the other way round flips the
            // signs but not these answers. A point on an edge gives 0, which counts as not
            // positive, so it is inside with this order and outside with the reverse one.
            return (_point.x - _ax) * (_by - _ay) - (_point.y - _ay) * (_bx - _ax) > 0;
        };
        const T firstX = cx + m_pointList[0].x;
        const T firstY = cy + m_pointList[0].y;
        T ax = firstX;
        T ay = firstY;
        T bx = cx + m_pointList[1].x;
        T by = cy + m_pointList[1].y;
        const bool firstPositive = positiveSide(ax, ay, bx, by);
        // B slides along the list and ends as the last vertex, which the closing test relies on.
        // With two points the loop is skipped and the closing edge is the first one reversed, so a
        // point off their line gets opposite signs and is refused.
        for (std::size_t i = 2; i < count; ++i) {
            ax = bx;
            ay = by;
            bx = cx + m_pointList[i].x;
            by = cy + m_pointList[i].y;
            if (positiveSide(ax, ay, bx, by) != firstPositive)
                return false;
        }
        // The closing edge is tested last.
        return positiveSide(bx, by, firstX, firstY) == firstPositive;
    }
    bool isConvex() const override { return true; }
    // Four points and an exact right angle at the second one.
    bool isRectangle() const override
    {
        if (m_pointList.size() != 4)
            return false;
        const Point<T>& p0 = m_pointList[0];
        const Point<T>& p1 = m_pointList[1];
        const Point<T>& p2 = m_pointList[2];
        // Dot product of the two edges meeting at p1: (0,0), (4,0), (4,3) gives -4 * 0 + 0 * -3 =
        // 0. The comparison is exact, so rounding after a rotation can make it false and send
        // getSize down its other branch.
        return (p0.x - p1.x) * (p1.x - p2.x) + (p0.y - p1.y) * (p1.y - p2.y) == 0;
    }
    bool isTriangle() const override { return getPointCount() == 3; }
    bool isSegment() const override { return getPointCount() == 2; }
    Rectangle<T> getBoundingBox() const override;
    int getPointCount() const override { return static_cast<int>(m_pointList.size()); }
    PoundedPoint<T>& getPoint(int _idx) override
    {
        // The cast turns a negative index into a huge one, so a single comparison covers both
        // ends. Builds with NDEBUG drop the check, and the caller must then keep the index in
        // range.
        VELKP_CHECK(((unsigned int)_idx) < m_pointList.size(), "");
        return m_pointList[_idx];
    }
    // A rectangle gives its corner-to-corner extents; any other polygon
    // raises the given values to its largest offsets from the centre.
    void getSize(T& _width, T& _height) const override
    {
        if (isRectangle()) {
            // Points 0 and 2 are opposite corners. With sides parallel to the axes, (-2,-1) and
            // (2,1) give 4 by 2.
            _width = absolute(m_pointList[2].x - m_pointList[0].x);
            _height = absolute(m_pointList[2].y - m_pointList[0].y);
            return;
        }
        for (const PoundedPoint<T>& point : m_pointList) {
            const T dx = point.x - this->m_center.x;
            const T dy = point.y - this->m_center.y;
            if (dx > _width)
                _width = dx;
            if (dy > _height)
                _height = dy;
        }
    }
    // The full span from the smallest to the largest stored coordinate, which can differ from
    // getSize. The triangle (-1,0), (3,0), (0,2) around centre (0,0) has width 4 here, while
    // getSize raises the width to 3.
    T getWidth() const override { return extent(&Point<T>::x); }
    T getHeight() const override { return extent(&Point<T>::y); }
    // Puts every point on a corner of the box around the centre, on the side
    // of the centre where it stood.
    void setSize(const T& _width, const T& _height) override
    {
        setWidth(_width);
        setHeight(_height);
    }
    void setWidth(const T& _width) override
    {
        // With width 10, an x of -3 becomes -5 and an x of 7 becomes 5; an x of 0 also goes to 5.
        // The old distances are lost, so a later call cannot restore the shape. For an integer T
        // the half is truncated: width 5 gives -2 and 2.
        for (PoundedPoint<T>& point : m_pointList)
            point.x = point.x < 0 ? -(_width / 2) : _width / 2;
    }
    void setHeight(const T& _height) override
    {
        for (PoundedPoint<T>& point : m_pointList)
            point.y = point.y < 0 ? -(_height / 2) : _height / 2;
    }
    // The pivot is in the frame of the stored points; the centre stays.
    Convex& rotate(const T& _angle, const Vector2<T>& _pivot) override
    {
        const RotationMatrix<T> matrix(_angle);
        for (PoundedPoint<T>& point : m_pointList) {
            // Both coordinates are computed before either is stored, because the new y depends on
            // the old x.
            Vector2<T> turned = matrix * Vector2<T>(point.x - _pivot.getX(), point.y - _pivot.getY());
            point.x = _pivot.getX() + turned.getX();
            point.y = _pivot.getY() + turned.getY();
        }
        return *this;
    }
    // Offset (0, 0) is the polygon's own centre, so this turns it in place.
    Convex& rotate(const T& _angle) override { return rotate(_angle, Vector2<T>()); }
    Convex& move(const Vector2<T>& _offset) override
    {
        // The stored points are offsets from the centre, so the whole polygon follows.
        this->m_center += _offset;
        return *this;
    }
    Convex& movePoint(int _pointIdx, const Vector2<T>& _offset) override
    {
        VELKP_CHECK(((unsigned int )_pointIdx) < m_pointList.size(), "");
        // Convexity is not tested again after the shift; the caller must keep the polygon convex,
        // since contains depends on it.
        m_pointList[_pointIdx] += _offset;
        return *this;
    }
    Convex& scale(const Point<T>& _factors) override
    {
        // Scaling is about the centre: offset (3,4) with factors (2,1) becomes (6,4). One negative
        // factor mirrors the polygon and reverses its vertex direction.
        for (PoundedPoint<T>& point : m_pointList) {
            point.x *= _factors.x;
            point.y *= _factors.y;
        }
        return *this;
    }
    // The other's points when it is a polygon, and its centre.
    Convex& assign(const GeomShape<T>& _other) override
    {
        // Without this test, clearPoints would empty the very list that is about to be copied.
        if (&_other == this)
            return *this;
        clearPoints();
        // isConvex guards the cast, so a shape that answers true must really be a Convex. Any
        // other shape leaves this polygon without points.
        if (_other.isConvex()) {
            const Convex& other = static_cast<const Convex&>(_other);
            m_pointList.insert(m_pointList.end(), other.m_pointList.begin(), other.m_pointList.end());
        }
        // Must come after clearPoints, which resets the centre.
        GeomShape<T>::assign(_other);
        return *this;
    }

    // Replace the points by a convex list, keeping them as given.
    virtual void setPoints(const std::vector<Point<T>>& _pointList)
    {
        VELKP_CHECK(GeomShape< T >::isConvex( _pointList ), "");
        // This also puts the centre back to (0, 0), so a caller that wants another centre has to
        // set it after the points.
        clearPoints();
        for (const Point<T>& point : _pointList)
            m_pointList.push_back(PoundedPoint<T>(point));
        computeBarycenter();
    }
    virtual void setPoints(const std::vector<PoundedPoint<T>>& _pointList)
    {
        VELKP_CHECK(GeomShape< T >::isConvex( _pointList ), "");
        // The argument must not be this polygon's own list, which would be emptied here before the
        // copy.
        clearPoints();
        m_pointList = _pointList;
        computeBarycenter();
    }
    // No points, centre (0, 0) with weight 1.
    virtual void clearPoints()
    {
        m_pointList.clear();
        this->m_center = PoundedPoint<T>();
    }
    // Hands out the live list: edits through it change the polygon at once, without a convexity
    // test or an update of the centre's weight.
    virtual std::vector<PoundedPoint<T>>& getPointList() { return m_pointList; }
    virtual Convex& translatePoints(const Vector2<T>& _offset)
    {
        // Shifts the offsets while the centre stays, the opposite of move.
        for (PoundedPoint<T>& point : m_pointList)
            point += _offset;
        return *this;
    }

    const std::vector<PoundedPoint<T>>& getPointList() const { return m_pointList; }
    void addPoint(const Point<T>& _point) { m_pointList.push_back(PoundedPoint<T>(_point)); }
    void addPoint(const PoundedPoint<T>& _point) { m_pointList.push_back(_point); }

    // The weighted centre of the points (weight 1); sets the centre's weight
    // to the sum of the weights but not its position.
    PoundedPoint<T> computeBarycenter()
    {
        // Fewer than two points give a default point, not the single point itself, and the
        // centre's weight is left alone.
        if (m_pointList.size() < 2)
            return PoundedPoint<T>();
        T total = 0;
        for (const PoundedPoint<T>& point : m_pointList)
            total += point.pound;
        this->m_center.pound = total;
        const PoundedPoint<T>& first = m_pointList[0];
        Vector2<T> sum(first.x, first.y);
        // Starts at the first point and adds each other point's distance from it times its share
        // of the weight. For (0,0) and (4,0) of weight 1 and (0,8) of weight 2, the shares are
        // 0.25 and 0.5 and the result is (1,4).
        for (std::size_t i = 1; i < m_pointList.size(); ++i) {
            const PoundedPoint<T>& point = m_pointList[i];
            // The division is done in float because whole-number weights would give a share of 0.
            // The weights must not add up to zero.
            float share = static_cast<float>(point.pound) / static_cast<float>(total);
            sum += Vector2<T>(point.x - first.x, point.y - first.y) * share;
        }
        return PoundedPoint<T>(sum.getX(), sum.getY(), 1);
    }

    PoundedPoint<T>& operator[](int _idx)
    {
        VELKP_CHECK(((unsigned int) _idx) < m_pointList.size(), "");
        return m_pointList[_idx];
    }

    // The edge from vertex _idx to the next one, with its unit normal
    // pointing towards the centre.
    Segment<T> getSegment(int _idx);

protected:
    // The point list has to come before the centre line, because operator>> ignores a point list
    // once it has met another word.
    void writeBody(std::ostream& _out) const
    {
        _out << "\t\t\t\t\t\t\t\t\t" << "pointList" << '\n';
        _out << "\t\t\t\t\t\t\t\t\t" << "{" << '\n';
        for (const PoundedPoint<T>& point : m_pointList) {
            _out << "\t\t\t\t\t\t\t\t\t" << "poundedPoint ";
            point.write(_out);
            _out << '\n';
        }
        _out << "\t\t\t\t\t\t\t\t" << "}" << '\n';
        this->writeCenterLine(_out);
    }

    // Neighbours in the list are joined by an edge and the last point joins the first, so the
    // order is part of the shape.
    std::vector<PoundedPoint<T>> m_pointList;

private:
    static T absolute(T _value) { return _value < 0 ? -_value : _value; }
    // The member pointer lets one loop serve both x and y. The empty case returns early because
    // the search starts from element 0.
    T extent(T Point<T>::*_coordinate) const
    {
        if (m_pointList.empty())
            return 0;
        T smallest = m_pointList[0].*_coordinate;
        T largest = smallest;
        for (const PoundedPoint<T>& point : m_pointList) {
            if (point.*_coordinate < smallest)
                smallest = point.*_coordinate;
            if (point.*_coordinate > largest)
                largest = point.*_coordinate;
        }
        return largest - smallest;
    }
};

// Token reader of a polygon body: the point list, then the centre; stops
// after the block's closing "}" (or, with one warning, at the end of the input).
template <typename T>
std::istream& operator>>(std::istream& _in, Convex<T>& _convex);

} // namespace velkp

#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"

namespace velkp {

template <typename T>
Rectangle<T> Convex<T>::getBoundingBox() const
{
    T width = 0;
    T height = 0;
    if (!m_pointList.empty()) {
        // getSize only raises its arguments for a polygon that is not a rectangle, so they start
        // at the lowest value and even a negative offset replaces them. An empty polygon skips
        // this and gets a 0 by 0 box.
        width = std::numeric_limits<T>::lowest();
        height = std::numeric_limits<T>::lowest();
        getSize(width, height);
    }
    Rectangle<T> box(width, height);
    box.setCenter(this->m_center);
    return box;
}

template <typename T>
Segment<T> Convex<T>::getSegment(int _idx)
{
    VELKP_CHECK(((unsigned int)_idx) < m_pointList.size(), "Out of bound : convex has too less segment");
    const PoundedPoint<T>& a = getPoint(_idx);
    // The last vertex wraps to the first: with four points, index 3 joins points 3 and 0.
    const PoundedPoint<T>& b = getPoint(_idx + 1 == getPointCount() ? 0 : _idx + 1);
    Vector2<T> normal = Vector2<T>(b.x - a.x, b.y - a.y).getNormal();
    // (-a.x, -a.y) leads from the vertex to the centre, so a negative dot product means the normal
    // points outwards. For a = (-1,-1) and b = (1,-1), a normal of (0,-2) gives -2 and is flipped
    // to (0,2), then normalized to (0,1).
    if (normal.dot(Vector2<T>(-a.x, -a.y)) < 0)
        normal = -normal;
    normal.normalize();
    Segment<T> segment(a, b);
    // The ends are passed as offsets, so the segment needs the polygon's centre to lie on the same
    // edge.
    segment.setCenter(this->m_center);
    segment.setNormal(normal);
    return segment;
}

// Appends to the points already in the polygon, without clearing them or updating the centre's
// weight. The type name must already be consumed: any first word other than an opening brace or
// "pointList" leads to the centre loop, which skips point lists.
template <typename T>
std::istream& operator>>(std::istream& _in, Convex<T>& _convex)
{
    std::string token;
    auto next = [&_in, &token]() {
        if (detail::readToken(_in, token))
            return true;
        tools::warnTruncatedScript(_in);
        return false;
    };
    while (token != "}") {
        // An opening brace is stepped over, so the body can be read with or without it.
        if (!next() || (token == "{" && !next()))
            return _in;
        if (token == "pointList") {
            std::string opening;
            if (!detail::readToken(_in, opening)) {
                tools::warnTruncatedScript(_in);
                return _in;
            }
            if (opening != "{") {
                tools::logError("Error while loading Convex : invalid syntax near %s, '{' missing\n", token.c_str());
                continue;
            }
            // The list has its own word variable so that its closing brace does not end the block:
            // token still holds "pointList" when the outer loop resumes. Unknown words in the list
            // are skipped.
            std::string item;
            while (item != "}") {
                if (!detail::readToken(_in, item)) {
                    tools::warnTruncatedScript(_in);
                    return _in;
                }
                if (item == "poundedPoint") {
                    PoundedPoint<T> point;
                    point.read(_in);
                    if (!_in)
                        return _in;
                    // Reached only while the stream is still good, so a point cut off by the end
                    // of the input is not added.
                    _convex.addPoint(point);
                } else if (item == "point") {
                    Point<T> point;
                    point.read(_in);
                    if (!_in) {
                        tools::warnTruncatedScript(_in);
                        return _in;
                    }
                    _convex.addPoint(point);
                }
            }
            continue;
        }
        // The centre reader takes the rest of the block.
        while (token != "}") {
            if (token == "{" && !next())
                return _in;
            // Words other than "center" are passed over. The closing brace that ends this loop
            // stays in token and so ends the outer loop too.
            if (token == "center") {
                _convex.getCenter().read(_in);
                if (!_in)
                    return _in;
            }
            if (!next())
                return _in;
        }
    }
    return _in;
}

} // namespace velkp

#endif
