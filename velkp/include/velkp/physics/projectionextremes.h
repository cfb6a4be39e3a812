#ifndef VELKP_PHYSICS_PROJECTIONEXTREMES_H
#define VELKP_PHYSICS_PROJECTIONEXTREMES_H

namespace velkp {

// Where in a point list the extreme projection on an axis was found, and a
// second point level with it within 0.0001 (-1 when none): an edge facing
// the axis when there is one, a vertex otherwise. {-1, -1} for no points.
struct ProjectionExtremes {
    int index = -1;
    int tieIndex = -1;
};

} // namespace velkp

#endif
