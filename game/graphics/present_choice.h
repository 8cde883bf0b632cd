// How the device presents, chosen from the display settings: in a window, the desktop's own
// format at the adapter's rate; in full screen, the colour depth that `bit` selects, and
// 60 Hz when the display was switched to 60 Hz for this process (otherwise the device would
// take the registry's default rate and undo the switch's purpose).
#pragma once

#include <cstdint>

#include "display_settings.h"

enum class BackBufferFormat { Desktop, X8R8G8B8, R5G6B5 };

struct PresentChoice {
    bool windowed;
    BackBufferFormat format;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t refreshRateHz;  // 0: the adapter's default (always so in a window)

    bool operator==(const PresentChoice&) const = default;
};

PresentChoice presentChoiceFor(const DisplaySettings& settings, bool refreshSwitched);
