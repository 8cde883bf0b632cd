// The seam between the input device and the platform: live key answers and joystick 1.
// Each platform folder realises it (win32/: GetAsyncKeyState and the joystick calls; web/:
// the page's key events, touch areas and first gamepad); the tests use a scripted fake.
#pragma once

#include <cstdint>
#include <optional>

// The axis ranges a joystick reports about itself (the stick's positions run between them).
struct JoystickRanges {
    std::uint32_t xMin;
    std::uint32_t xMax;
    std::uint32_t yMin;
    std::uint32_t yMax;
};

// Where the stick is now and which buttons are down (bit i: button i + 1).
struct JoystickPosition {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t buttons;
};

class InputPlatform {
public:
    virtual ~InputPlatform() = default;

    // True when the key is down now or has been pressed since the previous question about
    // that key, so that a tap between two questions is still seen once.
    virtual bool keyPressed(std::uint32_t virtualKey) = 0;

    // Empty when there is no such joystick or it does not answer.
    virtual std::optional<JoystickRanges> joystickRanges(std::uint32_t joystick) = 0;
    virtual std::optional<JoystickPosition> joystickPosition(std::uint32_t joystick) = 0;
};
