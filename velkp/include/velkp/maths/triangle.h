#ifndef VELKP_MATHS_TRIANGLE_H
#define VELKP_MATHS_TRIANGLE_H

#include "velkp/maths/convex.h"

#include <istream>
#include <ostream>

namespace velkp {

// A polygon that answers true to isTriangle; scripts save and read it as a
// convex polygon.
template <typename T>
class Triangle : public Convex<T> {
public:
    Triangle() = default;
    Triangle(const Triangle& _other) = default;
    Triangle& operator=(const Triangle& _other) = default;
    ~Triangle() override = default;

    Triangle* clone() const override { return new Triangle(*this); }

    bool isTriangle() const override { return true; }

    // The polygon block under the header "Triangle".
    virtual std::ostream& writeTriangle(std::ostream& _out) const
    {
        _out << "\t\t\t\t\t\t\t\t" << "Triangle" << typeName<T>() << '\n';
        _out << "\t\t\t\t\t\t\t\t" << "{" << '\n';
        this->writeBody(_out);
        return _out << "\t\t\t\t\t\t\t\t" << "}" << '\n';
    }
    // The body read with the token reader.
    virtual std::istream& readTriangle(std::istream& _in) { return _in >> static_cast<Convex<T>&>(*this); }
};

} // namespace velkp

#endif
