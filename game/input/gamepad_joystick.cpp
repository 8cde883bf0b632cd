/*
 * Converts a gamepad snapshot into a joystick position: the stick sets both axes first, the d-pad
 * may then overwrite them, and the first eight buttons fill the bit mask.
 */
#include "gamepad_joystick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Standard layout: 0-3 face buttons, 4-7 shoulders and triggers, 12-15 d-pad up, down, left,
// right.
constexpr std::size_t kDpadUp = 12;
constexpr std::size_t kDpadDown = 13;
constexpr std::size_t kDpadLeft = 14;
constexpr std::size_t kDpadRight = 15;
constexpr std::size_t kMappedButtons = 8;

// A missing, NaN or infinite value counts as centred. -1 gives 0, 0 gives 32768 (32767.5 rounded
// away from zero) and 1 gives 65535.
std::uint32_t axisPosition(std::span<const double> axes, std::size_t index) {
    const double value = index < axes.size() && std::isfinite(axes[index]) ? axes[index] : 0.0;
    const double clamped = std::clamp(value, -1.0, 1.0);
    return static_cast<std::uint32_t>(std::lround((clamped + 1.0) * 32767.5));
}

bool pressed(std::span<const bool> buttons, std::size_t index) {
    return index < buttons.size() && buttons[index];
}

}  // namespace

JoystickPosition joystickFromGamepad(const GamepadSnapshot& pad) {
    JoystickPosition position{axisPosition(pad.axes, 0), axisPosition(pad.axes, 1), 0};
    // The later test wins: left and right held together give xMax, up and down together yMax.
    if (pressed(pad.buttons, kDpadLeft)) position.x = kGamepadRanges.xMin;
    if (pressed(pad.buttons, kDpadRight)) position.x = kGamepadRanges.xMax;
    if (pressed(pad.buttons, kDpadUp)) position.y = kGamepadRanges.yMin;
    if (pressed(pad.buttons, kDpadDown)) position.y = kGamepadRanges.yMax;
    for (std::size_t i = 0; i < kMappedButtons; ++i) {
        if (pressed(pad.buttons, i)) position.buttons |= 1u << i;
    }
    return position;
}
