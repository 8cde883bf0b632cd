#include "whole_milliseconds.h"

#include <limits>

std::int32_t wholeMillisecondsTowardZero(double milliseconds) {
    constexpr double kLowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double kBeyondHighest = -kLowest;  // 2^31, the first value that does not fit
    // Written so that NaN fails the test too: every comparison with NaN is false.
    if (!(milliseconds > kLowest - 1.0 && milliseconds < kBeyondHighest)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(milliseconds);
}
