/*
 * Start-up is a fixed run of platform calls in which the first failure ends the run with its own
 * code. Two flags carry its outcome onward: refreshSwitched_ tells restoreRefreshRate whether
 * there is a rate to put back, and presetApplied_ tells present whether a reset must be followed
 * by the preset.
 */
#include "device_lifecycle.h"

std::optional<DeviceRequest> deviceRequestFor(std::int32_t hardTL) {
    switch (hardTL) {
        case 0: return DeviceRequest{DeviceType::Hardware, VertexProcessing::Software};
        case 1: return DeviceRequest{DeviceType::Hardware, VertexProcessing::Hardware};
        case 2: return DeviceRequest{DeviceType::Reference, VertexProcessing::Software};
        default: return std::nullopt;
    }
}

std::int32_t DeviceLifecycle::initialize(const DisplaySettings& settings) {
    settings_ = settings;
    if (!platform_.createDirect3D()) return 1;
    if (settings_.fullScreen != 0 && settings_.vsyncWait != 0) {
        // Stored before the switch, because restoreRefreshRate later reads the old rate from
        // settings_.
        settings_.refreshRate = platform_.currentRefreshRate();
        if (!platform_.displayAcceptsRefreshRate(kSwitchedRefreshRate)) return 4;
        platform_.switchRefreshRate(kSwitchedRefreshRate);
        refreshSwitched_ = true;
    }
    const std::optional<DeviceRequest> request = deviceRequestFor(settings_.hardTL);
    // An unknown hardTL skips creation and falls through to the next test, so it yields 3 and not
    // 2.
    if (request &&
        !platform_.createDevice(presentChoiceFor(settings_, refreshSwitched_), *request)) {
        restoreRefreshRate();
        return 2;
    }
    if (!request || !platform_.passesCreationCheck()) {
        restoreRefreshRate();
        return 3;
    }
    platform_.createFonts();
    return 0;
}

void DeviceLifecycle::applyRenderStates() {
    platform_.applyRenderStatePreset();
    presetApplied_ = true;
}

void DeviceLifecycle::present() {
    if (platform_.present()) return;
    // One reset per failed present; a device still lost is tried again at the next frame.
    // A reset returns every state to its default, so the preset, once applied, comes back.
    if (platform_.reset() && presetApplied_) platform_.applyRenderStatePreset();
}

void DeviceLifecycle::restoreRefreshRate() {
    if (!refreshSwitched_) return;
    // Cleared before the switch back, so a second call, such as teardown after a failed start,
    // does nothing.
    refreshSwitched_ = false;
    if (platform_.displayAcceptsRefreshRate(settings_.refreshRate)) {
        platform_.switchRefreshRate(settings_.refreshRate);
    }
}
