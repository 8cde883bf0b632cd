// The input device's seam on Windows: GetAsyncKeyState for keys, and the multimedia joystick
// calls joyGetDevCapsA and joyGetPosEx for the stick and its buttons.
#pragma once

#include "input_platform.h"

class Win32InputPlatform final : public InputPlatform {
public:
    bool keyPressed(std::uint32_t virtualKey) override;
    std::optional<JoystickRanges> joystickRanges(std::uint32_t joystick) override;
    std::optional<JoystickPosition> joystickPosition(std::uint32_t joystick) override;
};
