// The OpenGL ES 2 calls and values the GLES 2 device uses, as a table that the platform fills
// from its own GLES 2 library (web/: WebGL through emscripten; sdl/: the desktop's libGLESv2).
// The device itself includes no platform header, so it builds and can be tested anywhere; the
// types and values are those of the OpenGL ES 2.0 specification, and the platform files check
// them against their header when they fill the table (gles2_api_from_header.h).
#pragma once

namespace gles2 {

using Enum = unsigned int;
using Uint = unsigned int;
using Int = int;
using Sizei = int;
using Sizeiptr = long;
using Float = float;
using Boolean = unsigned char;
using Bitfield = unsigned int;
using Char = char;

inline constexpr Boolean kFalse = 0;
// Passed as `normalized` for the colour attribute, so that a byte of 255 reaches the shader as
// 1.0; the float attributes pass kFalse.
inline constexpr Boolean kTrue = 1;
inline constexpr Bitfield kColorBufferBit = 0x4000;
// Separate triangles with no shared vertices, which lets unrelated quads go out in one draw call;
// a quad costs six vertices.
inline constexpr Enum kTriangles = 0x0004;
// Used with kOneMinusSrcAlpha, this weights the new colour by its alpha and the old by the rest:
// 200 at alpha 0.25 over 100 gives 50 + 75 = 125.
inline constexpr Enum kSrcAlpha = 0x0302;
inline constexpr Enum kOneMinusSrcAlpha = 0x0303;
inline constexpr Enum kCw = 0x0900;
inline constexpr Enum kCullFace = 0x0B44;
inline constexpr Enum kBlend = 0x0BE2;
inline constexpr Enum kUnpackAlignment = 0x0CF5;
// The device compares this limit with its atlas side of 2048 and does not become ready below it,
// since GLES 2 itself promises far less.
inline constexpr Enum kMaxTextureSize = 0x0D33;
inline constexpr Enum kTexture2D = 0x0DE1;
inline constexpr Enum kUnsignedByte = 0x1401;
inline constexpr Enum kFloat = 0x1406;
// Serves as both internalFormat and format in texImage2D, which GLES 2 requires to match. The
// bytes run R, G, B, A, so ARGB pixels must be reordered before upload.
inline constexpr Enum kRgba = 0x1908;
inline constexpr Enum kNearest = 0x2600;
inline constexpr Enum kTextureMagFilter = 0x2800;
// Must be set on each texture here: the default minifying filter expects mipmaps, and a texture
// with only level 0 would then be incomplete and sample as black.
inline constexpr Enum kTextureMinFilter = 0x2801;
inline constexpr Enum kTextureWrapS = 0x2802;
inline constexpr Enum kTextureWrapT = 0x2803;
// Needed for the 640 x 480 field texture, as GLES 2 treats a texture whose sides are not powers of
// two as incomplete under the default repeat wrapping.
inline constexpr Enum kClampToEdge = 0x812F;
inline constexpr Enum kArrayBuffer = 0x8892;
// A usage hint that suits vertex data replaced before each draw; it does not change what is drawn.
inline constexpr Enum kStreamDraw = 0x88E0;
inline constexpr Enum kFragmentShader = 0x8B30;
inline constexpr Enum kVertexShader = 0x8B31;
inline constexpr Enum kCompileStatus = 0x8B81;
inline constexpr Enum kLinkStatus = 0x8B82;
inline constexpr Enum kFramebufferComplete = 0x8CD5;
inline constexpr Enum kColorAttachment0 = 0x8CE0;
inline constexpr Enum kFramebuffer = 0x8D40;

// Each value above beside its name in the GLES 2 header, for the platform files' checks.
#define GLES2_VALUES(X)                              \
    X(kFalse, GL_FALSE)                              \
    X(kTrue, GL_TRUE)                                \
    X(kColorBufferBit, GL_COLOR_BUFFER_BIT)          \
    X(kTriangles, GL_TRIANGLES)                      \
    X(kSrcAlpha, GL_SRC_ALPHA)                       \
    X(kOneMinusSrcAlpha, GL_ONE_MINUS_SRC_ALPHA)     \
    X(kCw, GL_CW)                                    \
    X(kCullFace, GL_CULL_FACE)                       \
    X(kBlend, GL_BLEND)                              \
    X(kUnpackAlignment, GL_UNPACK_ALIGNMENT)         \
    X(kMaxTextureSize, GL_MAX_TEXTURE_SIZE)          \
    X(kTexture2D, GL_TEXTURE_2D)                     \
    X(kUnsignedByte, GL_UNSIGNED_BYTE)               \
    X(kFloat, GL_FLOAT)                              \
    X(kRgba, GL_RGBA)                                \
    X(kNearest, GL_NEAREST)                          \
    X(kTextureMagFilter, GL_TEXTURE_MAG_FILTER)      \
    X(kTextureMinFilter, GL_TEXTURE_MIN_FILTER)      \
    X(kTextureWrapS, GL_TEXTURE_WRAP_S)              \
    X(kTextureWrapT, GL_TEXTURE_WRAP_T)              \
    X(kClampToEdge, GL_CLAMP_TO_EDGE)                \
    X(kArrayBuffer, GL_ARRAY_BUFFER)                 \
    X(kStreamDraw, GL_STREAM_DRAW)                   \
    X(kFragmentShader, GL_FRAGMENT_SHADER)           \
    X(kVertexShader, GL_VERTEX_SHADER)               \
    X(kCompileStatus, GL_COMPILE_STATUS)             \
    X(kLinkStatus, GL_LINK_STATUS)                   \
    X(kFramebufferComplete, GL_FRAMEBUFFER_COMPLETE) \
    X(kColorAttachment0, GL_COLOR_ATTACHMENT0)       \
    X(kFramebuffer, GL_FRAMEBUFFER)

// The device calls these pointers without testing them, so each one it uses must be filled, and
// the GL context must be current during the calls. The device keeps a reference to the table,
// which therefore has to outlive it. An entry added here also needs its line in GLES2_FUNCTIONS,
// or apiFromHeader leaves it null.
struct Api {
    void (*attachShader)(Uint program, Uint shader);
    // Takes effect only at the next linkProgram, so the indices 0, 1 and 2 that
    // vertexAttribPointer relies on are bound before linking.
    void (*bindAttribLocation)(Uint program, Uint index, const Char* name);
    void (*bindBuffer)(Enum target, Uint buffer);
    // Framebuffer 0 is the default one, which showField binds to reach the window.
    void (*bindFramebuffer)(Enum target, Uint framebuffer);
    void (*bindTexture)(Enum target, Uint texture);
    void (*blendFunc)(Enum source, Enum destination);
    // `size` is in bytes, and the call replaces the whole store of the bound buffer.
    void (*bufferData)(Enum target, Sizeiptr size, const void* data, Enum usage);
    Enum (*checkFramebufferStatus)(Enum target);
    void (*clear)(Bitfield mask);
    void (*clearColor)(Float red, Float green, Float blue, Float alpha);
    // Returns no result; failure shows only when getShaderiv is asked for kCompileStatus.
    // linkProgram works the same way with getProgramiv and kLinkStatus.
    void (*compileShader)(Uint shader);
    Uint (*createProgram)();
    Uint (*createShader)(Enum type);
    void (*deleteBuffers)(Sizei count, const Uint* buffers);
    void (*deleteFramebuffers)(Sizei count, const Uint* framebuffers);
    void (*deleteProgram)(Uint program);
    // A shader still attached to a program is only marked for deletion and goes with the program,
    // so buildProgram can delete both right after linking.
    void (*deleteShader)(Uint shader);
    void (*deleteTextures)(Sizei count, const Uint* textures);
    void (*disable)(Enum capability);
    void (*drawArrays)(Enum mode, Int first, Sizei count);
    void (*enable)(Enum capability);
    void (*enableVertexAttribArray)(Uint index);
    void (*framebufferTexture2D)(Enum target, Enum attachment, Enum textureTarget, Uint texture,
                                 Int level);
    void (*frontFace)(Enum mode);
    void (*genBuffers)(Sizei count, Uint* buffers);
    void (*genFramebuffers)(Sizei count, Uint* framebuffers);
    void (*genTextures)(Sizei count, Uint* textures);
    void (*getIntegerv)(Enum name, Int* values);
    void (*getProgramiv)(Uint program, Enum name, Int* values);
    void (*getShaderiv)(Uint shader, Enum name, Int* values);
    // Valid only after a successful link. An unknown or unused name gives -1, which uniform1i
    // silently ignores.
    Int (*getUniformLocation)(Uint program, const Char* name);
    void (*linkProgram)(Uint program);
    void (*pixelStorei)(Enum name, Int value);
    // A null `lengths` means that each source string ends at its null character.
    void (*shaderSource)(Uint shader, Sizei count, const Char* const* sources, const Int* lengths);
    // Null `pixels` reserves storage without defining its contents, so the texture must be cleared
    // or written before it is sampled.
    void (*texImage2D)(Enum target, Int level, Int internalFormat, Sizei width, Sizei height,
                       Int border, Enum format, Enum type, const void* pixels);
    void (*texParameteri)(Enum target, Enum name, Int value);
    // Writes into storage that texImage2D has already reserved. The rectangle must lie inside it,
    // otherwise GL records an error and changes nothing.
    void (*texSubImage2D)(Enum target, Int level, Int x, Int y, Sizei width, Sizei height,
                          Enum format, Enum type, const void* pixels);
    // Acts on the program in use, so useProgram comes first. For a sampler the value is the
    // texture unit, not the texture's id.
    void (*uniform1i)(Int location, Int value);
    void (*useProgram)(Uint program);
    // `offset` is a byte offset into the buffer bound to kArrayBuffer at the time of the call,
    // despite its pointer type, so the buffer must be bound first.
    void (*vertexAttribPointer)(Uint index, Int size, Enum type, Boolean normalized, Sizei stride,
                                const void* offset);
    // `y` counts from the bottom edge, while FieldPlacement counts from the top: in a window 485
    // high the field has top 2, so showField passes 485 - 2 - 480 = 3.
    void (*viewport)(Int x, Int y, Sizei width, Sizei height);
};

// Each entry of Api beside the GLES 2 function that fills it.
#define GLES2_FUNCTIONS(X)                                \
    X(attachShader, glAttachShader)                       \
    X(bindAttribLocation, glBindAttribLocation)           \
    X(bindBuffer, glBindBuffer)                           \
    X(bindFramebuffer, glBindFramebuffer)                 \
    X(bindTexture, glBindTexture)                         \
    X(blendFunc, glBlendFunc)                             \
    X(bufferData, glBufferData)                           \
    X(checkFramebufferStatus, glCheckFramebufferStatus)   \
    X(clear, glClear)                                     \
    X(clearColor, glClearColor)                           \
    X(compileShader, glCompileShader)                     \
    X(createProgram, glCreateProgram)                     \
    X(createShader, glCreateShader)                       \
    X(deleteBuffers, glDeleteBuffers)                     \
    X(deleteFramebuffers, glDeleteFramebuffers)           \
    X(deleteProgram, glDeleteProgram)                     \
    X(deleteShader, glDeleteShader)                       \
    X(deleteTextures, glDeleteTextures)                   \
    X(disable, glDisable)                                 \
    X(drawArrays, glDrawArrays)                           \
    X(enable, glEnable)                                   \
    X(enableVertexAttribArray, glEnableVertexAttribArray) \
    X(framebufferTexture2D, glFramebufferTexture2D)       \
    X(frontFace, glFrontFace)                             \
    X(genBuffers, glGenBuffers)                           \
    X(genFramebuffers, glGenFramebuffers)                 \
    X(genTextures, glGenTextures)                         \
    X(getIntegerv, glGetIntegerv)                         \
    X(getProgramiv, glGetProgramiv)                       \
    X(getShaderiv, glGetShaderiv)                         \
    X(getUniformLocation, glGetUniformLocation)           \
    X(linkProgram, glLinkProgram)                         \
    X(pixelStorei, glPixelStorei)                         \
    X(shaderSource, glShaderSource)                       \
    X(texImage2D, glTexImage2D)                           \
    X(texParameteri, glTexParameteri)                     \
    X(texSubImage2D, glTexSubImage2D)                     \
    X(uniform1i, glUniform1i)                             \
    X(useProgram, glUseProgram)                           \
    X(vertexAttribPointer, glVertexAttribPointer)         \
    X(viewport, glViewport)

}  // namespace gles2
