#include "web_input_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <span>

#include "dom_key_codes.h"
#include "gamepad_joystick.h"

// The page's side, in web_glue.js.
extern "C" {
// Whether the visitor is typing into a field of the page (the form that sends a record).
int typingInField();
}  // extern "C"

namespace {

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void* user) {
    auto* platform = static_cast<WebInputPlatform*>(user);
    const std::uint32_t key = virtualKeyForDomCode(event->code);
    if (key == 0) return EM_FALSE;  // not ours: the page keeps the key's usual meaning
    // Keys typed into a field are the field's, not the game's (a key already held still
    // comes up, so that no button stays pressed).
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN && typingInField()) return EM_FALSE;
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN) {
        platform->keys().press(key);
    } else {
        platform->keys().release(key);
    }
    return EM_TRUE;  // no scrolling by the arrows or the space bar
}

EM_BOOL onBlur(int /*eventType*/, const EmscriptenFocusEvent* /*event*/, void* user) {
    static_cast<WebInputPlatform*>(user)->keys().releaseAll();
    return EM_FALSE;
}

bool firstPad(EmscriptenGamepadEvent& pad) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (emscripten_get_num_gamepads() < 1) return false;
    return emscripten_get_gamepad_status(0, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
}

}  // namespace

WebInputPlatform::WebInputPlatform(bool listen) : listen_(listen) {
    if (!listen_) return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
}

void WebInputPlatform::touch(std::uint32_t virtualKey, bool down) {
    if (!listen_) return;
    if (down) {
        keys_.press(virtualKey);
    } else {
        keys_.release(virtualKey);
    }
}

std::optional<JoystickRanges> WebInputPlatform::joystickRanges(std::uint32_t joystick) {
    EmscriptenGamepadEvent pad{};
    if (!listen_ || joystick != 0 || !firstPad(pad)) return std::nullopt;
    return kGamepadRanges;
}

std::optional<JoystickPosition> WebInputPlatform::joystickPosition(std::uint32_t joystick) {
    EmscriptenGamepadEvent pad{};
    if (!listen_ || joystick != 0 || !firstPad(pad)) return std::nullopt;
    std::array<bool, 64> buttons{};
    for (int i = 0; i < pad.numButtons && i < 64; ++i)
        buttons[static_cast<std::size_t>(i)] = pad.digitalButton[i] != 0;
    const GamepadSnapshot snapshot{
        std::span<const double>(pad.axis,
                                static_cast<std::size_t>(std::max(0, std::min(pad.numAxes, 64)))),
        std::span<const bool>(buttons.data(),
                              static_cast<std::size_t>(std::max(0, std::min(pad.numButtons, 64))))};
    return joystickFromGamepad(snapshot);
}
