// The first game controller reaches the rules' buttons through the desktop's input seam: a
// virtual controller (SDL's virtual joystick, no device node needed) is plugged in, its stick,
// d-pad and buttons are moved, and the input device's answers for the joystick alone (key set
// 3 has no keys) are checked; unplugged mid-run, nothing stays pressed; plugged in again, it
// is read again. Exit status 0 when every check holds.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input_button.h"
#include "input_device.h"
#include "sdl_input_platform.h"

namespace {

constexpr std::int32_t kJoystickOnly = 3;
int failures = 0;

void check(bool condition, const std::string& what) {
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

// Lets the platform see the events of plugging and unplugging.
void deliverEvents(SdlInputPlatform& platform) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) platform.handle(event);
}

// The pressed logical buttons, as their numbers.
std::vector<std::int32_t> pressedButtons(InputDevice& device) {
    device.poll(0);
    std::vector<std::int32_t> pressed;
    for (std::int32_t button = 0; button < kInputButtonCount; ++button) {
        if (device.isPressed(button, kJoystickOnly)) pressed.push_back(button);
    }
    return pressed;
}

std::string list(const std::vector<std::int32_t>& buttons) {
    std::string text = "[";
    for (const std::int32_t b : buttons) text += " " + std::to_string(b);
    return text + " ]";
}

struct Virtual {
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* mapping = nullptr;  // only to find which raw input each control is
};

Virtual plugIn() {
    Virtual pad;
    pad.index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    pad.joystick = SDL_JoystickOpen(pad.index);
    pad.mapping = SDL_GameControllerOpen(pad.index);
    return pad;
}

void unplug(Virtual& pad) {
    SDL_GameControllerClose(pad.mapping);
    SDL_JoystickClose(pad.joystick);
    SDL_JoystickDetachVirtual(pad.index);
}

void setButton(Virtual& pad, SDL_GameControllerButton button, bool down) {
    const SDL_GameControllerButtonBind bind =
        SDL_GameControllerGetBindForButton(pad.mapping, button);
    SDL_JoystickSetVirtualButton(pad.joystick, bind.value.button, down ? 1 : 0);
}

void setAxis(Virtual& pad, SDL_GameControllerAxis axis, Sint16 value) {
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(pad.mapping, axis);
    SDL_JoystickSetVirtualAxis(pad.joystick, bind.value.axis, value);
}

// Sets the controls, lets SDL read them and checks the buttons the input device reports.
void expect(Virtual& pad, InputDevice& device, const char* what,
            const std::vector<std::int32_t>& expected) {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    const auto got = pressedButtons(device);
    check(got == expected,
          std::string(what) + ": pressed " + list(got) + ", expected " + list(expected));
    (void)pad;
}

void resetControls(Virtual& pad) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 15; ++b)
        setButton(pad, static_cast<SDL_GameControllerButton>(b), false);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        setAxis(pad, static_cast<SDL_GameControllerAxis>(a), 0);
}

void exercise(Virtual& pad, InputDevice& device) {
    using B = InputButton;
    const auto n = [](B b) { return static_cast<std::int32_t>(b); };
    resetControls(pad);
    expect(pad, device, "centred stick, nothing held", {});
    // The thirds rule: a third of the way out is not yet pushed; two thirds is.
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -8000);
    expect(pad, device, "stick a little left", {});
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    expect(pad, device, "stick far left", {n(B::Left)});
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    setAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    expect(pad, device, "stick right and down", {n(B::Right), n(B::Down)});
    resetControls(pad);
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    expect(pad, device, "d-pad up and A", {n(B::Up), n(B::Button1)});
    resetControls(pad);
    setButton(pad, SDL_CONTROLLER_BUTTON_Y, true);
    setButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    expect(pad, device, "Y, right shoulder and right trigger",
           {n(B::Button4), n(B::Button6), n(B::Button8)});
    resetControls(pad);
    setButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    expect(pad, device, "Start (not one of the eight)", {});
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        std::printf("FAIL: SDL's game controllers: %s\n", SDL_GetError());
        return 1;
    }
    {
        SdlInputPlatform platform;
        InputDevice device(platform);
        device.initialize(nullptr);
        check(pressedButtons(device).empty(), "nothing pressed before a controller is plugged in");

        Virtual pad = plugIn();
        deliverEvents(platform);
        check(platform.joystickRanges(0).has_value(), "the plugged-in controller is joystick 1");
        exercise(pad, device);

        // Unplugged while the stick is held: nothing stays pressed.
        setAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
        SDL_JoystickUpdate();
        unplug(pad);
        deliverEvents(platform);
        check(!platform.joystickRanges(0).has_value(), "no joystick once unplugged");
        check(pressedButtons(device).empty(), "nothing pressed once unplugged");

        Virtual again = plugIn();
        deliverEvents(platform);
        exercise(again, device);
        unplug(again);
        deliverEvents(platform);
    }
    SDL_Quit();
    if (failures == 0)
        std::printf("the virtual controller reaches the buttons, plugged in twice\n");
    return failures == 0 ? 0 : 1;
}
