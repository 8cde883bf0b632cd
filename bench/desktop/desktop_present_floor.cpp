// desktop-present-floor [SECONDS]: the least the desktop game can do at 60 frames per second:
// a 640 x 480 window whose context (made as the game makes it) is cleared to grey
// and swapped every frame, paced by the game's frame pacer, for SECONDS seconds (20 by
// default) or until the window is closed. Its CPU cost and its time to the first picture are
// the floor the game's own are compared with.
#include <SDL.h>

#include <cstdlib>

#include "frame_pacer.h"
#include "random.h"
#include "sdl_gles2_window.h"
#include "sdl_pacer_platform.h"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    SdlPacerPlatform platform;
    Random random;
    FramePacer pacer(platform, random);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = nullptr;
    int status = 1;
    {
        const auto context = SdlGles2Window::open("present-floor", 640, 480, 0);
        window = context->window();
        if (context->ready()) {
            const gles2::Api& gl = context->api();
            pacer.restart();
            bool open = true;
            for (int frame = 0; open && frame < seconds * 60; ++frame) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) open = open && event.type != SDL_QUIT;
                gl.clearColor(0.5f, 0.5f, 0.5f, 1.0f);
                gl.clear(gles2::kColorBufferBit);
                context->swapBuffers();
                pacer.waitNextFrame(60);
            }
            status = 0;
        }
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
