// The decisions of the graphics device's life, apart from the platform calls that carry them
// out: the order of the start-up steps and the code each failure gives, the 60 Hz switch in
// full screen and its undoing (at once after a later failure, else at teardown), the device
// type and vertex processing chosen by hardTL, and presenting with one reset per failed
// present, after which the render-state preset comes back if it had been applied.
#pragma once

#include <cstdint>
#include <optional>

#include "display_settings.h"
#include "present_choice.h"

enum class DeviceType { Hardware, Reference };
enum class VertexProcessing { Software, Hardware };

struct DeviceRequest {
    DeviceType type;
    VertexProcessing processing;

    bool operator==(const DeviceRequest&) const = default;
};

// hardTL 0: hardware device, software vertex processing; 1: hardware both; 2: the reference
// device with software vertex processing; anything else: no device at all.
std::optional<DeviceRequest> deviceRequestFor(std::int32_t hardTL);

inline constexpr std::int32_t kSwitchedRefreshRate = 60;

// What the lifecycle asks of the platform.
class DevicePlatform {
public:
    virtual ~DevicePlatform() = default;
    virtual bool createDirect3D() = 0;
    virtual std::int32_t currentRefreshRate() = 0;
    virtual bool displayAcceptsRefreshRate(std::int32_t hertz) = 0;
    virtual void switchRefreshRate(std::int32_t hertz) = 0;
    // Creates the device presenting as `choice` says.
    virtual bool createDevice(const PresentChoice& choice, const DeviceRequest& request) = 0;
    // The stand-in for the sprite object: false also when there is no device.
    virtual bool passesCreationCheck() = 0;
    virtual void createFonts() = 0;
    virtual bool present() = 0;
    virtual bool reset() = 0;
    virtual void applyRenderStatePreset() = 0;
};

class DeviceLifecycle {
public:
    explicit DeviceLifecycle(DevicePlatform& platform) : platform_(platform) {}

    // 0 ready; 1 no Direct3D; 4 the display refuses 60 Hz; 2 no device; 3 the creation check
    // failed (including when hardTL names no device).
    std::int32_t initialize(const DisplaySettings& settings);
    void applyRenderStates();
    void present();
    // Teardown: switches back to the rate found at start-up if the switch is still in effect.
    void restoreRefreshRate();

    // The caller's settings with refreshRate holding the rate found before the switch.
    const DisplaySettings& settings() const { return settings_; }
    bool refreshSwitched() const { return refreshSwitched_; }

private:
    DevicePlatform& platform_;
    DisplaySettings settings_{};
    bool refreshSwitched_ = false;
    bool presetApplied_ = false;
};
