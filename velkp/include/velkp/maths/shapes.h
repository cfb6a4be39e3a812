#ifndef VELKP_MATHS_SHAPES_H
#define VELKP_MATHS_SHAPES_H

// The whole shape family.
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"
#include "velkp/maths/triangle.h"

#endif
