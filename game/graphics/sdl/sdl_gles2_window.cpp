#include "sdl_gles2_window.h"

#include <GLES2/gl2.h>

#include "gles2_api_from_header.h"

void SdlGles2Window::requestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

SdlGles2Window::SdlGles2Window(SDL_Window* window) : window_(window) {
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
}

SdlGles2Window::~SdlGles2Window() {
    if (context_) SDL_GL_DeleteContext(context_);
}

void SdlGles2Window::drawableSize(std::int32_t& width, std::int32_t& height) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    width = w;
    height = h;
}

void SdlGles2Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

const gles2::Api& SdlGles2Window::api() const { return gles2::apiFromHeader(); }
