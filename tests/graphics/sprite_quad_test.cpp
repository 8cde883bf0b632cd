// The sprite vertex table: corners, colours and texture coordinates divided by the texture's
// real size; winding; the half-pixel move that makes every pixel sample its own texel; and
// the batch that keeps each quad's two triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sprite_quad.h"

namespace {

void expectVertex(const SpriteVertex& v, float x, float y, std::uint32_t colour, float u,
                  float vv) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.colour, colour);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
}

TEST(SpriteQuad, CornersAndTextureCoordinatesFollowTheTable) {
    // Cell (0, 32)-(32, 64) of a 64 x 128 texture (an image enlarged to powers of two).
    const SpriteQuad quad = spriteQuad(100, 200, {0, 32, 32, 64}, 64.0f, 128.0f, 0x80FF0000u);
    expectVertex(quad[0], 100, 200, 0x80FF0000u, 0.0f, 0.25f);
    expectVertex(quad[1], 132, 200, 0x80FF0000u, 0.5f, 0.25f);
    expectVertex(quad[2], 132, 232, 0x80FF0000u, 0.5f, 0.5f);
    expectVertex(quad[3], 100, 232, 0x80FF0000u, 0.0f, 0.5f);
}

// Twice the signed area of the first triangle (1, 2, 3) in screen space (y downwards).
float windingOf(const SpriteQuad& q) {
    return (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x);
}

TEST(SpriteQuad, ReversingOneAxisReversesTheWindingAndBothAxesKeepIt) {
    struct Case {
        std::string name;
        SourceRect source;
        bool sameWinding;
    };
    const Case cases[] = {
        {"right < left", {32, 0, 0, 32}, false},
        {"bottom < top", {0, 32, 32, 0}, false},
        {"both reversed: half a turn", {32, 32, 0, 0}, true},
    };
    const float normal = windingOf(spriteQuad(0, 0, {0, 0, 32, 32}, 64, 64, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float winding = windingOf(spriteQuad(0, 0, c.source, 64, 64, 0));
        EXPECT_EQ(std::signbit(winding),
                  c.sameWinding ? std::signbit(normal) : !std::signbit(normal));
    }
}

// Where a renderer samples for the pixel whose centre is (px, py): texture coordinates
// interpolated linearly over the quad, in texels.
std::pair<float, float> texelAt(const SpriteQuad& q, float px, float py, float w, float h) {
    const float fx = (px - q[0].x) / (q[1].x - q[0].x);
    const float fy = (py - q[0].y) / (q[3].y - q[0].y);
    return {(q[0].u + fx * (q[1].u - q[0].u)) * w, (q[0].v + fy * (q[3].v - q[0].v)) * h};
}

TEST(SpriteQuad, OnPixelCentresEveryCoveredPixelSamplesTheCentreOfItsOwnTexel) {
    struct Case {
        std::int32_t x, y;
        SourceRect source;
        float width, height;
    };
    const Case cases[] = {{100, 200, {0, 32, 32, 64}, 64, 128},
                          {-5, 7, {3, 1, 10, 9}, 48, 80},
                          {600, 440, {16, 0, 48, 32}, 256, 256}};
    for (const Case& c : cases) {
        const SpriteQuad quad =
            onPixelCentres(spriteQuad(c.x, c.y, c.source, c.width, c.height, 0));
        EXPECT_FLOAT_EQ(quad[0].x, static_cast<float>(c.x) - 0.5f);
        EXPECT_FLOAT_EQ(quad[2].y, static_cast<float>(c.y + c.source.bottom - c.source.top) - 0.5f);
        for (std::int32_t j = 0; j < c.source.bottom - c.source.top; ++j) {
            for (std::int32_t i = 0; i < c.source.right - c.source.left; ++i) {
                // Direct3D's pixel centres lie on whole coordinates.
                const auto [u, v] = texelAt(quad, static_cast<float>(c.x + i),
                                            static_cast<float>(c.y + j), c.width, c.height);
                ASSERT_NEAR(u, static_cast<float>(c.source.left + i) + 0.5f, 1e-3) << i << "," << j;
                ASSERT_NEAR(v, static_cast<float>(c.source.top + j) + 0.5f, 1e-3) << i << "," << j;
            }
        }
    }
}

TEST(QuadBatch, EachQuadBecomesItsFanTrianglesInOrderAndClearingKeepsTheRoom) {
    QuadBatch batch;
    const SpriteQuad a = spriteQuad(0, 0, {0, 0, 1, 1}, 1, 1, 1);
    const SpriteQuad b = spriteQuad(5, 5, {0, 0, 2, 2}, 2, 2, 2);
    batch.add(a);
    batch.add(b);
    ASSERT_EQ(batch.vertices().size(), 12u);
    EXPECT_EQ(batch.triangleCount(), 4u);
    const int order[] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(batch.vertices()[k].x, a[order[k]].x);
        EXPECT_FLOAT_EQ(batch.vertices()[k].y, a[order[k]].y);
        EXPECT_FLOAT_EQ(batch.vertices()[6 + k].x, b[order[k]].x);
        EXPECT_EQ(batch.vertices()[6 + k].colour, 2u);
    }
    const std::size_t capacity = batch.vertices().capacity();
    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.vertices().capacity(), capacity);
}

}  // namespace
