#ifndef VELKO_CORE_KEYSTATES_H
#define VELKO_CORE_KEYSTATES_H

#include <map>

namespace velko {

// One frame's advance of mouse and joystick key states: 1 becomes 2, a
// release (0) stays readable for one more frame as -1, then disappears.
inline void advanceKeyStates(std::map<int, int>& _states)
{
    for (auto it = _states.begin(); it != _states.end();) {
        if (it->second == -1) {
            it = _states.erase(it);
            continue;
        }
        if (it->second == 1)
            it->second = 2;
        else if (it->second == 0)
            it->second = -1;
        ++it;
    }
}

// Releases every pressed or held key; forgets the others.
inline void releaseKeyStates(std::map<int, int>& _states)
{
    for (auto it = _states.begin(); it != _states.end();) {
        if (it->second == 1 || it->second == 2) {
            it->second = 0;
            ++it;
        } else {
            it = _states.erase(it);
        }
    }
}

} // namespace velko

#endif
