// The graphics device on Direct3D 8: creates the device for the main window, switches the
// display to 60 Hz in full screen when asked, draws textured quads and text, presents with a
// reset after a lost device, and tears everything down in order. It also loads textures,
// since a texture lives on this device.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "display_settings.h"
#include "services.h"

class GraphicsDevice final : public GraphicsService, public TextureLoader {
public:
    GraphicsDevice();
    ~GraphicsDevice() override;

    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // 0 when the device is ready; 1 no Direct3D, 2 no device, 3 the creation check failed,
    // 4 the display refused 60 Hz.
    std::int32_t initialize(HWND window, DisplaySettings settings);

    void beginScene() override;
    void clear(std::uint32_t flags, std::uint32_t colour) override;
    void applyRenderStates() override;
    void selectFont(std::int32_t size) override;
    void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                    const Texture* texture, std::uint32_t colour) override;
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) override;
    void present() override;
    void endScene() override;

    std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override;

    // The pixel height of the current text font: 8, 16, 24, 32 or 64.
    std::int32_t fontSize() const;
    // Glyphs rasterised since initialisation, over all font sizes.
    std::uint64_t rasterisedGlyphs() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
