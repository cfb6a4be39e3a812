#ifndef VELKP_PHYSICS_NEARZERO_H
#define VELKP_PHYSICS_NEARZERO_H

namespace velkp {

// The physics' tolerance when comparing with zero.
inline bool nearZero(float _value)
{
    return -0.0001f < _value && _value < 0.0001f;
}

} // namespace velkp

#endif
