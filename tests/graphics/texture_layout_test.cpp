// A texture holds its image unscaled in the top-left corner, in the smallest size the device
// accepts, with transparent black around it.
#include <gtest/gtest.h>

#include <string>

#include "texture_layout.h"

namespace {

// Checks the two steps of fitting an image into a texture: textureSizeFor picks the dimensions
// from the device's rules, or nothing when no size fits, and placeImage copies the pixels into a
// texel array of given dimensions. The first test is driven by rows of this struct, the second
// compares whole arrays.
struct SizeCase {
    std::string name;
    std::uint32_t width, height;
    TextureRules rules;
    std::optional<TextureSize> expected;
};

TEST(TextureLayout, SizeIsTheImageEnlargedAsTheDeviceDemands) {
    const TextureRules any{false, false, 4096, 4096};
    const TextureRules powers{true, false, 4096, 4096};
    const TextureRules square{true, true, 4096, 4096};
    // Limits apply to the enlarged size: 2049 rounds up to 4096 and is refused at 2048. With
    // square, 48x80 rounds to 64x128 and then both sides take 128.
    const SizeCase cases[] = {
        {"no demands keep the image size", 48, 80, any, TextureSize{48, 80}},
        {"powers of two round each side up", 48, 80, powers, TextureSize{64, 128}},
        {"sides already powers of two stay", 256, 32, powers, TextureSize{256, 32}},
        {"square takes the longer side", 48, 80, square, TextureSize{128, 128}},
        {"one pixel", 1, 1, powers, TextureSize{1, 1}},
        {"just over a power of two doubles", 257, 3, powers, TextureSize{512, 4}},
        {"enlarged past the device's width", 2049, 16, TextureRules{true, false, 2048, 2048},
         std::nullopt},
        {"past the device's height", 16, 300, TextureRules{false, false, 4096, 256}, std::nullopt},
        {"an empty image", 0, 16, any, std::nullopt},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textureSizeFor(c.width, c.height, c.rules), c.expected);
    }
}

TEST(TextureLayout, ImageSitsTopLeftWithTransparentBlackAround) {
    DdsImage image{
        3, 2, {0xFF000001u, 0xFF000002u, 0x80000003u, 0xFF000004u, 0x00FFFFFFu, 0xFF000006u}};
    const std::vector<std::uint32_t> texels = placeImage(image, {4, 4});
    // Rows are four texels wide, so the image's fourth pixel moves from index 3 to index 4.
    // 0x00FFFFFF keeps its colour although its alpha is zero.
    const std::vector<std::uint32_t> expected = {
        0xFF000001u, 0xFF000002u, 0x80000003u, 0, 0xFF000004u, 0x00FFFFFFu, 0xFF000006u, 0,
        0,           0,           0,           0, 0,           0,           0,           0,
    };
    EXPECT_EQ(texels, expected);
    // With equal dimensions there is no padding, so the texels match the pixels one for one.
    EXPECT_EQ(placeImage(image, {3, 2}), image.pixels);
}

}  // namespace
