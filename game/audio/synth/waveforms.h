// Oscillator shapes as functions of a 32-bit phase (one turn = 2^32), in integers, giving
// samples of about +-32768 (pulses reach further on their short side so that they carry no
// constant offset, which would thump when a note ends).
#pragma once

#include <cstdint>

namespace synth {

// A sine approximated by a parabola with one correction step (error under 0.1%), exact at
// 0, 90, 180 and 270 degrees.
inline std::int32_t sineLike(std::uint32_t phase) {
    const std::int32_t x = static_cast<std::int32_t>(phase) >> 16;  // -1..1 of half a turn
    const std::int32_t ax = x < 0 ? -x : x;
    const std::int32_t y = 4 * x * (32768 - ax) >> 15;
    const std::int32_t ay = y < 0 ? -y : y;
    const std::int32_t ySquared = y * ay >> 15;
    return y + ((ySquared - y) * 7373 >> 15);  // 7373 / 32768 = 0.225
}

inline std::int32_t triangle(std::uint32_t phase) {
    const auto p = static_cast<std::int32_t>(phase >> 15);  // 0..131071
    return p < 65536 ? p - 32768 : 98303 - p;
}

inline std::int32_t saw(std::uint32_t phase) {
    return static_cast<std::int32_t>(phase >> 16) - 32768;
}

// A pulse that is high for the first `highPart` of the turn (2^32 = all of it), with a
// peak-to-peak swing of 65534 and no constant offset.
inline std::int32_t pulse(std::uint32_t phase, std::uint32_t highPart, std::int32_t high,
                          std::int32_t low) {
    return phase < highPart ? high : low;
}

// The next value of a xorshift noise generator and its sample.
inline std::int32_t noise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::int32_t>(state) >> 16;
}

}  // namespace synth
