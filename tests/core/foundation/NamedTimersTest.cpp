/*
 * Tests NamedTimers against a fake tick source, setting fakeNow before each start and stop so that
 * the measured ticks are exact. The report is printed to standard output, captured and compared.
 * In these reports a tick is one millisecond, and timers are listed in name order with their share
 * of the total. A Total line in seconds follows only in the cases with two or more timers.
 */
#include "core/foundation/NamedTimers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

using namespace voxira;

namespace {

// fakeTicks returns this value; it is shared by every test in this file, so each test sets it
// before use.
int fakeNow = 0;
int fakeTicks()
{
    return fakeNow;
}

std::string reportOf(const std::function<void(NamedTimers&)>& run)
{
    // The timers read fakeTicks on start and stop. fakeNow is reset after construction, so each
    // case starts at tick 0.
    NamedTimers timers(fakeTicks);
    fakeNow = 0;
    run(timers);
    ::testing::internal::CaptureStdout();
    timers.print();
    return ::testing::internal::GetCapturedStdout();
}

void interval(NamedTimers& t, const std::string& name, int from, int to)
{
    fakeNow = from;
    t.start(name);
    fakeNow = to;
    t.stop(name);
}

} // namespace

TEST(NamedTimers, Reports)
{
    const struct {
        const char* name;
        std::function<void(NamedTimers&)> run;
        const char* report;
    } cases[] = {
        {"two timers, in name order",
         [](NamedTimers& t) {
             // "mesh" runs 500 ticks and "load" 1500, 2000 in all. So load is 1.5 sec at 1500/2000
             // = 75%, and the total prints as 2 seconds.
             interval(t, "mesh", 0, 500);
             interval(t, "load", 1000, 2500);
         },
         "load: 1.5 sec (75%)\nmesh: 0.5 sec (25%)\nTotal: 2\n"},
        {"a single timer has no total line", [](NamedTimers& t) { interval(t, "a", 10, 260); },
         "a: 0.25 sec (100%)\n"},
        {"an empty set writes nothing", [](NamedTimers&) {}, ""},
        {"intervals accumulate",
         [](NamedTimers& t) {
             interval(t, "a", 0, 100);
             interval(t, "a", 1000, 1200);
         },
         "a: 0.3 sec (100%)\n"},
        {"a timer never stopped does not appear",
         [](NamedTimers& t) {
             interval(t, "a", 0, 100);
             t.start("b");
         },
         "a: 0.1 sec (100%)\n"},
        {"a stop without start measures from tick 0",
         [](NamedTimers& t) {
             // Without a start the timer counts from tick 0, so the stop at 250 gives 0.25 sec.
             fakeNow = 250;
             t.stop("a");
         },
         "a: 0.25 sec (100%)\n"},
        {"a restart replaces the start tick",
         [](NamedTimers& t) {
             t.start("a");
             fakeNow = 400;
             t.start("a");
             fakeNow = 500;
             t.stop("a");
         },
         "a: 0.1 sec (100%)\n"},
        {"all timers at zero ticks",
         [](NamedTimers& t) {
             // A total of zero ticks shows every timer at 0%.
             interval(t, "a", 5, 5);
             interval(t, "b", 7, 7);
         },
         "a: 0 sec (0%)\nb: 0 sec (0%)\nTotal: 0\n"},
        {"shares that do not divide evenly",
         [](NamedTimers& t) {
             interval(t, "a", 0, 1);
             // 1 and 2 ticks out of 3 print as 33.3333% and 66.6667%, six significant digits.
             interval(t, "b", 0, 2);
         },
         "a: 0.001 sec (33.3333%)\nb: 0.002 sec (66.6667%)\nTotal: 0.003\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportOf(c.run), c.report) << c.name;
}

TEST(NamedTimers, DestructionWritesTheReport)
{
    ::testing::internal::CaptureStdout();
    {
        NamedTimers timers(fakeTicks);
        interval(timers, "phase", 0, 2000);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "phase: 2 sec (100%)\n");
}

TEST(NamedTimers, ReportIgnoresFormattingSetOnStandardOutput)
{
    // The report must not take on fixed notation or precision 2 set on std::cout. Both settings
    // are put back to the stream defaults afterwards so later tests see the usual formatting.
    std::cout.setf(std::ios::fixed, std::ios::floatfield);
    std::cout.precision(2);
    const std::string report = reportOf([](NamedTimers& t) { interval(t, "a", 0, 1500); });
    std::cout.unsetf(std::ios::floatfield);
    std::cout.precision(6);
    EXPECT_EQ(report, "a: 1.5 sec (100%)\n");
}

// The process clock runs at CLOCKS_PER_SEC ticks per second: a busy loop of
// 0.2 s of processor time must measure about 200 ms, never more than the wall time.
TEST(NamedTimers, ProcessClockTicksAreMilliseconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const int tickStart = processClockTicks();
    const std::clock_t cpuStart = std::clock();
    // The volatile counter keeps the busy loop from being optimized away while it uses 0.2 s of
    // processor time (CLOCKS_PER_SEC / 5).
    volatile unsigned int sink = 0;
    while (std::clock() - cpuStart < CLOCKS_PER_SEC / 5)
        sink = sink + 1;
    const int ticks = processClockTicks() - tickStart;
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - wallStart)
                            .count();
    // The bounds leave 5 ms below 200 and 20 ms above the wall time for clock granularity.
    EXPECT_GE(ticks, 195);
    EXPECT_LE(ticks, wallMs + 20);
}
