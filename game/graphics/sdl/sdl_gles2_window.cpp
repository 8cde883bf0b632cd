#include "sdl_gles2_window.h"

#include <GLES2/gl2.h>

#include <string_view>
#include <type_traits>

#include "gles2_api_from_header.h"

// The calls are looked up in the context rather than linked, so that the game also starts where
// no GLES 2 library is installed; each is still checked against its GLES 2 prototype.
#define GLES2_CHECK_TYPE(entry, function) \
    static_assert(std::is_same_v<decltype(&function), decltype(gles2::Api::entry)>, #function);
GLES2_FUNCTIONS(GLES2_CHECK_TYPE)
#undef GLES2_CHECK_TYPE

namespace {

// Desktop OpenGL's name for the context's major version; a 2.x context does not know it and
// leaves the value alone.
constexpr gles2::Enum kMajorVersion = 0x821B;

void requestContext(bool desktopGl) {
    if (desktopGl) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The current context's calls; false when one is missing.
bool loadCalls(gles2::Api& api) {
    bool complete = true;
#define GLES2_LOAD(entry, function)                                                      \
    api.entry = reinterpret_cast<decltype(api.entry)>(SDL_GL_GetProcAddress(#function)); \
    complete = complete && api.entry != nullptr;
    GLES2_FUNCTIONS(GLES2_LOAD)
#undef GLES2_LOAD
    return complete;
}

// Framebuffer objects, which the device draws its text through, are core from desktop
// OpenGL 3.0 and an extension before it (with the same calls).
bool hasFramebuffers(const gles2::Api& api) {
    gles2::Int major = 0;
    api.getIntegerv(kMajorVersion, &major);
    return major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
}

bool desktopGlForced() {
    const char* value = SDL_getenv("GAME_DESKTOP_GL");
    return value && std::string_view(value) == "1";
}

}  // namespace

std::unique_ptr<SdlGles2Window> SdlGles2Window::open(const char* title, int width, int height,
                                                     std::uint32_t flags) {
    // Each kind of context is tried in a window of its own: SDL picks the window's visual and
    // its OpenGL library (EGL or GLX) when the window is made, after the context's attributes.
    SDL_Window* lastWindow = nullptr;
    for (const bool desktopGl : {false, true}) {
        if (!desktopGl && desktopGlForced()) continue;
        if (lastWindow) SDL_DestroyWindow(lastWindow);
        requestContext(desktopGl);
        lastWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags | SDL_WINDOW_OPENGL);
        if (!lastWindow) continue;
        SDL_GLContext context = SDL_GL_CreateContext(lastWindow);
        if (!context) continue;
        gles2::Api api{};
        if (SDL_GL_MakeCurrent(lastWindow, context) == 0 && loadCalls(api) &&
            (!desktopGl || hasFramebuffers(api))) {
            SDL_GL_SetSwapInterval(0);
            return std::unique_ptr<SdlGles2Window>(new SdlGles2Window(lastWindow, context, api));
        }
        SDL_GL_DeleteContext(context);
    }
    return std::unique_ptr<SdlGles2Window>(new SdlGles2Window(lastWindow, nullptr, {}));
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
