/*
 * Checks Timer readings, throttling and printing, and the RunningAverage class. Timing tests sleep
 * for a known while and compare with std::chrono, using lower bounds slightly under the nominal
 * time and generous upper bounds, because a sleep may last longer than asked. Printing tests use a
 * fixture that sends the log hook to a shared list of captured lines for the length of one test,
 * then match the text and its stream.
 */
#include "utils/timer.h"

#include "logcapture.h"
#include "utils/loghook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using tools::Timer;

namespace {

class TimerOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedLines().clear();
        tools::getLogHook().setPrintFunction(&captureLine);
    }
    // The hook is global, so it must be released, or later tests would keep writing into the list.
    void TearDown() override { tools::getLogHook().setPrintFunction(nullptr); }

    // Joins the captured texts and, on the way, fails the test for any line that did not go to
    // stdout. Some tests call it for that check alone and drop the result.
    std::string all() const
    {
        std::string text;
        for (const CapturedLine& line : capturedLines()) {
            EXPECT_EQ(line.stream, stdout) << line.text;
            text += line.text;
        }
        return text;
    }
};

void sleepMs(int _milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(_milliseconds));
}

double secondsSince(std::chrono::steady_clock::time_point _from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _from).count();
}

} // namespace

TEST(Timer, ElapsedTimeIsMeasuredFromTheLastStartEachTime)
{
    Timer timer;
    timer.start();
    sleepMs(20);
    double first = timer.getElapsedSeconds();
    sleepMs(20);
    double second = timer.getElapsedSeconds();
    EXPECT_GE(first, 0.019);
    EXPECT_GE(second, first + 0.019) << "the second reading must still count from the start";
    // The two readings are taken one after the other, so they may differ slightly; 5 ms is
    // allowed.
    EXPECT_NEAR(timer.getElapsedMilliseconds(), timer.getElapsedSeconds() * 1000.0, 5.0);

    timer.restart();
    double afterRestart = timer.getElapsedSeconds();
    EXPECT_GE(afterRestart, 0.0);
    // The earlier reading covers about 40 ms, so a restart that did nothing could not give a
    // smaller one.
    EXPECT_LT(afterRestart, second);
}

TEST(TimerThrottle, WithinTheBudgetItNeitherSleepsNorRestarts)
{
    Timer timer;
    timer.start();
    auto before = std::chrono::steady_clock::now();
    timer.throttle(0.5f, 1.0f);
    // Sleeping out the period would take about a second, far above this limit.
    EXPECT_LT(secondsSince(before), 0.25) << "a call within the budget slept";
    sleepMs(30);
    timer.throttle(0.5f, 1.0f);
    // The timer has to show the 30 ms slept above; a restart inside throttle would bring it back
    // near zero.
    EXPECT_GE(timer.getElapsedSeconds(), 0.029) << "a call within the budget restarted the timer";
}

TEST(TimerThrottle, OverTheBudgetItSleepsTheRestOfThePeriodThenRestarts)
{
    Timer timer;
    auto begin = std::chrono::steady_clock::now();
    timer.start();
    sleepMs(30); // work worth 30 ms against a 20 ms budget
    // 30 ms of work exceeds the 20 ms budget, so about 120 ms of the 150 ms period are left to
    // sleep.
    timer.throttle(0.02f, 0.15f);
    double total = secondsSince(begin);
    // The sleep rounds down to whole milliseconds.
    EXPECT_GE(total, 0.148) << "it must sleep until the period has passed";
    EXPECT_LT(total, 0.3);
    EXPECT_LT(timer.getElapsedSeconds(), 0.1) << "the timer was not restarted";
}

TEST(TimerThrottle, AfterAnOverrunOfThePeriodItSleepsOnlyBriefly)
{
    Timer timer;
    timer.start();
    sleepMs(60);
    auto before = std::chrono::steady_clock::now();
    // At 60 ms both the 10 ms budget and the 50 ms period have passed. The rest of the period is
    // negative, about -10 ms, and must not turn into a long sleep.
    timer.throttle(0.01f, 0.05f);
    EXPECT_LT(secondsSince(before), 0.04) << "an overrun slice must cost only a short sleep";
    EXPECT_LT(timer.getElapsedSeconds(), 0.04) << "the timer was not restarted";
}

