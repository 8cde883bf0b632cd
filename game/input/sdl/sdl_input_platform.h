// The input seam on the desktop (SDL 2): the keyboard's press and release events kept with the
// "down now or pressed since last asked" rule, and the first game controller, read through
// SDL's game controller API as a standard-layout gamepad so that the thirds rule applies to it
// unchanged. Controllers may come and go at any time: the first one attached is used, and when
// it goes the next one still attached takes its place.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "input_platform.h"
#include "key_latch.h"

class SdlInputPlatform final : public InputPlatform {
public:
    // Needs SDL's game controller subsystem started; opens a controller already attached.
    SdlInputPlatform();
    ~SdlInputPlatform() override;

    SdlInputPlatform(const SdlInputPlatform&) = delete;
    SdlInputPlatform& operator=(const SdlInputPlatform&) = delete;

    // Takes the keyboard, focus and controller events; others are left alone.
    void handle(const SDL_Event& event);

    bool keyPressed(std::uint32_t virtualKey) override { return keys_.ask(virtualKey); }
    std::optional<JoystickRanges> joystickRanges(std::uint32_t joystick) override;
    std::optional<JoystickPosition> joystickPosition(std::uint32_t joystick) override;

private:
    void openFirstController();

    KeyLatch keys_;
    SDL_GameController* controller_ = nullptr;
};

// The Windows virtual-key code the game's key table uses for a key, or 0 for none.
std::uint32_t virtualKeyForScancode(SDL_Scancode scancode);
