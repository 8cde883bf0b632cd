// The seam between the input device and the platform: live key answers and joystick 1.
// The Windows realisation answers with GetAsyncKeyState, joyGetDevCapsA and joyGetPosEx.
#pragma once

#include <cstdint>
#include <optional>

// The axis ranges a joystick reports about itself.
struct JoystickRanges {
    std::uint32_t wXmin;
    std::uint32_t wXmax;
    std::uint32_t wYmin;
    std::uint32_t wYmax;
};

// Where the stick is now and which buttons are down (bit i: button i + 1).
struct JoystickPosition {
    std::uint32_t dwXpos;
    std::uint32_t dwYpos;
    std::uint32_t dwButtons;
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
