// Integer arithmetic behind the synthesiser's tables. Everything the synthesiser computes is
// done in integers, so a song renders to the same bytes on every compiler and processor
// (no libm, no floating-point rounding that differs between x87 and SSE).
#pragma once

#include <cstdint>

namespace synth {

// 1.0 in the Q30 format used for ratios, envelope levels and coefficients.
constexpr std::int64_t kOneQ30 = std::int64_t{1} << 30;

// e^x for 0 <= x < 2, both in Q30, by its power series summed until the terms vanish.
std::int64_t expQ30(std::int64_t xQ30);

// 2^(numerator / denominator) in Q30, for 0 <= numerator < denominator.
std::int64_t exp2FractionQ30(std::int64_t numerator, std::int64_t denominator);

// The per-sample factor that makes a level fall to 1/e after `samples` samples
// (e^(-1/samples) in Q30); 0 samples gives 0, an immediate fall.
std::int64_t decayCoefficientQ30(std::int64_t samples);

// Frames in `milliseconds` at `sampleRate`, at least `minimum`.
std::int64_t framesOf(std::int64_t milliseconds, std::uint32_t sampleRate,
                      std::int64_t minimum = 1);

}  // namespace synth
