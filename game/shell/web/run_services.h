// Two services of a run in the page that need no platform: the rules' pacer, whose waiting
// the fixed-step clock outside the rules already does, and the buttons of a replay script
// standing in for the keyboard.
#pragma once

#include <cstdint>

#include "script_cursor.h"
#include "services.h"

class BrowserPacer final : public PacerService {
public:
    std::int32_t waitNextFrame(std::int32_t /*fps*/) override { return 0; }
    void restart() override {}
};

// The buttons of a replay script, step by step; nothing is held after its end.
class ScriptInput final : public InputService {
public:
    explicit ScriptInput(const ReplayScript& script) : cursor_(script) {}
    // Moves to the buttons of the next step.
    void advance() { held_ = cursor_.next(); }
    void poll(std::int32_t /*joystick*/) override {}
    std::int32_t isPressed(std::int32_t button, std::int32_t /*keySet*/) override {
        return button >= 0 && button < 32 && ((held_ >> button) & 1u) != 0 ? 1 : 0;
    }

private:
    ScriptCursor cursor_;
    std::uint32_t held_ = 0;
};
