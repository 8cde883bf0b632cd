// The constant key table: three identical key sets with the codes of the physical keys.
#include <gtest/gtest.h>

#include "input_button.h"
#include "services.h"

namespace {

// One button and the two codes a key set must hold for it; the button's number doubles as its
// index in the set.
struct ExpectedKeys {
    InputButton button;
    std::uint32_t key1;
    std::uint32_t key2;
};

// Written out as plain codes so that a wrong named constant is caught too.
constexpr ExpectedKeys kExpected[] = {
    {InputButton::Left, 0x64, 0x25},    {InputButton::Right, 0x66, 0x27},
    {InputButton::Up, 0x68, 0x26},      {InputButton::Down, 0x62, 0x28},
    {InputButton::Button1, 0x5A, 0x20}, {InputButton::Button2, 0x58, 0x0D},
    {InputButton::Button3, 0x41, 0x41}, {InputButton::Button4, 0x41, 0x41},
};

TEST(KeyTable, EveryKeySetHoldsTheSameCodesForButtonsZeroToSeven) {
    ASSERT_EQ(kKeyTable.size(), 3u);
    for (std::size_t set = 0; set < kKeyTable.size(); ++set) {
        // The loop below reads up to index 7, so a shorter set has to end the test here instead of
        // being read past its end.
        ASSERT_EQ(kKeyTable[set].size(), 8u);
        for (const ExpectedKeys& e : kExpected) {
            const auto index = static_cast<std::size_t>(e.button);
            // The compared codes alone do not tell which slot is wrong, so a failure also prints
            // the set and the button.
            SCOPED_TRACE(testing::Message() << "key set " << set << ", button " << index);
            EXPECT_EQ(kKeyTable[set][index].key1, e.key1);
            EXPECT_EQ(kKeyTable[set][index].key2, e.key2);
        }
    }
}

// The numbers are pinned because they index the key sets: a button inserted in the middle of the
// enumeration would move the later ones onto other buttons' codes.
TEST(KeyTable, ButtonNumbersAreTheOnesTheGameAsksFor) {
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Left), buttons::kLeft);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Right), buttons::kRight);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Button1), buttons::kJump);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Up), 2);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Down), 3);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Button2), 5);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Button4), 7);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Button5), 8);
    EXPECT_EQ(static_cast<std::int32_t>(InputButton::Button8), 11);
}

}  // namespace
