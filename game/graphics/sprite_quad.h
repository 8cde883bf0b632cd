// The vertices of a sprite quad: a rectangle of a texture drawn at one texel per pixel with its
// top-left corner at a screen position, tinted by a colour. Quads sharing a texture are
// gathered into one triangle list so that a run of them is a single draw call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "services.h"

// A pre-transformed vertex with a diffuse colour and one set of texture coordinates.
struct SpriteVertex {
    float x;
    float y;
    float z;    // always 0
    float rhw;  // always 1
    std::uint32_t colour;
    float u;
    float v;
};
static_assert(sizeof(SpriteVertex) == 28, "the vertex format takes 28 bytes per vertex");

// XYZRHW | DIFFUSE | TEX1: no transform or lighting applies.
inline constexpr std::uint32_t kSpriteVertexFormat = 0x144;

using SpriteQuad = std::array<SpriteVertex, 4>;  // top-left, top-right, bottom-right, bottom-left

// The quad for `source` of a texture whose top level is `textureWidth` x `textureHeight`
// drawn at (x, y). Texture coordinates divide by the texture's real size, without half-texel
// offsets, so an enlarged texture still shows exactly the requested image pixels.
SpriteQuad spriteQuad(std::int32_t x, std::int32_t y, const SourceRect& source, float textureWidth,
                      float textureHeight, std::uint32_t colour);

// The quad moved up and left by half a pixel. Direct3D samples at pixel centres, which the
// unshifted quad puts exactly on texel edges, so which texel shows depends on the rounding of
// the renderer at hand (Wine's shows the one to the left and above). Half a pixel puts every
// pixel centre on a texel centre, and the quad's edges between pixel centres: one texel per
// pixel, the same texels on every renderer.
SpriteQuad onPixelCentres(SpriteQuad quad);

// Quads as a triangle list, each quad as the two triangles (1, 2, 3) and (1, 3, 4) of its
// fan, so each keeps its winding (and is culled exactly when the fan would be).
class QuadBatch {
public:
    QuadBatch() { vertices_.reserve(6 * 256); }

    void add(const SpriteQuad& quad) {
        vertices_.insert(vertices_.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
    }
    void clear() { vertices_.clear(); }  // keeps the capacity: no allocation per frame
    bool empty() const { return vertices_.empty(); }
    std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(vertices_.size() / 3); }
    const std::vector<SpriteVertex>& vertices() const { return vertices_; }

private:
    std::vector<SpriteVertex> vertices_;
};
