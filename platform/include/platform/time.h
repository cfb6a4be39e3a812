#ifndef PLATFORM_TIME_H
#define PLATFORM_TIME_H

namespace platform {

// Seconds on a steady clock, from an arbitrary origin.
double steadySeconds();

void sleepMilliseconds(unsigned _milliseconds);

} // namespace platform

#endif
