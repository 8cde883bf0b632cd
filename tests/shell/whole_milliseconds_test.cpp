/*
 * Checks the conversion of a double to whole 32-bit milliseconds, which drops the fraction toward
 * zero and gives the lowest 32-bit value for NaN, infinities and results out of range.
 */
#include "whole_milliseconds.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(WholeMilliseconds, TruncatesTowardZeroAndMapsTheUnrepresentableToLowest) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        std::int32_t out;
    };
    // The range applies after truncation, so 2147483647.9 still fits. The lowest value is also the
    // proper result for -2147483648.9, so it does not prove a failure. 2^32 + 5 must not wrap to
    // 5.
    const Case cases[] = {
        {11.67, 11},
        {-0.67, 0},
        {0.999, 0},
        {-0.999, 0},
        {-23.33, -23},
        {2147483647.9, 2147483647},
        {-2147483648.9, kLowest},
        {2147483648.0, kLowest},   // 2^31 does not fit
        {-2147483649.0, kLowest},  // below the range
        {4294967296.0 + 5.0, kLowest},
        {kInfinity, kLowest},
        {-kInfinity, kLowest},
        {std::numeric_limits<double>::quiet_NaN(), kLowest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeMillisecondsTowardZero(c.in), c.out) << c.in;
    }
}

}  // namespace
