/*
 * Builds the four corner vertices of a textured rectangle from whole-pixel positions; the
 * half-pixel shift is a separate step that a renderer applies only if it needs it.
 */
#include "sprite_quad.h"

SpriteQuad spriteQuad(std::int32_t x, std::int32_t y, const SourceRect& source, float textureWidth,
                      float textureHeight, std::uint32_t colour) {
    const float w = static_cast<float>(source.right - source.left);
    const float h = static_cast<float>(source.bottom - source.top);
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // Neither texture size may be 0. Source columns 64 to 96 of a 256-texel-wide texture give u0 =
    // 0.25 and u1 = 0.375.
    const float u0 = static_cast<float>(source.left) / textureWidth;
    const float u1 = static_cast<float>(source.right) / textureWidth;
    const float v0 = static_cast<float>(source.top) / textureHeight;
    const float v1 = static_cast<float>(source.bottom) / textureHeight;
    return {{{left, top, 0.0f, 1.0f, colour, u0, v0},
             {left + w, top, 0.0f, 1.0f, colour, u1, v0},
             {left + w, top + h, 0.0f, 1.0f, colour, u1, v1},
             {left, top + h, 0.0f, 1.0f, colour, u0, v1}}};
}

SpriteQuad onPixelCentres(SpriteQuad quad) {
    for (SpriteVertex& vertex : quad) {
        vertex.x -= 0.5f;
        vertex.y -= 0.5f;
    }
    return quad;
}
