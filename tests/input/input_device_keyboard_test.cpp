// The keyboard side of the input device: which keys are asked, in what order, and how the
// keyboard and the joystick flags combine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_input_platform.h"
#include "input_device.h"

namespace {

using Keys = std::vector<std::uint32_t>;

constexpr std::int32_t id(InputButton button) { return static_cast<std::int32_t>(button); }

class InputDeviceKeyboard : public testing::Test {
protected:
    FakeInputPlatform platform;
    InputDevice device{platform};
};

// For every keyed button and key set: which key is held, what is answered and asked.
struct KeyCase {
    InputButton button;
    std::uint32_t key1;
    std::uint32_t key2;
};

constexpr KeyCase kKeyCases[] = {
    {InputButton::Left, 0x64, 0x25},    {InputButton::Right, 0x66, 0x27},
    {InputButton::Up, 0x68, 0x26},      {InputButton::Down, 0x62, 0x28},
    {InputButton::Button1, 0x5A, 0x20}, {InputButton::Button2, 0x58, 0x0D},
    {InputButton::Button3, 0x41, 0x41}, {InputButton::Button4, 0x41, 0x41},
};

TEST_F(InputDeviceKeyboard, AsksKeyOneThenKeyTwoAndStopsAtTheFirstPressedKey) {
    for (std::int32_t keySet = 0; keySet < 3; ++keySet) {
        for (const KeyCase& c : kKeyCases) {
            SCOPED_TRACE(testing::Message() << "key set " << keySet << ", button " << id(c.button));

            platform.heldKeys = {};
            platform.keyQueries.clear();
            EXPECT_EQ(device.isPressed(id(c.button), keySet), 0);
            EXPECT_EQ(platform.keyQueries, (Keys{c.key1, c.key2}));

            platform.heldKeys = {c.key1};
            platform.keyQueries.clear();
            EXPECT_EQ(device.isPressed(id(c.button), keySet), 1);
            EXPECT_EQ(platform.keyQueries, (Keys{c.key1}));

            platform.heldKeys = {c.key2};
            platform.keyQueries.clear();
            EXPECT_EQ(device.isPressed(id(c.button), keySet), 1);
            if (c.key1 == c.key2) {
                EXPECT_EQ(platform.keyQueries, (Keys{c.key1}));
            } else {
                EXPECT_EQ(platform.keyQueries, (Keys{c.key1, c.key2}));
            }
        }
    }
}

TEST_F(InputDeviceKeyboard, KeysOfOtherButtonsDoNotCount) {
    platform.heldKeys = {0x64, 0x25};  // both keys of Left
    EXPECT_EQ(device.isPressed(id(InputButton::Left), 0), 1);
    EXPECT_EQ(device.isPressed(id(InputButton::Right), 0), 0);
    EXPECT_EQ(device.isPressed(id(InputButton::Button1), 0), 0);
}

TEST_F(InputDeviceKeyboard, LeftAndRightHeldTogetherAreBothPressed) {
    platform.heldKeys = {0x25, 0x27};
    EXPECT_EQ(device.isPressed(id(InputButton::Left), 0), 1);
    EXPECT_EQ(device.isPressed(id(InputButton::Right), 0), 1);
}

TEST_F(InputDeviceKeyboard, KeyboardIsAskedBeforeTheJoystickFlag) {
    // The stick is pushed left and button 1 is down, but no key is held: both keys are still
    // asked (clearing the platform's tap record) before the joystick answers.
    platform.connectJoystick(0, 32767, 0x1);
    device.poll(0);

    EXPECT_EQ(device.isPressed(id(InputButton::Left), 0), 1);
    EXPECT_EQ(platform.keyQueries, (Keys{0x64, 0x25}));

    platform.keyQueries.clear();
    EXPECT_EQ(device.isPressed(id(InputButton::Button1), 0), 1);
    EXPECT_EQ(platform.keyQueries, (Keys{0x5A, 0x20}));
}

TEST_F(InputDeviceKeyboard, KeyboardIsAskedLiveNotAtPoll) {
    device.poll(0);
    EXPECT_TRUE(platform.keyQueries.empty());

    // Within one frame the answer follows the key as it changes.
    EXPECT_EQ(device.isPressed(id(InputButton::Button1), 0), 0);
    platform.heldKeys = {0x20};
    EXPECT_EQ(device.isPressed(id(InputButton::Button1), 0), 1);
}

TEST_F(InputDeviceKeyboard, ButtonsFiveToEightFollowTheJoystickOnly) {
    // Every key of the table held: buttons 8 to 11 still ask no key and answer 0...
    platform.heldKeys = {0x0D, 0x20, 0x25, 0x26, 0x27, 0x28, 0x41,
                         0x58, 0x5A, 0x62, 0x64, 0x66, 0x68};
    for (std::int32_t button = 8; button < 12; ++button) {
        EXPECT_EQ(device.isPressed(button, 0), 0) << "button " << button;
    }
    EXPECT_TRUE(platform.keyQueries.empty());

    // ...and 1 exactly when their joystick button was down at the last poll.
    platform.heldKeys = {};
    platform.connectJoystick(32767, 32767, 0b1010'0000);  // joystick buttons 6 and 8
    device.poll(0);
    EXPECT_EQ(device.isPressed(id(InputButton::Button5), 0), 0);
    EXPECT_EQ(device.isPressed(id(InputButton::Button6), 0), 1);
    EXPECT_EQ(device.isPressed(id(InputButton::Button7), 0), 0);
    EXPECT_EQ(device.isPressed(id(InputButton::Button8), 0), 1);
    EXPECT_TRUE(platform.keyQueries.empty());
}

TEST_F(InputDeviceKeyboard, ButtonNumbersOutsideTheTwelveAreNeverPressed) {
    platform.heldKeys = {0x64, 0x25, 0x5A, 0x20};
    platform.connectJoystick(0, 0, 0xFFFFFFFF);  // every flag set
    device.poll(0);

    for (std::int32_t button : {12, 13, -1, -4, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(device.isPressed(button, 0), 0) << "button " << button;
    }
    EXPECT_TRUE(platform.keyQueries.empty());
}

TEST_F(InputDeviceKeyboard, KeySetOutsideTheTableHasNoKeysOnlyTheJoystick) {
    platform.heldKeys = {0x64, 0x25, 0x5A, 0x20};
    platform.connectJoystick(0, 32767, 0);  // stick left, no button
    device.poll(0);

    for (std::int32_t keySet : {3, -1, 1000, INT32_MIN}) {
        SCOPED_TRACE(testing::Message() << "key set " << keySet);
        EXPECT_EQ(device.isPressed(id(InputButton::Left), keySet), 1);     // from the stick
        EXPECT_EQ(device.isPressed(id(InputButton::Button1), keySet), 0);  // keys ignored
    }
    EXPECT_TRUE(platform.keyQueries.empty());
}

TEST_F(InputDeviceKeyboard, InitializeAsksLeftFiftyTimesAndSucceeds) {
    EXPECT_EQ(device.initialize(nullptr), 0);

    Keys expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(0x64);
        expected.push_back(0x25);
    }
    EXPECT_EQ(platform.keyQueries, expected);
    EXPECT_TRUE(platform.rangeQueries.empty());
    EXPECT_TRUE(platform.positionQueries.empty());
}

TEST_F(InputDeviceKeyboard, InitializeWithNumpadFourDownAsksOnlyIt) {
    platform.heldKeys = {0x64};
    int window = 0;
    EXPECT_EQ(device.initialize(&window), 0);
    EXPECT_EQ(platform.keyQueries, Keys(50, 0x64));
}

}  // namespace
