/*
 * Looks up a physical key name in a fixed table and gives the matching virtual-key code, or 0 for
 * a name that is not listed.
 */
#include "dom_key_codes.h"

#include <array>
#include <utility>

#include "input_button.h"

std::uint32_t virtualKeyForDomCode(std::string_view code) {
    using namespace virtual_keys;
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 14> kCodes = {{
        {"ArrowLeft", kLeft},
        {"ArrowRight", kRight},
        {"ArrowUp", kUp},
        {"ArrowDown", kDown},
        {"Numpad4", kNumpad4},
        {"Numpad6", kNumpad6},
        {"Numpad8", kNumpad8},
        {"Numpad2", kNumpad2},
        {"KeyZ", kZ},
        {"KeyX", kX},
        {"KeyA", kA},
        {"Space", kSpace},
        {"Enter", kReturn},
        {"NumpadEnter", kReturn},
    }};
    // The match is exact and case-sensitive, so "keyz" finds nothing and ends at the 0 below.
    for (const auto& [name, key] : kCodes) {
        if (name == code) return key;
    }
    return 0;
}
