#ifndef TOOLS_UTILS_TIMER_H
#define TOOLS_UTILS_TIMER_H

#include <cstdint>
#include <string>

namespace tools {

// Stopwatch on the steady clock, also the work throttle of background
// loaders. Belongs to one thread.
class Timer {
public:
    // Stamps 0; the timer is not started.
    Timer();

    void start();
    void stop();
    // Both stamps to 0, then start.
    void restart();

    // Stops, then answers the time from the last start to now.
    double getElapsedSeconds();
    double getElapsedMilliseconds();

    // "<label>[Timer] <seconds>" on standard output.
    void print(const char* _label = nullptr);
    // "[Timer] <message> : <milliseconds>" on standard output; without a
    // message, the milliseconds followed by the source position.
    void printMilliseconds(const std::string& _message = std::string());

    // Once more than _budget seconds of work have passed since the last
    // restart, sleeps for the rest of _period and restarts.
    void throttle(float _budget, float _period);

private:
    std::int64_t m_start;
    std::int64_t m_stop;
    std::int64_t m_frequency; // ticks per second
};

// Mean of a stream of values.
class RunningAverage {
public:
    RunningAverage() : m_average(0.f), m_count(0) {}
    RunningAverage(float _average, std::uint32_t _count) : m_average(_average), m_count(_count) {}

    void add(float _value);
    float getAverage() const { return m_average; }
    std::uint32_t getCount() const { return m_count; }
    void reset();
    void print(std::string _name) const;

private:
    float m_average;
    std::uint32_t m_count;
};

} // namespace tools

using tools::RunningAverage;

#endif
