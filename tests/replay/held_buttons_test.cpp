// The held-buttons input answers a held button only for the rules' key set and only for
// buttons 0 to 31; everything else reads as not held.
#include <gtest/gtest.h>

#include "held_buttons.h"

namespace {

struct HeldCase {
    std::uint32_t held;
    std::int32_t button;
    std::int32_t keySet;
    std::int32_t expected;
};

TEST(HeldButtons, AnswersHeldButtonsOfTheRulesKeySetOnly) {
    const std::int32_t rules = buttons::kKeySet;
    const HeldCase cases[] = {
        {0x00000000u, buttons::kLeft, rules, 0},      // nothing held
        {0x00000001u, buttons::kLeft, rules, 1},      // left held
        {0x00000001u, buttons::kRight, rules, 0},     // another button held
        {0x00000012u, buttons::kRight, rules, 1},     // right with jump
        {0x00000012u, buttons::kJump, rules, 1},      // jump with right
        {0x80000000u, 31, rules, 1},                  // the highest bit
        {0xFFFFFFFFu, 32, rules, 0},                  // past the mask
        {0xFFFFFFFFu, -1, rules, 0},                  // before it
        {0x00000001u, buttons::kLeft, rules + 1, 0},  // another key set
        {0x00000001u, buttons::kLeft, -1, 0},         // no key set
    };
    for (const HeldCase& c : cases) {
        HeldButtons input;
        input.setHeld(c.held);
        InputService& service = input;
        service.poll(0);  // polling changes nothing
        EXPECT_EQ(service.isPressed(c.button, c.keySet), c.expected)
            << "held " << std::hex << c.held << std::dec << " button " << c.button << " key set "
            << c.keySet;
        EXPECT_EQ(heldButton(c.held, c.button, c.keySet), c.expected);
    }
}

TEST(HeldButtons, AnswersWhatWasLastHeld) {
    HeldButtons input;
    input.setHeld(1u << buttons::kJump);
    input.setHeld(1u << buttons::kLeft);
    EXPECT_EQ(input.isPressed(buttons::kJump, buttons::kKeySet), 0);
    EXPECT_EQ(input.isPressed(buttons::kLeft, buttons::kKeySet), 1);
    EXPECT_EQ(input.held(), 1u << buttons::kLeft);
}

}  // namespace
