// The input service of every re-played or scripted game: it answers the buttons it was last
// told are held, for the key set the rules ask with and for no other. The verifier, the
// playback, the scripted runs of the shells and the tools all answer through it, so a game
// steps the same under each of them.
#pragma once

#include <cstdint>

#include "services.h"

// What a held-buttons input answers for isPressed(button, keySet) while `heldMask` (bit n:
// logical button n) is held: 1 for a held button of the rules' key set, else 0.
std::int32_t heldButton(std::uint32_t heldMask, std::int32_t button, std::int32_t keySet);

class HeldButtons : public InputService {
public:
    // Logical buttons held from now on, as a bit mask (bit n = button n).
    void setHeld(std::uint32_t mask) { held_ = mask; }
    std::uint32_t held() const { return held_; }

    // Nothing to poll: the buttons are told, not read. A logging double may say it was asked.
    void poll(std::int32_t /*joystick*/) override {}
    std::int32_t isPressed(std::int32_t button, std::int32_t keySet) final {
        return heldButton(held_, button, keySet);
    }

private:
    std::uint32_t held_ = 0;
};
