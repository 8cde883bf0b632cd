// The graphics device on OpenGL ES 2 (WebGL 1 in a browser, a GLES 2 context on the desktop):
// sprite quads from the shared vertex table (the same texture coordinates as the Windows
// build, without its half-pixel shift, which GLES does not need: its pixel centres already
// lie on texel centres), nearest sampling, blending off until the render states are applied
// and then source alpha over the picture, text always blended by its coverage from atlases
// filled from the baked glyphs. Images and glyph atlases share one texture, so a run of quads
// with the same blending is one draw call. The picture is kept between frames, as the Windows
// device's copied back buffer is, since the title is drawn only once. It also loads textures
// from the file system.
//
// The context is the platform's to make and must be current before the device is built; the
// platform also hands the device the table of its GLES 2 calls (gles2_api.h).
// Without a Gles2Window the field is drawn straight into the default framebuffer, which the
// platform keeps between frames (a canvas with a preserved drawing buffer). With one, the field
// is drawn into a 640 x 480 picture of its own, and each present shows that picture scaled by
// whole multiples and letterboxed in the window, then has the window swap its buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "baked_glyphs.h"
#include "gles2_api.h"
#include "services.h"

// The window the desktop draws into: its size in pixels now, and the buffer swap.
class Gles2Window {
public:
    virtual ~Gles2Window() = default;
    virtual void drawableSize(std::int32_t& width, std::int32_t& height) = 0;
    virtual void swapBuffers() = 0;
};

class Gles2Device final : public GraphicsService, public TextureLoader {
public:
    // Draws through `gl`, the calls of the current context's library. `gl`, `glyphs` and
    // `window` (null: draw into the default framebuffer) must outlive the device.
    Gles2Device(const gles2::Api& gl, const BakedGlyphs& glyphs, Gles2Window* window = nullptr);
    ~Gles2Device() override;

    Gles2Device(const Gles2Device&) = delete;
    Gles2Device& operator=(const Gles2Device&) = delete;

    // False when the shaders did not build or a texture of the needed size is refused.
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

    // Shows the kept field again (a window that was exposed or resized) without drawing it anew.
    void showAgain();

private:
    struct State;
    std::unique_ptr<State> state_;
};
