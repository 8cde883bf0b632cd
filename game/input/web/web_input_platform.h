// The input seam in a browser: keyboard events (by physical key) and the page's touch areas
// feed one key latch, answered as "down or pressed since last asked"; the Gamepad API's first
// pad is the joystick.
#pragma once

#include "input_platform.h"
#include "key_latch.h"

class WebInputPlatform final : public InputPlatform {
public:
    // Listens to the window's key events from now on. With `listen` false (a scripted run)
    // no key reaches the game.
    explicit WebInputPlatform(bool listen);

    bool keyPressed(std::uint32_t virtualKey) override { return keys_.ask(virtualKey); }
    std::optional<JoystickRanges> joystickRanges(std::uint32_t joystick) override;
    std::optional<JoystickPosition> joystickPosition(std::uint32_t joystick) override;

    // A touch area of the page pressed or released.
    void touch(std::uint32_t virtualKey, bool down);

    KeyLatch& keys() { return keys_; }

private:
    KeyLatch keys_;
    bool listen_;
};
