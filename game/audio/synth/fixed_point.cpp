#include "fixed_point.h"

namespace synth {
namespace {

// ln 2 in Q30.
constexpr std::int64_t kLn2Q30 = 744261118;

}  // namespace

std::int64_t expQ30(std::int64_t xQ30) {
    // Below x = 2 every term stays under 2^32 in Q30, so term * x fits in 63 bits.
    std::int64_t sum = kOneQ30;
    std::int64_t term = kOneQ30;
    for (std::int64_t k = 1; term != 0; ++k) {
        term = (term * xQ30 >> 30) / k;
        sum += term;
    }
    return sum;
}

std::int64_t exp2FractionQ30(std::int64_t numerator, std::int64_t denominator) {
    return expQ30(numerator * kLn2Q30 / denominator);
}

std::int64_t decayCoefficientQ30(std::int64_t samples) {
    if (samples <= 0) {
        return 0;
    }
    // e^(-1/n) = 1 / e^(1/n); the quotient of Q60 by Q30 is Q30.
    return (kOneQ30 << 30) / expQ30(kOneQ30 / samples);
}

std::int64_t framesOf(std::int64_t milliseconds, std::uint32_t sampleRate, std::int64_t minimum) {
    const std::int64_t frames = milliseconds * sampleRate / 1000;
    return frames < minimum ? minimum : frames;
}

}  // namespace synth
