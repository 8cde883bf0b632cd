#include "input_device.h"

#include <cstddef>

namespace {

constexpr int kInitialQueries = 50;

// The stick counts as pushed in the outer thirds of an axis. The thresholds are
// (2 * min + max) / 3 and (min + 2 * max) / 3, truncated; the sums are formed in 64 bits
// because with 32-bit ranges they would wrap and put the centre of the axis outside the
// middle third. Each threshold lies between min and max, so it fits back into 32 bits.
std::uint32_t lowThird(std::uint32_t min, std::uint32_t max) {
    return static_cast<std::uint32_t>((2 * std::uint64_t{min} + max) / 3);
}

std::uint32_t highThird(std::uint32_t min, std::uint32_t max) {
    return static_cast<std::uint32_t>((min + 2 * std::uint64_t{max}) / 3);
}

std::uint8_t flag(bool set) { return set ? 1 : 0; }

}  // namespace

std::int32_t InputDevice::initialize(WindowHandle /*window*/) {
    for (int i = 0; i < kInitialQueries; ++i) {
        isPressed(static_cast<std::int32_t>(InputButton::Left), 0);
    }
    return 0;
}

void InputDevice::poll(std::int32_t joystick) {
    clearFlags();

    // The platform's joystick identifiers are unsigned; a negative number becomes one that
    // no joystick has, and the platform refuses it.
    const auto id = static_cast<std::uint32_t>(joystick);
    const auto ranges = platform_.joystickRanges(id);
    if (!ranges) return;
    const auto position = platform_.joystickPosition(id);
    if (!position) return;

    left = flag(position->x < lowThird(ranges->xMin, ranges->xMax));
    right = flag(position->x > highThird(ranges->xMin, ranges->xMax));
    up = flag(position->y < lowThird(ranges->yMin, ranges->yMax));
    down = flag(position->y > highThird(ranges->yMin, ranges->yMax));
    for (int i = 0; i < 8; ++i) {
        buttons[i] = flag(((position->buttons >> i) & 1u) != 0);
    }
}

std::int32_t InputDevice::isPressed(std::int32_t button, std::int32_t keySet) {
    if (keyboardPressed(button, keySet)) return 1;
    return joystickFlag(button) != 0 ? 1 : 0;
}

bool InputDevice::keyboardPressed(std::int32_t button, std::int32_t keySet) {
    if (button < 0 || button >= kKeyedButtonCount) return false;
    if (keySet < 0 || keySet >= kKeySetCount) return false;
    const KeyPair& keys =
        kKeyTable[static_cast<std::size_t>(keySet)][static_cast<std::size_t>(button)];
    // Key 2 is asked only when key 1 says no: asking also clears the platform's record of a
    // tap, so the order of questions is part of the behaviour.
    return platform_.keyPressed(keys.key1) || platform_.keyPressed(keys.key2);
}

std::uint8_t InputDevice::joystickFlag(std::int32_t button) const {
    switch (button) {
        case 0: return left;
        case 1: return right;
        case 2: return up;
        case 3: return down;
        default: break;
    }
    if (button >= 4 && button < kInputButtonCount) return buttons[button - 4];
    return 0;
}

void InputDevice::clearFlags() {
    left = right = up = down = 0;
    for (auto& b : buttons) b = 0;
}
