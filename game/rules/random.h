// The game's pseudo-random generator: the classic linear congruential one, so that a seed
// and the buttons of every frame fix a whole game on any platform.
#pragma once

#include <cstdint>

class Random {
public:
    void seed(std::uint32_t value) { state_ = value; }
    // The whole state: seeding with it continues the same sequence (what a replay records).
    std::uint32_t state() const { return state_; }

    // 0 to 32767: bits 16 to 30 of the next state.
    std::int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7FFFu);
    }

    // r(N): a choice from 0 to N - 1.
    std::int32_t r(std::int32_t n) { return next() % n; }

private:
    std::uint32_t state_ = 1;
};
