// The portable halves of browser input: the key latch's "down or pressed since last asked",
// the physical key names behind the key table, and a gamepad seen through the input
// device's thirds rule.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "dom_key_codes.h"
#include "fake_input_platform.h"
#include "gamepad_joystick.h"
#include "input_button.h"
#include "input_device.h"
#include "key_latch.h"

namespace {

TEST(KeyLatch, AnswersHeldKeysAndTapsBetweenQuestionsOnce) {
    KeyLatch keys;
    EXPECT_FALSE(keys.ask(virtual_keys::kZ));

    keys.press(virtual_keys::kZ);
    EXPECT_TRUE(keys.ask(virtual_keys::kZ));
    EXPECT_TRUE(keys.ask(virtual_keys::kZ));  // still held
    keys.release(virtual_keys::kZ);
    EXPECT_FALSE(keys.ask(virtual_keys::kZ));

    // Pressed and released between two questions: seen by the next question only.
    keys.press(virtual_keys::kSpace);
    keys.release(virtual_keys::kSpace);
    EXPECT_TRUE(keys.ask(virtual_keys::kSpace));
    EXPECT_FALSE(keys.ask(virtual_keys::kSpace));

    // A tap is kept per key: asking another key does not use it up.
    keys.press(virtual_keys::kLeft);
    keys.release(virtual_keys::kLeft);
    EXPECT_FALSE(keys.ask(virtual_keys::kRight));
    EXPECT_TRUE(keys.ask(virtual_keys::kLeft));

    // Losing focus forgets held keys but not a tap not yet asked about.
    keys.press(virtual_keys::kRight);
    keys.ask(virtual_keys::kRight);
    keys.press(virtual_keys::kUp);
    keys.releaseAll();
    EXPECT_FALSE(keys.ask(virtual_keys::kRight));
    EXPECT_TRUE(keys.ask(virtual_keys::kUp));
    EXPECT_FALSE(keys.ask(virtual_keys::kUp));

    // Codes beyond the table are never down.
    keys.press(300);
    EXPECT_FALSE(keys.ask(300));
}

TEST(DomKeyCodes, EveryKeyOfTheTableHasItsPhysicalKey) {
    const struct {
        const char* code;
        std::uint32_t key;
    } cases[] = {
        {"ArrowLeft", virtual_keys::kLeft},
        {"ArrowRight", virtual_keys::kRight},
        {"ArrowUp", virtual_keys::kUp},
        {"ArrowDown", virtual_keys::kDown},
        {"Numpad4", virtual_keys::kNumpad4},
        {"Numpad6", virtual_keys::kNumpad6},
        {"Numpad8", virtual_keys::kNumpad8},
        {"Numpad2", virtual_keys::kNumpad2},
        {"KeyZ", virtual_keys::kZ},
        {"Space", virtual_keys::kSpace},
        {"KeyX", virtual_keys::kX},
        {"Enter", virtual_keys::kReturn},
        {"NumpadEnter", virtual_keys::kReturn},
        {"KeyA", virtual_keys::kA},
        {"KeyQ", 0u},
        {"", 0u},
        {"keyz", 0u},
        {"Digit4", 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(virtualKeyForDomCode(c.code), c.key) << c.code;

    // Every key the table names can be reached from a browser.
    for (const KeySet& set : kKeyTable) {
        for (const KeyPair& pair : set) {
            bool found1 = false;
            bool found2 = false;
            for (const auto& c : cases) {
                found1 = found1 || (c.key == pair.key1);
                found2 = found2 || (c.key == pair.key2);
            }
            EXPECT_TRUE(found1 && found2) << pair.key1 << " " << pair.key2;
        }
    }
}

// A gamepad through the input device exactly as the Windows joystick goes.
struct PadCase {
    const char* name;
    std::array<double, 2> axes;
    std::vector<int> pressed;  // standard-layout button indices
    std::uint8_t left, right, up, down;
    std::uint8_t jump;  // logical button 4 (the first face button)
    std::uint8_t button8;
};

TEST(GamepadJoystick, StickDpadAndButtonsFollowTheThirdsRule) {
    const PadCase cases[] = {
        {"centred", {0.0, 0.0}, {}, 0, 0, 0, 0, 0, 0},
        {"small tilt stays centred", {0.3, -0.3}, {}, 0, 0, 0, 0, 0, 0},
        {"past a third left", {-0.4, 0.0}, {}, 1, 0, 0, 0, 0, 0},
        {"past a third right and down", {0.4, 0.5}, {}, 0, 1, 0, 1, 0, 0},
        {"full up", {0.0, -1.0}, {}, 0, 0, 1, 0, 0, 0},
        {"beyond the range is clamped", {-7.0, 3.0}, {}, 1, 0, 0, 1, 0, 0},
        {"not a number counts as centred",
         {std::numeric_limits<double>::quiet_NaN(), 0.0},
         {},
         0,
         0,
         0,
         0,
         0,
         0},
        {"d-pad left overrides the stick", {0.9, 0.0}, {14}, 1, 0, 0, 0, 0, 0},
        {"d-pad right and up", {0.0, 0.0}, {15, 12}, 0, 1, 1, 0, 0, 0},
        {"d-pad down", {0.0, 0.0}, {13}, 0, 0, 0, 1, 0, 0},
        {"face button A jumps", {0.0, 0.0}, {0}, 0, 0, 0, 0, 1, 0},
        {"eighth button", {0.0, 0.0}, {7}, 0, 0, 0, 0, 0, 1},
        {"buttons past the eighth do nothing", {0.0, 0.0}, {8, 9, 10, 11, 16}, 0, 0, 0, 0, 0, 0},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<bool, 17> buttons{};
        for (const int i : c.pressed) buttons[static_cast<std::size_t>(i)] = true;
        FakeInputPlatform platform;
        platform.ranges = kGamepadRanges;
        platform.position = joystickFromGamepad({c.axes, buttons});
        InputDevice device(platform);
        device.poll(0);
        EXPECT_EQ(device.isPressed(0, 0), c.left);
        EXPECT_EQ(device.isPressed(1, 0), c.right);
        EXPECT_EQ(device.isPressed(2, 0), c.up);
        EXPECT_EQ(device.isPressed(3, 0), c.down);
        EXPECT_EQ(device.isPressed(4, 0), c.jump);
        EXPECT_EQ(device.isPressed(11, 0), c.button8);
    }
}

TEST(GamepadJoystick, APadWithFewAxesAndButtonsIsCentredAndReleased) {
    const JoystickPosition position = joystickFromGamepad({});
    EXPECT_EQ(position.x, 32768u);
    EXPECT_EQ(position.y, 32768u);
    EXPECT_EQ(position.buttons, 0u);
    const std::array<double, 1> oneAxis{-1.0};
    const JoystickPosition left = joystickFromGamepad({oneAxis, {}});
    EXPECT_EQ(left.x, 0u);
    EXPECT_EQ(left.y, 32768u);
}

}  // namespace
