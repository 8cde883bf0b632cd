// A browser gamepad (the Gamepad API's standard layout) seen as the joystick the input device
// reads: the first stick's axes, -1 to 1, become positions in 0 to 65535 so that the thirds
// rule applies to them unchanged; the d-pad pushes an axis to its end; the four face buttons
// and the four shoulder buttons are buttons 1 to 8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "input_platform.h"

inline constexpr JoystickRanges kGamepadRanges{0, 65535, 0, 65535};

struct GamepadSnapshot {
    std::span<const double> axes;   // axes[0] left-right, axes[1] up-down (down positive)
    std::span<const bool> buttons;  // pressed state of each button, standard layout order
};

JoystickPosition joystickFromGamepad(const GamepadSnapshot& pad);
