// The joystick side of the input device: the thirds rule of the stick, the buttons, and what
// a missing or failing joystick leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_input_platform.h"
#include "input_device.h"

namespace {

struct Flags {
    std::uint8_t left, right, up, down;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "{left " << int{f.left} << ", right " << int{f.right} << ", up " << int{f.up}
               << ", down " << int{f.down} << "}";
}

class InputDeviceJoystick : public testing::Test {
protected:
    FakeInputPlatform platform;
    InputDevice device{platform};

    Flags stick() const { return {device.left, device.right, device.up, device.down}; }

    bool allFlagsClear() const {
        if (stick() != Flags{0, 0, 0, 0}) return false;
        for (std::uint8_t b : device.buttons) {
            if (b != 0) return false;
        }
        return true;
    }

    // Polls with every flag set beforehand, so that a flag left over is seen.
    void pollWithEverythingSetBefore() {
        platform.connectJoystick(0, 0, 0xFF);
        device.poll(0);
        ASSERT_EQ(stick(), (Flags{1, 0, 1, 0}));
    }
};

TEST_F(InputDeviceJoystick, StartsWithEveryFlagClear) { EXPECT_TRUE(allFlagsClear()); }

// One axis position against one range; the same range is used for both axes so that X and Y
// are checked to follow the same rule.
struct ThirdsCase {
    const char* name;
    std::uint32_t min, max, pos;
    std::uint8_t low, high;  // expected left/up and right/down
};

class StickThirds : public InputDeviceJoystick, public testing::WithParamInterface<ThirdsCase> {};

TEST_P(StickThirds, OuterThirdsArePushedAndTheBoundariesAreRest) {
    const ThirdsCase& c = GetParam();
    const std::uint32_t middle = c.min + (c.max - c.min) / 2;

    platform.ranges = JoystickRanges{c.min, c.max, c.min, c.max};
    platform.position = JoystickPosition{c.pos, middle, 0};
    device.poll(0);
    EXPECT_EQ(stick(), (Flags{c.low, c.high, 0, 0})) << "X axis";

    platform.position = JoystickPosition{middle, c.pos, 0};
    device.poll(0);
    EXPECT_EQ(stick(), (Flags{0, 0, c.low, c.high})) << "Y axis";
}

constexpr std::uint32_t kTop = 0xFFFFFFFF;

// 0..65535: thresholds 21845 and 43690.
// 100..201: thresholds 401/3 = 133 and 502/3 = 167, both truncated.
// 0..2^32-1: thresholds 0x55555555 and 0xAAAAAAAA; in wrapping 32-bit arithmetic the upper
//   one would be 0x55555554, making the centre read as pushed right.
// 0xFFFF0000..2^32-1: thresholds 0xFFFF5555 and 0xFFFFAAAA; both sums exceed 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Ranges, StickThirds,
    testing::Values(ThirdsCase{"usual_zero", 0, 65535, 0, 1, 0},
                    ThirdsCase{"usual_below_low", 0, 65535, 21844, 1, 0},
                    ThirdsCase{"usual_at_low", 0, 65535, 21845, 0, 0},
                    ThirdsCase{"usual_centre", 0, 65535, 32767, 0, 0},
                    ThirdsCase{"usual_at_high", 0, 65535, 43690, 0, 0},
                    ThirdsCase{"usual_above_high", 0, 65535, 43691, 0, 1},
                    ThirdsCase{"usual_end", 0, 65535, 65535, 0, 1},
                    ThirdsCase{"offset_below_min", 100, 201, 0, 1, 0},
                    ThirdsCase{"offset_below_low", 100, 201, 132, 1, 0},
                    ThirdsCase{"offset_at_low", 100, 201, 133, 0, 0},
                    ThirdsCase{"offset_at_high", 100, 201, 167, 0, 0},
                    ThirdsCase{"offset_above_high", 100, 201, 168, 0, 1},
                    ThirdsCase{"full_below_low", 0, kTop, 0x55555554, 1, 0},
                    ThirdsCase{"full_at_low", 0, kTop, 0x55555555, 0, 0},
                    ThirdsCase{"full_centre", 0, kTop, 0x7FFFFFFF, 0, 0},
                    ThirdsCase{"full_at_high", 0, kTop, 0xAAAAAAAA, 0, 0},
                    ThirdsCase{"full_above_high", 0, kTop, 0xAAAAAAAB, 0, 1},
                    ThirdsCase{"high_below_low", 0xFFFF0000, kTop, 0xFFFF5554, 1, 0},
                    ThirdsCase{"high_centre", 0xFFFF0000, kTop, 0xFFFF7FFF, 0, 0},
                    ThirdsCase{"high_above_high", 0xFFFF0000, kTop, 0xFFFFAAAB, 0, 1}),
    [](const testing::TestParamInfo<ThirdsCase>& param) { return std::string(param.param.name); });

