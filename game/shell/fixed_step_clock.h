// Runs the rules at exactly 60 steps a second whatever rate the display calls us at. The
// callback's timestamp is turned into a count of steps due since the clock started, so the
// rate never drifts by rounding; the count starts half a step in credit, so a display at
// 60 Hz with a little jitter in its timestamps still gets exactly one step per callback.
// A long gap (a stall, a hidden tab) runs at most a few steps and the rest is forgotten: the
// game waits rather than racing through what it missed.
#pragma once

#include <cstdint>

class FixedStepClock {
public:
    static constexpr double kStepMilliseconds = 1000.0 / 60.0;
    static constexpr std::int32_t kDefaultMaxSteps = 4;

    explicit FixedStepClock(std::int32_t maxStepsPerCallback = kDefaultMaxSteps);

    // Steps to run for a callback at `nowMilliseconds` (a monotonic clock). The first call
    // after construction or resume() starts the count and runs nothing.
    std::int32_t stepsDue(double nowMilliseconds);

    // The page was hidden: the next callback starts counting afresh.
    void resume() { started_ = false; }

    // Steps handed out since construction.
    std::uint64_t totalSteps() const { return totalSteps_; }

private:
    std::int32_t maxSteps_;
    bool started_ = false;
    double origin_ = 0.0;     // when step 0 of the current count was due
    std::uint64_t done_ = 0;  // steps run since origin_
    std::uint64_t totalSteps_ = 0;
};
