#ifndef VELKO_CORE_BASEINPUT_H
#define VELKO_CORE_BASEINPUT_H

#include "velko/core/eventobserver.h"

namespace velko {

// Base of the input devices: they record window events and advance their
// key states once per frame.
class BaseInput : public EventObserver {
public:
    virtual void update() = 0;
};

} // namespace velko

#endif
