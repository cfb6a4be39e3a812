#ifndef VELKP_MATHS_GEOMSHAPE_H
#define VELKP_MATHS_GEOMSHAPE_H

#include "velkp/maths/point.h"
#include "velkp/maths/rotationmatrix.h"
#include "velkp/maths/vector2.h"
#include "utils/scriptable.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace velkp {

template <typename T>
class Rectangle;

// Name of a coordinate type in the shapes' script type words ("ConvexFloat").
template <typename T>
std::string typeName()
{
    if constexpr (std::is_same_v<T, float>)
        return "Float";
    else if constexpr (std::is_same_v<T, int>)
        return "Int";
    else if constexpr (std::is_same_v<T, bool>)
        return "Bool";
    else if constexpr (std::is_same_v<T, long>)
        return "Long";
    else if constexpr (std::is_same_v<T, double>)
        return "Double";
    else
        return "void";
}

// Abstract two-dimensional shape with a weighted centre; a script object.
// Transforms return the shape itself; angles are in whole degrees.
template <typename T>
class GeomShape : public tools::Scriptable {
public:
    GeomShape() : m_center(), m_pointListDepth(0) {}
    GeomShape(const GeomShape& _other) : tools::Scriptable(_other), m_center(_other.m_center), m_pointListDepth(0) {}
    explicit GeomShape(const PoundedPoint<T>& _center) : m_center(_center), m_pointListDepth(0) {}
    GeomShape& operator=(const GeomShape& _other)
    {
        tools::Scriptable::operator=(_other);
        m_center = _other.m_center;
        return *this;
    }
    ~GeomShape() override = default;

    GeomShape* clone() const override = 0;

    std::ostream& write(std::ostream& _out) const override
    {
        _out << "\t\t\t\t\t\t\t\t" << "GeomShape " << "float" << '\n';
        _out << "{" << '\n';
        writeCenterLine(_out);
        return _out << "\t\t\t\t\t\t\t\t" << "}" << '\n';
    }
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override
    {
        tools::Scriptable::addChild(_name, _child);
    }
    void setParameter(const std::string& _key, const std::string& _value) override
    {
        if (_key == "pointList") {
            ++m_pointListDepth;
        } else if (_key == "center") {
            std::istringstream in(_value);
            m_center.read(in);
        } else {
            tools::Scriptable::setParameter(_key, _value);
        }
    }

    virtual bool contains(const Point<T>& _point) const = 0;
    virtual bool isConvex() const { return false; }
    virtual bool isCircle() const { return false; }
    virtual bool isRectangle() const { return false; }
    virtual bool isTriangle() const { return false; }
    virtual bool isSegment() const { return false; }
    virtual Rectangle<T> getBoundingBox() const = 0;
    virtual int getPointCount() const { return 0; }
    // The centre, whatever the index.
    virtual PoundedPoint<T>& getPoint(int /*_idx*/) { return m_center; }
    virtual T getRadius() const { return 0; }
    virtual void getSize(T& _width, T& _height) const
    {
        _width = -1;
        _height = -1;
    }
    virtual T getWidth() const { return 0; }
    virtual T getHeight() const { return 0; }
    virtual void setSize(const T& _width, const T& _height) = 0;
    virtual void setWidth(const T& _width) = 0;
    virtual void setHeight(const T& _height) = 0;
    // Turns the centre about the pivot, or about (0, 0).
    virtual GeomShape& rotate(const T& _angle, const Vector2<T>& _pivot)
    {
        m_center.rotate(_angle, _pivot);
        return *this;
    }
    virtual GeomShape& rotate(const T& _angle)
    {
        m_center.rotate(_angle);
        return *this;
    }
    virtual GeomShape& move(const Vector2<T>& _offset) = 0;
    virtual GeomShape& movePoint(int /*_pointIdx*/, const Vector2<T>& /*_offset*/) { return *this; }
    virtual GeomShape& scale(const Point<T>& _factors) = 0;
    // Copies the other's centre, weight included.
    virtual GeomShape& assign(const GeomShape& _other)
    {
        m_center = _other.m_center;
        return *this;
    }

    PoundedPoint<T>& getCenter() { return m_center; }
    const PoundedPoint<T>& getCenter() const { return m_center; }
    void setCenter(const PoundedPoint<T>& _center) { m_center = _center; }

