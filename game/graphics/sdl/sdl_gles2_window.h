// The desktop window's OpenGL ES 2 context for the GLES 2 device: made current on creation,
// swapping without waiting for the display (the frame pacer keeps the time), and the
// window's drawable size for scaling the field.
#pragma once

#include <SDL.h>

#include "gles2_device.h"

class SdlGles2Window final : public Gles2Window {
public:
    // Asks for the context's attributes; call before the window is created.
    static void requestContext();

    explicit SdlGles2Window(SDL_Window* window);
    ~SdlGles2Window() override;

    SdlGles2Window(const SdlGles2Window&) = delete;
    SdlGles2Window& operator=(const SdlGles2Window&) = delete;

    // False when no GLES 2 context could be made for the window.
    bool ready() const { return context_ != nullptr; }

    // The GLES 2 calls of the context, for the device.
    const gles2::Api& api() const;

    void drawableSize(std::int32_t& width, std::int32_t& height) override;
    void swapBuffers() override;

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
};
