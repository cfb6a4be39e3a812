/*
 * Measures time on the steady clock, paces a loop with it, and keeps a running mean of floats.
 * Reading the elapsed time takes a new stop mark, so the timer goes on counting from its last
 * start.
 */
#include "utils/timer.h"

#include "platform/time.h"
#include "utils/loghook.h"

#include <chrono>
#include <limits>

namespace tools {

namespace {

std::int64_t readCounter()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

// The frequency is in ticks per second: with a nanosecond clock, 1500000000 ticks / 1000000000 =
// 1.5 s.
Timer::Timer()
    : m_start(0), m_stop(0),
      m_frequency(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
{
}

void Timer::start()
{
    m_start = readCounter();
}

void Timer::stop()
{
    m_stop = readCounter();
}

void Timer::restart()
{
    m_start = 0;
    m_stop = 0;
    start();
}

double Timer::getElapsedSeconds()
{
    stop();
    return double(m_stop - m_start) / double(m_frequency);
}

double Timer::getElapsedMilliseconds()
{
    return getElapsedSeconds() * 1000.0;
}

void Timer::print(const char* _label)
{
    stop();
    double seconds = getElapsedSeconds();
    logWarning("%s[Timer] %g\n", _label ? _label : "", seconds);
}

void Timer::printMilliseconds(const std::string& _message)
{
    stop();
    double milliseconds = getElapsedMilliseconds();
    if (!_message.empty())
        logWarning("[Timer] %s : %g\n", _message.c_str(), milliseconds);
    else
        logWarning("[Timer] %g, %d%s\n", milliseconds, __LINE__, __FILE__);
}

void Timer::throttle(float _budget, float _period)
{
    float elapsed = float(getElapsedSeconds());
    // Within the budget the timer is not restarted, so time adds up over the calls until one
    // exceeds it.
    if (!(elapsed > _budget))
        return;
    if (elapsed >= _period) {
        platform::sleepMilliseconds(1);
    } else {
        // With a period of 0.5 and 0.25 s elapsed, this sleeps 250 ms; a fraction of a millisecond
        // is cut off.
        float diff = _period - elapsed;
        if (diff < 0.f || diff > _period)
            logWarning("Sleep Wrong Diff %g", double(diff * 1000.f));
        else
            platform::sleepMilliseconds(unsigned(diff * 1000.f));
    }
    restart();
}

void RunningAverage::add(float _value)
{
    // One more would wrap the count to 0 and make it the divisor below.
    if (m_count == std::numeric_limits<std::uint32_t>::max()) {
        logWarning("Too many values in average\n");
        return;
    }
    // The sum is rebuilt from the mean: 2 values averaging 3, plus 6, give 12 / 3 = 4.
    float total = float(m_count) * m_average;
    total = total + _value;
    ++m_count;
    m_average = total / float(m_count);
}

void RunningAverage::reset()
{
    m_count = 0;
    m_average = 0.f;
}

void RunningAverage::print(std::string _name) const
{
    logWarning("[%s]\n", _name.c_str());
    logWarning("Average : %f\n", double(m_average));
    logWarning("Values amount : %u\n\n", unsigned(m_count));
}

} // namespace tools
