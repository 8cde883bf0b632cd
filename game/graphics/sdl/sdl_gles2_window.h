// The desktop window and its context for the GLES 2 device: OpenGL ES 2 where the system makes
// one, else desktop OpenGL 2.1 (whose calls and shaders the device's table and sources also
// fit). The context is made current on creation and swaps without waiting for the display (the
// frame pacer keeps the time); the window's drawable size scales the field.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "gles2_device.h"

class SdlGles2Window final : public Gles2Window {
public:
    // A window of `width` x `height` with SDL window `flags` (SDL_WINDOW_OPENGL is added) and
    // its context. Setting the environment variable GAME_DESKTOP_GL to 1 skips OpenGL ES 2.
    // When no context could be made, the result is not ready(); its window() is then the last
    // one tried (to own a message box), or null when none could be made either.
    static std::unique_ptr<SdlGles2Window> open(const char* title, int width, int height,
                                                std::uint32_t flags);

    // Deletes the context; the caller destroys window() after this.
    ~SdlGles2Window() override;

    SdlGles2Window(const SdlGles2Window&) = delete;
    SdlGles2Window& operator=(const SdlGles2Window&) = delete;

    // False when no context could be made for the window.
    bool ready() const { return context_ != nullptr; }

    SDL_Window* window() const { return window_; }

    // The context's calls, for the device.
    const gles2::Api& api() const { return api_; }

    void drawableSize(std::int32_t& width, std::int32_t& height) override;
    void swapBuffers() override;

private:
    SdlGles2Window(SDL_Window* window, SDL_GLContext context, const gles2::Api& api)
        : window_(window), context_(context), api_(api) {}

    SDL_Window* window_;
    SDL_GLContext context_;
    gles2::Api api_;
};
