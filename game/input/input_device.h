// The keyboard and the first joystick as twelve logical buttons. The joystick is sampled once
// per frame by poll; the keyboard is asked live at every isPressed.
#pragma once

#include <cstdint>

#include "input_button.h"
#include "input_platform.h"
#include "services.h"
#include "window_handle.h"

class InputDevice final : public InputService {
public:
    explicit InputDevice(InputPlatform& platform) : platform_(platform) {}

    // Asks Left fifty times so that key presses made before start-up are forgotten.
    // The window is not needed here; always returns 0.
    std::int32_t initialize(WindowHandle window);

    // Samples the joystick: every flag is cleared first and stays 0 when the joystick is
    // missing or does not answer.
    void poll(std::int32_t joystick) override;

    // 1 when either key of the button in `keySet` is pressed or its joystick flag is set at the
    // last poll, else 0. Buttons outside 0 to 11 are never pressed; a key set outside 0 to 2
    // has no keys, so only the joystick answers for it.
    std::int32_t isPressed(std::int32_t button, std::int32_t keySet) override;

    // Joystick state of the last poll, each flag 0 or 1.
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t up = 0;
    std::uint8_t down = 0;
    std::uint8_t buttons[8] = {};

private:
    bool keyboardPressed(std::int32_t button, std::int32_t keySet);
    std::uint8_t joystickFlag(std::int32_t button) const;
    void clearFlags();

    InputPlatform& platform_;
};
