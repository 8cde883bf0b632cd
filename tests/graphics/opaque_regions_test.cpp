// A sprite's quad shrinks to the part of its source rectangle that holds visible texels, and
// moves so that every pixel still shows the texel it showed before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opaque_regions.h"

static bool operator==(const SourceRect& a, const SourceRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// An 8 x 4 texture drawn as text: '#' opaque, '+' nearly transparent (alpha 1) but still
// visible, '.' fully transparent even though its colour is not black.
class OpaqueRegionsTest : public ::testing::Test {
protected:
    static constexpr const char* kRows[] = {
        "........",
        "..#.....",
        ".....+..",
        "..#.....",
    };

    OpaqueRegionsTest() : regions(texels(), TextureSize{8, 4}) {}

    static std::vector<std::uint32_t> texels() {
        std::vector<std::uint32_t> out;
        for (const char* row : kRows) {
            for (const char* c = row; *c; ++c) {
                out.push_back(*c == '#' ? 0xFF102030u : *c == '+' ? 0x01FFFFFFu : 0x00FFFFFFu);
            }
        }
        return out;
    }

    OpaqueRegions regions;
};

TEST_F(OpaqueRegionsTest, TheOpaquePartOfARectangle) {
    struct Case {
        std::string name;
        SourceRect source;
        SourceRect expected;
    };
    const Case cases[] = {
        {"whole texture", {0, 0, 8, 4}, {2, 1, 6, 4}},
        {"left half", {0, 0, 4, 4}, {2, 1, 3, 4}},
        {"a faint texel alone counts", {4, 0, 8, 4}, {5, 2, 6, 3}},
        {"all transparent: empty at the corner", {3, 0, 5, 2}, {3, 0, 3, 0}},
        {"reversed: as given", {4, 0, 0, 4}, {4, 0, 0, 4}},
        {"past the right edge: as given", {6, 0, 9, 4}, {6, 0, 9, 4}},
        {"above the top: as given", {0, -1, 4, 3}, {0, -1, 4, 3}},
        {"empty: as given", {2, 2, 2, 3}, {2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regions.opaquePart(c.source), c.expected);
        EXPECT_EQ(regions.opaquePart(c.source), c.expected);  // answered again from memory
    }
}

TEST_F(OpaqueRegionsTest, ASpriteMovesWithItsOpaquePart) {
    // Drawn at (100, 50) from the left half: the opaque column 2, rows 1 to 3, lands at the
    // pixels that showed it before.
    const auto placed = opaqueSprite(100, 50, {0, 0, 4, 4}, regions);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->x, 102);
    EXPECT_EQ(placed->y, 51);
    EXPECT_EQ(placed->source, (SourceRect{2, 1, 3, 4}));

    EXPECT_FALSE(opaqueSprite(100, 50, {3, 0, 5, 2}, regions).has_value());

    // Near the largest coordinate the sprite is drawn whole rather than moved out of range.
    const auto far = opaqueSprite(INT32_MAX, 0, {0, 0, 4, 4}, regions);
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->x, INT32_MAX);
    EXPECT_EQ(far->source, (SourceRect{0, 0, 4, 4}));
}

TEST(OpaqueRegions, TooFewTexelsOrNoneLeaveEveryRectangleAsGiven) {
    OpaqueRegions shortOfTexels(std::vector<std::uint32_t>(3, 0u), TextureSize{2, 2});
    EXPECT_EQ(shortOfTexels.opaquePart({0, 0, 2, 2}), (SourceRect{0, 0, 2, 2}));
    OpaqueRegions none;
    EXPECT_EQ(none.opaquePart({0, 0, 1, 1}), (SourceRect{0, 0, 1, 1}));
}

}  // namespace
