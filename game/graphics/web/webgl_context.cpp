/*
 * Creates the WebGL 1 context of a canvas, makes it current, and destroys it with the object. When
 * creation fails, handle_ keeps its 0, so ready() is false and the destructor has nothing to
 * destroy.
 */
#include "webgl_context.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include "gles2_api_from_header.h"

WebGlContext::WebGlContext(const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector, &attributes);
    // Emscripten reports failure as zero or a negative handle.
    if (context <= 0) return;
    handle_ = static_cast<long>(context);
    emscripten_webgl_make_context_current(context);
}

WebGlContext::~WebGlContext() {
    if (handle_ > 0)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(handle_));
}

const gles2::Api& WebGlContext::api() const { return gles2::apiFromHeader(); }
