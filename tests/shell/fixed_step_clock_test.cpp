// The fixed-step clock under a fake display clock: the rates browsers call at, jitter,
// irregular callbacks, stalls and a hidden page.
#include "fixed_step_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A display whose callbacks come every 1000 / hertz ms, each timestamp moved by up to
// `jitter` ms either way (a fixed pseudo-random pattern, so runs repeat).
struct Display {
    double hertz;
    double jitter;
};

// Entry 0 of perCallback belongs to the callback at the start time, which yields 0 steps on a new
// clock.
struct RunResult {
    std::uint64_t steps = 0;
    std::vector<std::int32_t> perCallback;
};

// Feeds the clock evenly spaced timestamps from start on. The same clock can be passed again to
// continue a run, provided start lies after the last timestamp it was given.
RunResult runFor(FixedStepClock& clock, const Display& display, double seconds,
                 double start = 0.0) {
    RunResult result;
    std::uint32_t noise = 12345;
    const double period = 1000.0 / display.hertz;
    const auto callbacks = static_cast<std::int64_t>(std::llround(seconds * display.hertz));
    // Both ends are included: one second at 60 Hz makes 61 callbacks, the last one 1000 ms after
    // start.
    for (std::int64_t i = 0; i <= callbacks; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The 15 bits taken from noise run from 0 to 32767; dividing by 16383.5 and subtracting 1
        // maps them to -1 to 1, which jitter then scales to milliseconds.
        const double offset =
            display.jitter * ((static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5) - 1.0);
        const std::int32_t steps = clock.stepsDue(start + static_cast<double>(i) * period + offset);
        result.steps += static_cast<std::uint64_t>(steps);
        result.perCallback.push_back(steps);
    }
    return result;
}

TEST(FixedStepClock, RunsSixtyStepsASecondAtEveryDisplayRate) {
    const Display displays[] = {{60.0, 0.0},  {60.0, 2.0},  {59.94, 1.0}, {75.0, 1.0},
                                {120.0, 1.0}, {144.0, 0.5}, {30.0, 1.0},  {50.0, 0.0}};
    for (const Display& display : displays) {
        SCOPED_TRACE(display.hertz);
        FixedStepClock clock;
        const RunResult run = runFor(clock, display, 30.0);
        const double expected = 30.0 * 60.0;
        // One step of slack covers the rounding at the ends of the run. The rest is jitter turned
        // into steps, at 60 steps per 1000 ms or 0.06 per ms, so 2 ms adds 0.12.
        EXPECT_NEAR(static_cast<double>(run.steps), expected, 1.0 + display.jitter * 0.06);
        for (const std::int32_t steps : run.perCallback) {
            EXPECT_LE(steps, FixedStepClock::kDefaultMaxSteps);
            EXPECT_GE(steps, 0);
        }
    }
}

TEST(FixedStepClock, SixtyHertzWithJitterGivesExactlyOneStepPerCallback) {
    for (const double jitter : {0.0, 1.0, 3.0, 6.0}) {
        SCOPED_TRACE(jitter);
        FixedStepClock clock;
        // The large fractional start shows that steps are counted from the first timestamp and not
        // from zero.
        const RunResult run = runFor(clock, {60.0, jitter}, 10.0, 123456.789);
        EXPECT_EQ(run.perCallback.front(), 0);  // the first callback only starts the count
        for (std::size_t i = 1; i < run.perCallback.size(); ++i) {
            ASSERT_EQ(run.perCallback[i], 1) << "callback " << i;
        }
    }
}

// At 75 Hz a callback comes every 13.33 ms, or 0.8 of a step. Even with 0.6 ms of jitter between
// neighbours that stays below one step, so two can never fall due together.
TEST(FixedStepClock, FasterDisplaysNeverRunTwoStepsInOneCallback) {
    for (const double hertz : {75.0, 120.0, 144.0, 240.0}) {
        SCOPED_TRACE(hertz);
        FixedStepClock clock;
        const RunResult run = runFor(clock, {hertz, 0.3}, 10.0);
        for (const std::int32_t steps : run.perCallback) EXPECT_LE(steps, 1);
    }
}

TEST(FixedStepClock, IrregularCallbacksKeepTheAverageRate) {
    FixedStepClock clock;
    std::uint32_t noise = 99;
    double now = 5000.0;
    clock.stepsDue(now);
    std::uint64_t steps = 0;
    // The longest gap, 46 ms, is 2.76 steps, so up to three can fall due at once. A limit that
    // dropped some of them would pull the total below the expected average.
    for (int i = 0; i < 3000; ++i) {
        noise = noise * 1664525u + 1013904223u;
        now += 1.0 + static_cast<double>(noise >> 24) * (45.0 / 255.0);  // 1 to 46 ms apart
        const std::int32_t due = clock.stepsDue(now);
        EXPECT_LE(due, FixedStepClock::kDefaultMaxSteps);
        steps += static_cast<std::uint64_t>(due);
    }
    // The extra 0.5 centres the tolerance on a count that starts half a step ahead.
    const double expected = (now - 5000.0) * 60.0 / 1000.0 + 0.5;
    EXPECT_NEAR(static_cast<double>(steps), expected, 1.0);
}

TEST(FixedStepClock, AStallRunsAFewStepsAndForgetsTheRest) {
    for (const double stall : {100.0, 2000.0, 60000.0}) {
        SCOPED_TRACE(stall);
        FixedStepClock clock(3);
        const RunResult before = runFor(clock, {60.0, 0.0}, 1.0);
        // The run before ended at 1000 ms, so this is exactly one stall after its last callback.
        const double resumeAt = 1000.0 + stall;
        const std::int32_t afterStall = clock.stepsDue(resumeAt);
        // Even the shortest stall, 100 ms, is worth 6 steps, so the limit of 3 given to the
        // constructor decides in all three cases.
        EXPECT_EQ(afterStall, 3);
        // Afterwards one step per 60 Hz callback again, with no catching up.
        const RunResult after = runFor(clock, {60.0, 1.0}, 2.0, resumeAt + 1000.0 / 60.0);
        for (const std::int32_t steps : after.perCallback) EXPECT_EQ(steps, 1);
        // The total holds the steps handed out; those dropped in the stall are not in it.
        EXPECT_EQ(clock.totalSteps(), before.steps + 3 + after.steps);
    }
}

TEST(FixedStepClock, AHiddenPageResumesWithoutRacing) {
    FixedStepClock clock;
    runFor(clock, {60.0, 0.0}, 1.0);
    clock.resume();  // hidden: no callbacks for five minutes
    const double back = 1000.0 + 5 * 60 * 1000.0;
    // After resume() the next callback only starts the count again, so it gives 0 where a plain
    // stall would give steps up to the limit.
    EXPECT_EQ(clock.stepsDue(back), 0);
    const RunResult after = runFor(clock, {60.0, 0.0}, 1.0, back + 1000.0 / 60.0);
    for (const std::int32_t steps : after.perCallback) EXPECT_EQ(steps, 1);
}

TEST(FixedStepClock, AClockThatGoesBackwardsRunsNothing) {
    FixedStepClock clock;
    clock.stepsDue(1000.0);
    EXPECT_EQ(clock.stepsDue(1020.0), 1);
    // Going back must not move the reference time. If 900 became the new start, the return to 1020
    // would owe 120 ms, or 7.2 steps, instead of none.
    EXPECT_EQ(clock.stepsDue(900.0), 0);
    EXPECT_EQ(clock.stepsDue(1020.0), 0);  // the step of 1020 ms was already run
    EXPECT_EQ(clock.stepsDue(1040.0), 1);
}

}  // namespace
