/*
 * Feeds SDL events into the key latch that keyPressed reads, and reads the open controller
 * directly whenever a joystick position is asked for. Both joystick questions depend on
 * controller_, which the constructor and the device events set, and answer empty while it is null.
 * SDL refreshes the controller's state as events are pumped, so the event loop must keep running
 * for positions to change.
 */
#include "sdl_input_platform.h"

#include <array>
#include <span>

#include "gamepad_joystick.h"
#include "input_button.h"

namespace {

// The standard gamepad layout's order: face buttons, shoulders, triggers, back, start,
// stick presses, d-pad. The triggers are axes in SDL; a trigger past half way counts as down.
constexpr std::array<SDL_GameControllerButton, 16> kStandardOrder{
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,  // triggers
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// SDL axes run from -32768 to 32767, so a full push left comes out slightly below -1; axisPosition
// clamps it later.
double axisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return static_cast<double>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0;
}

}  // namespace

// Both Enter keys share one code, so the latch cannot tell them apart. Letters count up from A: Z
// is 0x41 + 25 = 0x5A, the same as kZ.
std::uint32_t virtualKeyForScancode(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_RETURN: return virtual_keys::kReturn;
        case SDL_SCANCODE_KP_ENTER: return virtual_keys::kReturn;
        case SDL_SCANCODE_SPACE: return virtual_keys::kSpace;
        case SDL_SCANCODE_LEFT: return virtual_keys::kLeft;
        case SDL_SCANCODE_UP: return virtual_keys::kUp;
        case SDL_SCANCODE_RIGHT: return virtual_keys::kRight;
        case SDL_SCANCODE_DOWN: return virtual_keys::kDown;
        case SDL_SCANCODE_KP_2: return virtual_keys::kNumpad2;
        case SDL_SCANCODE_KP_4: return virtual_keys::kNumpad4;
        case SDL_SCANCODE_KP_6: return virtual_keys::kNumpad6;
        case SDL_SCANCODE_KP_8: return virtual_keys::kNumpad8;
        case SDL_SCANCODE_ESCAPE: return 0x1B;
        default: break;
    }
    // Letters are their capital's code, as on Windows.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return virtual_keys::kA + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_A);
    return 0;
}

SdlInputPlatform::SdlInputPlatform() { openFirstController(); }

SdlInputPlatform::~SdlInputPlatform() {
    if (controller_) SDL_GameControllerClose(controller_);
}

// Stops at the first controller that opens; one that fails to open leaves controller_ null, so the
// loop tries the next. It does nothing while a controller is already held.
void SdlInputPlatform::openFirstController() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
}

void SdlInputPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: keys_.press(virtualKeyForScancode(event.key.keysym.scancode)); break;
        case SDL_KEYUP: keys_.release(virtualKeyForScancode(event.key.keysym.scancode)); break;
        case SDL_WINDOWEVENT:
            // Releases are not seen while another window has the keyboard.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.releaseAll();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // A controller plugged in while another is in use is ignored here; it is found by the
            // scan after a removal.
            if (!controller_) openFirstController();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, SDL gives the instance id rather than the device index, so the open
            // controller's own id is compared and the loss of another one changes nothing.
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) ==
                                   event.cdevice.which) {
                SDL_GameControllerClose(controller_);
                // Must be null before the scan: its loop runs only while no controller is held,
                // and would otherwise keep the closed pointer.
                controller_ = nullptr;
                openFirstController();
            }
            break;
        default: break;
    }
}

std::optional<JoystickRanges> SdlInputPlatform::joystickRanges(std::uint32_t joystick) {
    if (joystick != 0 || !controller_) return std::nullopt;
    return kGamepadRanges;
}

std::optional<JoystickPosition> SdlInputPlatform::joystickPosition(std::uint32_t joystick) {
    if (joystick != 0 || !controller_) return std::nullopt;
    const std::array<double, 2> axes{axisValue(controller_, SDL_CONTROLLER_AXIS_LEFTX),
                                     axisValue(controller_, SDL_CONTROLLER_AXIS_LEFTY)};
    std::array<bool, kStandardOrder.size()> buttons{};
    for (std::size_t i = 0; i < kStandardOrder.size(); ++i) {
        if (kStandardOrder[i] != SDL_CONTROLLER_BUTTON_INVALID)
            buttons[i] = SDL_GameControllerGetButton(controller_, kStandardOrder[i]) != 0;
    }
    // Slots 6 and 7 are the ones the loop skipped. Pulled triggers go up to 32767, so 16384 is the
    // first reading that counts as down.
    buttons[6] = axisValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5;
    buttons[7] = axisValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5;
    return joystickFromGamepad(GamepadSnapshot{axes, buttons});
}
