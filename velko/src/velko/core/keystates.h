#ifndef VELKO_CORE_KEYSTATES_H
#define VELKO_CORE_KEYSTATES_H

#include <map>
#include <set>

namespace velko {

// Key state helpers shared by the devices. A release that comes in the poll
// that pressed the key is held back (kept in the late set): the key reads 1
// in that frame and 0 in the next, so a short press between two polls is
// never lost.

inline void pressKeyState(std::map<int, int>& _states, std::set<int>& _late, int _code)
{
    _states[_code] = 1;
    _late.erase(_code);
}

// A release of a key without an entry creates one (as 0) only when asked.
inline void releaseKeyState(std::map<int, int>& _states, std::set<int>& _late, int _code, bool _createMissing)
{
    auto it = _states.find(_code);
    if (it == _states.end()) {
        if (_createMissing)
            _states.emplace(_code, 0);
        return;
    }
    if (it->second == 1)
        _late.insert(_code);
    else
        it->second = 0;
}

// One frame's advance: 1 becomes 2 (0 when released late), 2 stays. With
// _keepReleases (mouse and joystick) a release (0) stays readable for one
// more frame as -1, then disappears; otherwise 0 disappears at once.
inline void advanceKeyStates(std::map<int, int>& _states, std::set<int>& _late, bool _keepReleases)
{
    for (auto it = _states.begin(); it != _states.end();) {
        if (it->second == -1 || (it->second == 0 && !_keepReleases)) {
            it = _states.erase(it);
            continue;
        }
        if (it->second == 1)
            it->second = _late.count(it->first) ? 0 : 2;
        else if (it->second == 0)
            it->second = -1;
        ++it;
    }
    _late.clear();
}

// Releases every pressed or held key; forgets the others.
inline void releaseKeyStates(std::map<int, int>& _states, std::set<int>& _late)
{
    _late.clear();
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
