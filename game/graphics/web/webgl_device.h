// The graphics device on WebGL 1: sprite quads from the shared vertex table (the same texture
// coordinates as the Windows build, without its half-pixel shift, which WebGL does not need:
// its pixel centres already lie on texel centres), nearest sampling, blending off until the
// render states are applied and then source alpha over the picture, text always blended by
// its coverage from atlases filled from the baked glyphs. Images and glyph atlases share one
// texture, so a run of quads with the same blending is one draw call. The canvas keeps its picture
// between frames, as the Windows device's copied back buffer does, since the title is drawn
// only once. It also loads textures from the page's file system.
#pragma once

#include <cstdint>
#include <memory>

#include "baked_glyphs.h"
#include "services.h"

class WebGlDevice final : public GraphicsService, public TextureLoader {
public:
    // `canvasSelector` names the page's canvas ("#canvas"); `glyphs` must outlive the device.
    WebGlDevice(const char* canvasSelector, const BakedGlyphs& glyphs);
    ~WebGlDevice() override;

    WebGlDevice(const WebGlDevice&) = delete;
    WebGlDevice& operator=(const WebGlDevice&) = delete;

    // False when the browser gave no WebGL context or the shaders did not build.
    bool ready() const;

    void beginScene() override {}
    void clear(std::uint32_t flags, std::uint32_t colour) override;
    void applyRenderStates() override;
    void selectFont(std::int32_t size) override;
    void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                    const Texture* texture, std::uint32_t colour) override;
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) override;
    void present() override;
    void endScene() override {}

    std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
