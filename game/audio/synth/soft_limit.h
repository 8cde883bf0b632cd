// The last step of the mix: 32-bit sums of the voices to 16-bit samples without clipping.
// Up to three quarters of full scale a sample passes unchanged (the game's own music stays
// below that, so it is rendered exactly as loud as before); above it the curve bends over
// smoothly, with the same slope where it starts, and approaches full scale without ever
// reaching it, so a dense song of loud notes is squeezed rather than cut off flat. Integer
// arithmetic only: every platform renders the same bytes.
#pragma once

#include <cstdint>

namespace synth {

inline constexpr std::int32_t kSoftLimitKnee = 24576;  // 3/4 of full scale
inline constexpr std::int32_t kFullScale = 32767;

constexpr std::int16_t softLimit(std::int32_t sum) {
    const std::int64_t magnitude = sum < 0 ? -std::int64_t{sum} : std::int64_t{sum};
    if (magnitude <= kSoftLimitKnee) return static_cast<std::int16_t>(sum);
    // Past the knee by `over`, the output rises by range * over / (over + range): slope 1 at
    // the knee, and always less than `range`, so the result stays below full scale.
    constexpr std::int64_t range = kFullScale - kSoftLimitKnee;
    const std::int64_t over = magnitude - kSoftLimitKnee;
    const auto limited = static_cast<std::int32_t>(kSoftLimitKnee + range * over / (over + range));
    return static_cast<std::int16_t>(sum < 0 ? -limited : limited);
}

}  // namespace synth
