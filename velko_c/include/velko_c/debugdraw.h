/*
 * Declares free functions that draw a vector from an origin or a cross at a point, in the colour
 * given.
 */
#ifndef VELKO_C_DEBUGDRAW_H
#define VELKO_C_DEBUGDRAW_H

#include "velko/graphic/color.h"
#include "velkp/maths/vector2.h"

// Marks drawn into the current frame only, in view pixels.
void debugDrawVector(velkp::Vector2<float> _vector, velkp::Vector2<float> _origin, velko::Color _color);
// Here the caller also sets the factor and thickness, which debugDrawVector does not take.
void debugDrawVectorScaled(velkp::Vector2<float> _vector, velkp::Vector2<float> _origin, float _factor,
                           float _thickness, velko::Color _color);
void debugDrawCross(velkp::Vector2<float> _point, velko::Color _color);
void debugDrawCrossSized(velkp::Vector2<float> _point, float _size, float _thickness, velko::Color _color);

#endif
