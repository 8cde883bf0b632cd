/*
 * Maps settings to a choice without touching a device; a window returns early, so `bit` and
 * `refreshSwitched` have no effect there.
 */
#include "present_choice.h"

#include "device_lifecycle.h"

PresentChoice presentChoiceFor(const DisplaySettings& settings, bool refreshSwitched) {
    PresentChoice choice{};
    choice.width = static_cast<std::uint32_t>(settings.width);
    choice.height = static_cast<std::uint32_t>(settings.height);
    if (settings.fullScreen == 0) {
        choice.windowed = true;
        choice.format = BackBufferFormat::Desktop;
        choice.refreshRateHz = 0;
        return choice;
    }
    choice.windowed = false;
    // Any non-zero `bit` selects the 32-bit format, not just 1.
    choice.format = settings.bit != 0 ? BackBufferFormat::X8R8G8B8 : BackBufferFormat::R5G6B5;
    choice.refreshRateHz = refreshSwitched ? static_cast<std::uint32_t>(kSwitchedRefreshRate) : 0;
    return choice;
}