    // Convexity of a vertex list by the sign of the turn at every vertex
    // (a collinear vertex counts as a positive turn).
    static bool isConvex(const std::vector<Point<T>>& _pointList)
    {
        const std::size_t count = _pointList.size();
        if (count <= 3)
            return true;
        auto turn = [&](std::size_t _i) {
            const Point<T>& previous = _pointList[_i == 0 ? count - 1 : _i - 1];
            const Point<T>& next = _pointList[_i == count - 1 ? 0 : _i + 1];
            const Point<T>& vertex = _pointList[_i];
            T cross = (vertex.x - previous.x) * (vertex.y - next.y) - (vertex.y - previous.y) * (vertex.x - next.x);
            return cross < 0 ? -1 : 1;
        };
        const int sign = turn(1);
        for (std::size_t i = 2; i < count; ++i)
            if (turn(i) != sign)
                return false;
        if (turn(0) != sign)
            return false;
        // Turning one way at every vertex, a star-order list (a pentagram)
        // winds around more than once: convex means one turn in all.
        double winding = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const Point<T>& a = _pointList[i];
            const Point<T>& b = _pointList[(i + 1) % count];
            const Point<T>& c = _pointList[(i + 2) % count];
            const double ux = static_cast<double>(b.x) - a.x;
            const double uy = static_cast<double>(b.y) - a.y;
            const double vx = static_cast<double>(c.x) - b.x;
            const double vy = static_cast<double>(c.y) - b.y;
            winding += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        }
        return std::fabs(winding) < 3.0 * 3.14159265358979;
    }
    // The weaker test of weighted lists: no angle between the first vertex,
    // a vertex and the next one is wider than a right angle.
    static bool isConvex(const std::vector<PoundedPoint<T>>& _pointList)
    {
        const std::size_t count = _pointList.size();
        if (count <= 3)
            return true;
        const Point<T>& first = _pointList[0];
        for (std::size_t i = 2; i < count; ++i) {
            const Point<T>& corner = _pointList[i - 1];
            const Point<T>& next = _pointList[i];
            T dot = (first.x - corner.x) * (next.x - corner.x) + (first.y - corner.y) * (next.y - corner.y);
            if (dot < 0)
                return false;
        }
        return true;
    }

protected:
    // Eight tabs, "center " and the centre's text form.
    void writeCenterLine(std::ostream& _out) const
    {
        _out << "\t\t\t\t\t\t\t\t" << "center ";
        m_center.write(_out);
        _out << '\n';
    }

    PoundedPoint<T> m_center;
    // "pointList" blocks entered and not yet closed by the line reader.
    int m_pointListDepth;
};

// Line reader of a shape body. Each statement is acted on one statement late,
// once the next one has shown whether it opened a nested object; "pointList"
// raises the depth that the closing braces lower, and the first "}" at depth
// zero ends the body. Stops, with one warning, at the end of the input.
template <typename T>
std::istream& GeomShape<T>::read(std::istream& _in)
{
    ScriptManager* manager = ScriptManager::getInstance();
    std::string previous;
    bool done = false;
    while (!done) {
        if (!_in) {
            tools::warnTruncatedScript(_in);
            break;
        }
        tools::Scriptable* child = nullptr;
        std::string line = manager->readScriptStatement(_in, &child, previous);
        tools::trim(line);
        if (child) {
            // Ours whatever its header (a template may be named "{x"): a
            // registered template stays with the manager; a child that no
            // class kept is dropped with what it holds.
            if (!manager->ownsObject(child)) {
                addChild(child->getTypeName(), child);
                if (tools::Scriptable::takeRejectedChild(child))
                    manager->dropObject(child);
            }
        } else if (!previous.empty() && previous[0] != '{' && previous[0] != '}') {
            tools::trim(previous);
            std::string::size_type blank = previous.find(' ');
            std::string key = previous.substr(0, blank);
            std::string value = blank == std::string::npos ? std::string() : previous.substr(blank + 1);
            setParameter(key, value);
        }
        if (!line.empty() && line[0] == '}') {
            if (m_pointListDepth < 1)
                done = true;
            else
                --m_pointListDepth;
        }
        previous = line;
    }
    return _in;
}

} // namespace velkp

#endif
