#ifndef VELKP_MATHS_POINT_H
#define VELKP_MATHS_POINT_H

#include "velkp/maths/check.h"
#include "velkp/maths/scripttext.h"
#include "velkp/maths/vector2.h"
#include "utils/utils.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

namespace velkp {

// A position with its own text form " { x 3 y 4 }".
template <typename T>
class Point {
public:
    Point() : x(0), y(0) {}
    Point(T _x, T _y) : x(_x), y(_y) {}
    Point(const Vector2<T>& _v) : x(_v.getX()), y(_v.getY()) {}
    Point(const Point& _other) = default;
    Point& operator=(const Point& _other) = default;
    // Virtual so that a point held by value or through a base pointer is
    // always destroyed as what it is.
    virtual ~Point() = default;
    Point& operator=(const Vector2<T>& _v)
    {
        x = _v.getX();
        y = _v.getY();
        return *this;
    }

    // 0 gives x, any other index y.
    T& operator[](int _idx)
    {
        VELKP_CHECK(_idx < 2, "");
        return _idx == 0 ? x : y;
    }
    const T& operator[](int _idx) const
    {
        VELKP_CHECK(_idx < 2, "");
        return _idx == 0 ? x : y;
    }

    Point operator-(const Point& _p) const { return Point(x - _p.x, y - _p.y); }
    Point operator+(const Vector2<T>& _v) const { return Point(x + _v.getX(), y + _v.getY()); }
    Point& operator+=(const Vector2<T>& _v)
    {
        x += _v.getX();
        y += _v.getY();
        return *this;
    }

    // Whole degrees, about (0, 0) or about the pivot.
    void rotate(const T& _angle) { *this = RotationMatrix<T>(_angle) * *this; }
    void rotate(const T& _angle, const Vector2<T>& _pivot)
    {
        *this += -_pivot;
        rotate(_angle);
        *this += _pivot;
    }

    float squaredDistance(const Point& _p) const
    {
        T dx = _p.x - x;
        T dy = _p.y - y;
        return static_cast<float>(dx * dx + dy * dy);
    }

    virtual std::ostream& write(std::ostream& _out) const
    {
        return _out << " { " << "x " << static_cast<float>(x) << " y " << static_cast<float>(y) << " }";
    }

    // Reads "{ x <x> y <y>"; the closing brace stays in the stream.
    virtual std::istream& read(std::istream& _in)
    {
        std::string token;
        detail::readToken(_in, token);
        if (token == "{")
            detail::readToken(_in, token);
        T value;
        if (token == "x") {
            detail::readToken(_in, token);
            if (tools::fromString(value, token))
                x = value;
        }
        detail::readToken(_in, token);
        if (token == "y") {
            detail::readToken(_in, token);
            if (tools::fromString(value, token))
                y = value;
        }
        return _in;
    }

    T x;
    T y;
};

// A point with a weight, 1 unless given: " {  pound 1 x 3 y 4 } ".
template <typename T>
class PoundedPoint : public Point<T> {
public:
    PoundedPoint() : Point<T>(), pound(1) {}
    PoundedPoint(const Point<T>& _p) : Point<T>(_p.x, _p.y), pound(1) {}
    PoundedPoint(const Point<T>& _p, T _pound) : Point<T>(_p.x, _p.y), pound(_pound) {}
    PoundedPoint(T _x, T _y, T _pound) : Point<T>(_x, _y), pound(_pound) {}
    PoundedPoint(const PoundedPoint& _other) = default;
    PoundedPoint& operator=(const PoundedPoint& _other) = default;
    ~PoundedPoint() override = default;

    std::ostream& write(std::ostream& _out) const override
    {
        return _out << " { " << " pound " << pound << " " << "x " << static_cast<float>(this->x) << " y "
                    << static_cast<float>(this->y) << " } ";
    }

    // The pound must come before x and y. Consumes up to the first "}";
    // stops early, with a warning, at the end of the input or a bad pound.
    std::istream& read(std::istream& _in) override
    {
        bool refused = false;
        return readBody(_in, refused);
    }
    // As read; false when a coordinate was refused as not finite (it keeps
    // its value), so that a caller can refuse the whole point.
    bool readFinite(std::istream& _in)
    {
        bool refused = false;
        readBody(_in, refused);
        return !refused;
    }

    T pound;

private:
    std::istream& readBody(std::istream& _in, bool& _refused)
    {
        std::string token;
        while (token != "}") {
            if (!detail::readToken(_in, token) || (token == "{" && !detail::readToken(_in, token)))
                return unfinished(_in);
            if (token == "pound") {
                T weight;
                if (_in >> weight) {
                    pound = weight;
                } else {
                    unfinished(_in);
                    // A bad number stops this reader only, not the caller's.
                    if (!_in.eof())
                        _in.clear();
                    return _in;
                }
                continue;
            }
            while (token != "}") {
                if (token == "{" && !detail::readToken(_in, token))
                    return unfinished(_in);
                if (token == "x" || token == "y") {
                    T& target = token == "x" ? this->x : this->y;
                    if (!detail::readToken(_in, token))
                        return unfinished(_in);
                    const double value = std::atof(token.c_str());
                    if constexpr (std::is_floating_point_v<T>) {
                        // A centre that is not finite is refused.
                        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<T>::max()) {
                            tools::logWarning("Warning : point %s is not a finite number, the value is ignored.\n",
                                              &target == &this->x ? "x" : "y");
                            _refused = true;
                        } else {
                            target = static_cast<T>(value);
                        }
                    } else {
                        target = tools::convertNumber<T>(value);
                    }
                }
                if (!detail::readToken(_in, token))
                    return unfinished(_in);
            }
        }
        return _in;
    }

    static std::istream& unfinished(std::istream& _in)
    {
        detail::warnUnfinished(_in, "PoundedPoint");
        return _in;
    }
};

template <typename T>
std::istream& operator>>(std::istream& _in, PoundedPoint<T>& _point)
{
    return _point.read(_in);
}

} // namespace velkp

#endif
