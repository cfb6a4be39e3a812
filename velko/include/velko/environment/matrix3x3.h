#ifndef VELKO_ENVIRONMENT_MATRIX3X3_H
#define VELKO_ENVIRONMENT_MATRIX3X3_H

#include <array>

namespace velko {

// Nine floats in row-major order: a camera's transformation matrix.
struct Matrix3x3 {
    typedef std::array<float, 9> Values;

    explicit Matrix3x3(const Values& _values) : values(_values) {}
    // true: every element 1; false: the identity.
    explicit Matrix3x3(bool _ones)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = _ones || i % 4 == 0 ? 1.0f : 0.0f;
    }

    Values values;
};

} // namespace velko

#endif