TEST_F(TimerOutput, PrintWritesTheLabelThenTheSeconds)
{
    Timer timer;
    timer.start();
    timer.print("load ");
    timer.print();
    // This must stop the test on failure, since the lines below index both entries.
    ASSERT_EQ(capturedLines().size(), 2u);
    EXPECT_TRUE(std::regex_match(capturedLines()[0].text, std::regex(R"(load \[Timer\] [0-9.e+-]+\n)"))) << capturedLines()[0].text;
    EXPECT_TRUE(std::regex_match(capturedLines()[1].text, std::regex(R"(\[Timer\] [0-9.e+-]+\n)"))) << capturedLines()[1].text;
    all();
}

TEST_F(TimerOutput, PrintMillisecondsWithAndWithoutAMessage)
{
    Timer timer;
    timer.start();
    sleepMs(2);
    // The message already ends in a colon and print adds its own, hence the doubled " :  : " in
    // the pattern. With an empty message the line has another form, ending in a number and a path
    // to timer.cpp.
    timer.printMilliseconds("Image loaded in : ");
    timer.printMilliseconds("");
    ASSERT_EQ(capturedLines().size(), 2u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(capturedLines()[0].text, match,
                                 std::regex(R"(\[Timer\] Image loaded in :  : ([0-9.e+-]+)\n)")))
        << capturedLines()[0].text;
    // The number must be in milliseconds: given in seconds, a 2 ms sleep would read 0.002 and
    // fail.
    EXPECT_GE(std::stod(match[1]), 2.0);
    EXPECT_TRUE(std::regex_match(capturedLines()[1].text, std::regex(R"(\[Timer\] [0-9.e+-]+, [0-9]+\S*timer\.cpp\n)")))
        << capturedLines()[1].text;
    all();
}

TEST(RunningAverage, MeanAndCountOfASequence)
{
    struct Case {
        std::vector<float> values;
        float mean;
        unsigned count;
    };
    // The empty sequence must give 0 without dividing by its count. The last case checks that
    // zeros still count as values: 10 / 4 = 2.5.
    const std::vector<Case> cases = {
        {{}, 0.f, 0},
        {{5.f}, 5.f, 1},
        {{1.f, 2.f, 3.f}, 2.f, 3},
        {{-4.f, 4.f}, 0.f, 2},
        {{10.f, 0.f, 0.f, 0.f}, 2.5f, 4},
    };
    for (const Case& c : cases) {
        RunningAverage average;
        for (float value : c.values)
            average.add(value);
        EXPECT_FLOAT_EQ(average.getAverage(), c.mean) << c.values.size() << " values";
        EXPECT_EQ(average.getCount(), c.count);
        average.reset();
        EXPECT_EQ(average.getCount(), 0u);
        EXPECT_EQ(average.getAverage(), 0.f);
        average.add(7.f);
        EXPECT_FLOAT_EQ(average.getAverage(), 7.f) << "after reset the first value is the mean";
    }
}

TEST_F(TimerOutput, RunningAverageRefusesAValueBeyondTheLargestCount)
{
    // Starts with the count already at the largest 32-bit value. One more would wrap it to 0, so
    // the new value must be refused with both mean and count unchanged.
    RunningAverage average(1.5f, std::numeric_limits<std::uint32_t>::max());
    average.add(100.f);
    EXPECT_EQ(average.getCount(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(average.getAverage(), 1.5f);
    EXPECT_EQ(all(), "Too many values in average\n");
}

TEST_F(TimerOutput, RunningAveragePrintsNameMeanAndCount)
{
    RunningAverage average;
    average.add(1.f);
    average.add(2.f);
    average.add(3.f);
    average.print("map loads");
    EXPECT_EQ(all(), "[map loads]\nAverage : 2.000000\nValues amount : 3\n\n");
    // The joined text hides how it was split, so the number of print calls is checked separately.
    ASSERT_EQ(capturedLines().size(), 3u);
}
