#include "random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsTheClassicLinearCongruentialSequence) {
    // The well-known first outputs of the generator seeded with 1 (also its start state).
    const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    Random seeded;
    seeded.seed(1);
    Random unseeded;
    for (std::int32_t value : expected) {
        EXPECT_EQ(seeded.next(), value);
        EXPECT_EQ(unseeded.next(), value);
    }
}

TEST(Random, ChoiceIsTheRemainderOfTheNextValue) {
    Random a;
    Random b;
    a.seed(2026);
    b.seed(2026);
    for (std::int32_t n : {1, 4, 5, 20, 480, 640}) EXPECT_EQ(a.r(n), b.next() % n);
    // Values span the full 15 bits over many draws.
    Random c;
    c.seed(0);
    std::int32_t lowest = 32767;
    std::int32_t highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t v = c.next();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

}  // namespace
