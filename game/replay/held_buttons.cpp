// The one answer of a held-buttons input.
#include "held_buttons.h"

std::int32_t heldButton(std::uint32_t heldMask, std::int32_t button, std::int32_t keySet) {
    if (keySet != buttons::kKeySet || button < 0 || button > 31) return 0;
    return static_cast<std::int32_t>((heldMask >> button) & 1u);
}
