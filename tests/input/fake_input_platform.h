// A scripted InputPlatform: keys are held or not, the joystick answers or fails, and every
// question is recorded in the order it was asked.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "input_platform.h"

class FakeInputPlatform final : public InputPlatform {
public:
    std::set<std::uint32_t> heldKeys;
    std::optional<JoystickRanges> ranges;      // empty: the capabilities question fails
    std::optional<JoystickPosition> position;  // empty: the position question fails

    std::vector<std::uint32_t> keyQueries;
    std::vector<std::uint32_t> rangeQueries;     // joystick identifiers asked for ranges
    std::vector<std::uint32_t> positionQueries;  // joystick identifiers asked for positions

    bool keyPressed(std::uint32_t virtualKey) override {
        keyQueries.push_back(virtualKey);
        return heldKeys.count(virtualKey) != 0;
    }

    std::optional<JoystickRanges> joystickRanges(std::uint32_t joystick) override {
        rangeQueries.push_back(joystick);
        return ranges;
    }

    std::optional<JoystickPosition> joystickPosition(std::uint32_t joystick) override {
        positionQueries.push_back(joystick);
        return position;
    }

    // A joystick with the usual 0..65535 axes, stick and buttons as given.
    void connectJoystick(std::uint32_t x, std::uint32_t y, std::uint32_t buttonBits) {
        ranges = JoystickRanges{0, 65535, 0, 65535};
        position = JoystickPosition{x, y, buttonBits};
    }
};
