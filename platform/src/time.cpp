/*
 * Reads a monotonic clock as fractional seconds, useful for differences only, and blocks the
 * calling thread for given milliseconds.
 */
#include "platform/time.h"

#include <chrono>
#include <thread>

namespace platform {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(unsigned _milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(_milliseconds));
}

} // namespace platform
