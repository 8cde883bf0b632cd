#include "fixed_step_clock.h"

#include <algorithm>
#include <cmath>

FixedStepClock::FixedStepClock(std::int32_t maxStepsPerCallback)
    : maxSteps_(std::max<std::int32_t>(1, maxStepsPerCallback)) {}

std::int32_t FixedStepClock::stepsDue(double nowMilliseconds) {
    if (!started_) {
        started_ = true;
        // Half a step in credit puts each step's due time mid-way between 60 Hz callbacks.
        origin_ = nowMilliseconds - kStepMilliseconds / 2.0;
        done_ = 0;
        return 0;
    }
    const double elapsed = nowMilliseconds - origin_;
    if (elapsed <= 0.0) return 0;  // a clock that went backwards runs nothing
    const auto due = static_cast<std::uint64_t>(std::floor(elapsed / kStepMilliseconds));
    if (due <= done_) return 0;
    std::uint64_t steps = due - done_;
    if (steps > static_cast<std::uint64_t>(maxSteps_)) {
        // Forget the backlog: count on from now as if the clock had just started.
        steps = static_cast<std::uint64_t>(maxSteps_);
        origin_ = nowMilliseconds - kStepMilliseconds / 2.0;
        done_ = 0;
    } else {
        done_ = due;
    }
    totalSteps_ += steps;
    return static_cast<std::int32_t>(steps);
}
