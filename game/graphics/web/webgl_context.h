// The page canvas's WebGL 1 context for the GLES 2 device: no alpha, depth, stencil or
// antialiasing, and a preserved drawing buffer, so the picture stays between frames as the
// Windows device's copied back buffer does (the title is drawn only once).
#pragma once

#include "gles2_api.h"

class WebGlContext {
public:
    // Makes the context of `canvasSelector` ("#canvas") and makes it current.
    explicit WebGlContext(const char* canvasSelector);
    ~WebGlContext();

    WebGlContext(const WebGlContext&) = delete;
    WebGlContext& operator=(const WebGlContext&) = delete;

    // False when the browser gave the page no WebGL.
    bool ready() const { return handle_ > 0; }

    // The GLES 2 calls of the context, for the device.
    const gles2::Api& api() const;

private:
    long handle_ = 0;
};