TEST_F(InputDeviceJoystick, ButtonFlagsFollowTheLowEightBitsOfTheButtonMask) {
    const std::uint32_t masks[] = {0x00, 0x01, 0x80, 0xA5, 0xFF, 0xFFFFFF00, 0x100};
    for (std::uint32_t mask : masks) {
        platform.connectJoystick(32767, 32767, mask);
        device.poll(0);
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t expected = (mask >> i) & 1u;
            EXPECT_EQ(device.buttons[i], expected) << "mask " << mask << ", button " << i;
            EXPECT_EQ(device.isPressed(4 + i, 0), expected) << "mask " << mask << ", button " << i;
        }
        EXPECT_EQ(stick(), (Flags{0, 0, 0, 0}));
    }
}

TEST_F(InputDeviceJoystick, FlagsHoldBetweenPollsAndAreReplacedByTheNext) {
    platform.connectJoystick(65535, 0, 0x01);
    device.poll(0);
    platform.position = JoystickPosition{32767, 32767, 0};  // moved, but not yet polled
    EXPECT_EQ(device.isPressed(1, 0), 1);
    EXPECT_EQ(device.isPressed(2, 0), 1);
    EXPECT_EQ(device.isPressed(4, 0), 1);

    device.poll(0);
    EXPECT_TRUE(allFlagsClear());
}

TEST_F(InputDeviceJoystick, FailedCapabilitiesLeaveEveryFlagClear) {
    pollWithEverythingSetBefore();
    platform.ranges.reset();
    platform.positionQueries.clear();
    device.poll(0);
    EXPECT_TRUE(allFlagsClear());
    EXPECT_TRUE(platform.positionQueries.empty());
}

TEST_F(InputDeviceJoystick, FailedPositionLeavesEveryFlagClear) {
    pollWithEverythingSetBefore();
    platform.position.reset();
    device.poll(0);
    EXPECT_TRUE(allFlagsClear());
}

TEST_F(InputDeviceJoystick, KeyboardKeepsWorkingWithoutAJoystick) {
    device.poll(0);  // no joystick answers at all
    EXPECT_TRUE(allFlagsClear());

    platform.heldKeys = {0x25, 0x20};
    EXPECT_EQ(device.isPressed(0, 0), 1);
    EXPECT_EQ(device.isPressed(4, 0), 1);
    EXPECT_EQ(device.isPressed(1, 0), 0);
    for (std::int32_t button = 8; button < 12; ++button) {
        EXPECT_EQ(device.isPressed(button, 0), 0);
    }
}

TEST_F(InputDeviceJoystick, CapabilitiesAreAskedAtEveryPollForTheGivenJoystick) {
    platform.connectJoystick(32767, 32767, 0);
    device.poll(0);
    device.poll(0);
    device.poll(1);
    device.poll(-1);  // no platform identifier is negative: passed on as a large unsigned one
    const std::vector<std::uint32_t> expected = {0, 0, 1, 0xFFFFFFFF};
    EXPECT_EQ(platform.rangeQueries, expected);
    EXPECT_EQ(platform.positionQueries, expected);
}

}  // namespace
