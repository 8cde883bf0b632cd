// Button runs such as a person plays: a direction or none, with or without the jump button,
// held for a few frames to about a second. Deterministic for a seed.
#pragma once

#include <cstdint>
#include <random>

struct ButtonHold {
    std::uint32_t heldMask = 0;  // bit n: logical button n
    std::uint32_t frames = 0;
};

class HumanLikeInput {
public:
    explicit HumanLikeInput(std::uint32_t seed) : random_(seed) {}

    ButtonHold next() {
        // none, left, right, jump, left and jump, right and jump
        static constexpr std::uint32_t kChoices[] = {0, 1u, 2u, 16u, 17u, 18u};
        std::uniform_int_distribution<int> choice(0, 5);
        std::uniform_int_distribution<std::uint32_t> frames(4, 60);
        return {kChoices[choice(random_)], frames(random_)};
    }

private:
    std::mt19937 random_;
};
